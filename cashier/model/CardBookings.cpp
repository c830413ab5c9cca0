#include "cashier/model/CardBookings.h"

#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/db/Balance.h"
#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"
#include "shared/schema/Schema.h"

#include <QTime>

namespace till {
namespace {

QString bookingTime() { return QTime::currentTime().toString(QStringLiteral("hh:mm")); }

CardLookup lookUp(db::Database &mis, const QString &sql, const QString &number, const QString &balance, MemberCard &card)
{
    db::Recordset rs = mis.openRecordset(sql, {number.trimmed()});
    if (rs.eof())
        return CardLookup::Unknown;
    card.number = rs.value(QStringLiteral("卡号")).toString();
    card.expiry = rs.value(QStringLiteral("有效期")).toString();
    card.balance = rs.value(balance).toCurrency();
    card.note = rs.fieldIndex(QStringLiteral("备注")) >= 0 ? rs.value(QStringLiteral("备注")).toString() : QString();
    return cardValid(card.expiry) ? CardLookup::Found : CardLookup::Expired;
}

const char *const BillOfTill = "POS_ID=? and 记帐日期=? and 序号=?";

} // namespace

bool cardValid(const QString &expiry) { return expiry >= TillSettings.BusinessDate; }

CardLookup findPayingCard(db::Database &server, const QString &number, const QString &password, MemberCard &card)
{
    db::Recordset rs = server.openRecordset(
        QStringLiteral("select 卡号,密码,有效期,储值余额 from 一卡通信息 where 卡号=?"), {number.trimmed()});
    if (rs.eof() || !secret::verifyPassword(rs.value(QStringLiteral("密码")).toString(), password.trimmed())) {
        if (rs.eof())
            secret::verifyPassword(secret::dummyHash(secret::Strength::Card), password);
        return CardLookup::Unknown;
    }
    card.number = rs.value(QStringLiteral("卡号")).toString();
    card.expiry = rs.value(QStringLiteral("有效期")).toString();
    card.balance = rs.value(QStringLiteral("储值余额")).toCurrency();
    return cardValid(card.expiry) ? CardLookup::Found : CardLookup::Expired;
}

CardLookup findStoredValueCard(db::Database &server, const QString &number, MemberCard &card)
{
    return lookUp(server, QStringLiteral("select 卡号,有效期,储值余额,备注 from 一卡通信息 where 储值 = True and 卡号=?"),
                  number, QStringLiteral("储值余额"), card);
}

CardLookup findPointsCard(db::Database &mis, const QString &number, MemberCard &card)
{
    return lookUp(mis, QStringLiteral("select 卡号,有效期,积分余额,备注 from 一卡通信息 where 积分 = True and 卡号=?"),
                  number, QStringLiteral("积分余额"), card);
}

db::Currency chargeCard(db::Database &server, db::Database &station, const QString &card, db::Currency amount,
                        const QString &number, const StepHook &hook)
{
    db::Transaction t(server);
    const db::Currency balance =
        server.scalar(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号=?"), {card}).toCurrency();
    const db::Currency charged = amount > balance ? balance : amount;
    // Noted before the server books it: a till that stops after the server's commit finds the note.
    station.execute(QStringLiteral("update 帐单头库 set 统计类别='2', 实收=? where 记帐日期=? and 序号=? and 结帐=False"),
                    {charged, TillSettings.BusinessDate, number});
    passStep(hook, CommitStep::ChargeNoted);
    db::addToAmount(server, QStringLiteral("一卡通信息"), QStringLiteral("储值余额"), QStringLiteral("卡号=?"), {card}, -charged);
    server.execute(QStringLiteral("insert into 一卡通购物信息 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) "
                                  "values (?,?,?,?,?,?,?)"),
                   {card, TillSettings.BusinessDate, bookingTime(), TillSite.Code, number, amount, TillOperator.Code});
    t.commit();
    passStep(hook, CommitStep::CardCharged);
    return charged;
}

bool chargePending(db::Database &station, const QString &number)
{
    return station
               .scalar(QStringLiteral("select count(*) from 帐单头库 where 记帐日期=? and 序号=? and 结帐=False and "
                                      "统计类别='2'"),
                       {TillSettings.BusinessDate, number})
               .toInt() > 0;
}

void undoCardCharge(db::Database &server, db::Database &station, const QString &number)
{
    if (!chargePending(station, number))
        return;
    const db::Currency charged =
        station.scalar(QStringLiteral("select 实收 from 帐单头库 where 记帐日期=? and 序号=?"), {TillSettings.BusinessDate, number})
            .toCurrency();
    const db::Params bill{TillSite.Code, TillSettings.BusinessDate, number};
    {
        db::Transaction t(server);
        const db::Value card = server.scalar(
            QStringLiteral("select 卡号 from 一卡通购物信息 where %1").arg(QString::fromUtf8(BillOfTill)), bill);
        // No purchase: the server never booked the charge (or has given it back already).
        if (!card.isNull()) {
            db::addToAmount(server, QStringLiteral("一卡通信息"), QStringLiteral("储值余额"), QStringLiteral("卡号=?"), {card}, charged);
            server.execute(QStringLiteral("delete from 一卡通购物信息 where %1").arg(QString::fromUtf8(BillOfTill)), bill);
        }
        t.commit();
    }
    station.execute(QStringLiteral("update 帐单头库 set 统计类别=Null, 实收=0 where 记帐日期=? and 序号=? and 结帐=False"),
                    {TillSettings.BusinessDate, number});
}

namespace {

// A card record of a bill in the station's layout (一卡通积分信息, 一卡通找零信息).
void insertCardRecord(db::Database &station, const QString &table, const QString &card, db::Currency amount, const QString &number)
{
    station.execute(QStringLiteral("insert into %1 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values (?,?,?,?,?,?,?)").arg(table),
                    {card, TillSettings.BusinessDate, bookingTime(), TillSite.Code, number, amount, TillOperator.Code});
}

const QString ChangeWaiting = QStringLiteral("一卡通找零信息");
const QString ChangeBooked = QStringLiteral("找零转储记录");

// What a kind of waiting record is on the server.
struct WaitingKind {
    QString stationTable;
    const char *card;    // the condition the server's card meets
    const char *balance; // the balance the record adds to
    const char *booked;  // the server's record of the bill: its count for the bill's key
};

WaitingKind kindOf(Waiting kind)
{
    if (kind == Waiting::Points)
        return {QStringLiteral("一卡通积分信息"), "积分 = True", "积分余额", "select count(*) from 一卡通积分信息 where %1"};
    return {ChangeWaiting, "储值 = True", "储值余额", "select count(*) from 找零转储记录 where %1"};
}

struct WaitingRecord {
    QString card, time, operatorCode;
    CardBillKey key;
    db::Currency amount;
};

// The server's records of a booking, beside the balance: the points record, or the top-up and the
// bill's key of the change.
void recordOnServer(db::Database &server, Waiting kind, const WaitingRecord &w)
{
    if (kind == Waiting::Points) {
        server.execute(QStringLiteral("insert into 一卡通积分信息 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values (?,?,?,?,?,?,?)"),
                       {w.card, w.key.date, w.time, w.key.site, w.key.number, w.amount, w.operatorCode});
        return;
    }
    server.execute(QStringLiteral("insert into 一卡通充值信息 (卡号,记帐日期,记帐时间,充值金额,操作员,备注) values (?,?,?,?,?,'找零余额转入')"),
                   {w.card, w.key.date, w.time, w.amount, w.operatorCode});
    server.execute(QStringLiteral("insert into 找零转储记录 (POS_ID,记帐日期,序号) values (?,?,?)"), {w.key.site, w.key.date, w.key.number});
}

} // namespace

void noteChange(db::Database &station, const QString &card, db::Currency amount, const QString &number)
{
    // A station file of an earlier version lacks the table until its first change on a card.
    if (!station.tableExists(ChangeWaiting))
        db::createTable(station, *schema::findTable(schema::FileKind::StationMis, ChangeWaiting));
    insertCardRecord(station, ChangeWaiting, card, amount, number);
}

void recordPoints(db::Database &station, const QString &card, db::Currency points, const QString &number)
{
    insertCardRecord(station, QStringLiteral("一卡通积分信息"), card, points, number);
}

WaitingBooking bookWaitingOnServer(db::Database &server, db::Database &station, Waiting kind, const QString &number, int limit)
{
    const WaitingKind k = kindOf(kind);
    std::vector<WaitingRecord> waiting;
    if (station.tableExists(k.stationTable)) {
        // The bill just settled first, for the balance the customer is shown; then the oldest.
        db::Recordset rs = station.openRecordset(
            QStringLiteral("select distinct 卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员 from %1 "
                           "order by iif(记帐日期=? and 序号=?,0,1),记帐日期,序号")
                .arg(k.stationTable),
            {TillSettings.BusinessDate, number});
        for (; !rs.eof() && (limit < 0 || int(waiting.size()) < limit); rs.moveNext())
            waiting.push_back({rs.value(QStringLiteral("卡号")).toString(), rs.value(QStringLiteral("记帐时间")).toString(),
                               rs.value(QStringLiteral("操作员")).toString(),
                               {rs.value(QStringLiteral("POS_ID")).toString(), rs.value(QStringLiteral("记帐日期")).toString(),
                                rs.value(QStringLiteral("序号")).toString()},
                               rs.value(QStringLiteral("合计")).toCurrency()});
    }
    WaitingBooking result;
    if (waiting.empty())
        return result;
    // A server file of an earlier version lacks the change's keys until the first change booked.
    if (kind == Waiting::Change && !server.tableExists(ChangeBooked)) {
        db::Transaction t(server);
        db::createTable(server, *schema::findTable(schema::FileKind::ServerMis, ChangeBooked));
        t.commit();
    }
    const QString balance = QString::fromUtf8(k.balance);
    for (const WaitingRecord &w : waiting) {
        const db::Params bill{w.key.site, w.key.date, w.key.number};
        db::Transaction t(server);
        if (server.scalar(QStringLiteral("select count(*) from 一卡通信息 where %1 and 卡号=?").arg(QString::fromUtf8(k.card)), {w.card})
                .toInt()
            == 0)
            continue; // the day closing reports a card the server does not know
        const bool booked = server.scalar(QString::fromUtf8(k.booked).arg(QString::fromUtf8(BillOfTill)), bill).toInt() > 0;
        try {
            if (!booked) {
                db::addToAmount(server, QStringLiteral("一卡通信息"), balance, QStringLiteral("卡号=?"), {w.card}, w.amount);
                recordOnServer(server, kind, w);
            }
        } catch (const db::Error &e) {
            if (!refusedValue(e))
                throw;
            result.refused.push_back(w.key); // the record's own values: the others go on
            continue;
        }
        const db::Currency now = server.scalar(QStringLiteral("select %1 from 一卡通信息 where 卡号=?").arg(balance), {w.card}).toCurrency();
        t.commit();
        if (!booked && w.key.number == number && w.key.date == TillSettings.BusinessDate)
            result.balance = now;
        result.booked.push_back(w.key);
    }
    return result;
}

void forgetBooked(db::Database &station, Waiting kind, const std::vector<CardBillKey> &booked)
{
    const QString table = kindOf(kind).stationTable;
    for (const CardBillKey &k : booked)
        station.execute(QStringLiteral("delete from %1 where %2").arg(table, QString::fromUtf8(BillOfTill)), {k.site, k.date, k.number});
}

std::optional<db::Currency> bookWaiting(db::Database &server, db::Database &station, Waiting kind, const QString &number,
                                        const StepHook &hook)
{
    const WaitingBooking booking = bookWaitingOnServer(server, station, kind, number);
    if (!booking.booked.empty())
        passStep(hook, kind == Waiting::Points ? CommitStep::PointsBooked : CommitStep::ChangeStored);
    db::Transaction t(station);
    forgetBooked(station, kind, booking.booked);
    t.commit();
    return booking.balance;
}

QString welcomeText() { return QStringLiteral(" 欢迎再次    光  临"); }

QString pointsGift(db::Database &mis, db::Currency balance)
{
    const db::Value gift = mis.scalar(
        QStringLiteral("select 赠品名称 from 一卡通积分赠品信息 where 累计购物 <= ? order by 累计购物 desc"), {balance});
    return gift.isNull() ? welcomeText() : gift.toString();
}

} // namespace till
