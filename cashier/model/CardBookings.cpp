#include "cashier/model/CardBookings.h"

#include "cashier/model/RecordTime.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/db/Balance.h"
#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"
#include "shared/schema/Schema.h"


#include <algorithm>
#include <cmath>

namespace till {
namespace {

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
    db::Transaction t(server, db::TransactionLocks::OwnFile);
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
                   {card, TillSettings.BusinessDate, recordTime(), TillSite.Code, number, amount, TillOperator.Code});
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
        db::Transaction t(server, db::TransactionLocks::OwnFile);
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

// A card record of a bill in the station's layout (一卡通积分信息, 一卡通找零预记).
void insertCardRecord(db::Database &station, const QString &table, const QString &card, db::Currency amount, const QString &number)
{
    station.execute(QStringLiteral("insert into %1 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values (?,?,?,?,?,?,?)").arg(table),
                    {card, TillSettings.BusinessDate, recordTime(), TillSite.Code, number, amount, TillOperator.Code});
}

const QString PointsTable = QStringLiteral("一卡通积分信息");
const QString ChangeWaiting = QStringLiteral("一卡通找零信息");
const QString ChangeNote = QStringLiteral("一卡通找零预记");
const QString ChangeKeys = QStringLiteral("找零转储记录");
const QString Merges = QStringLiteral("一卡通合并记录");
const QString ChangeIn = QStringLiteral("找零余额转入");
const QString ChangeBack = QStringLiteral("找零余额退回");

// The offer of change for a card is the change modulo 5 yuan: no bill ever put 5 or more on one.
const db::Currency OfferLimit(5);

CardBillKey billKey(const QString &number) { return {TillSite.Code, TillSettings.BusinessDate, number}; }
db::Params keyParams(const CardBillKey &k) { return {k.site, k.date, k.number}; }
QString whereKey() { return QString::fromUtf8(BillOfTill); }

bool sameCard(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasColumn(db::Database &d, const QString &table, const QString &column)
{
    for (const db::ColumnInfo &c : d.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The server's keys of the change as this version keeps them, with their card and amount: an older
// file gets them in a transaction of its own, before the booking's.
void ensureChangeKeys(db::Database &server)
{
    if (server.tableExists(ChangeKeys) && hasColumn(server, ChangeKeys, QStringLiteral("金额")))
        return;
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    schema::ensureTable(server, schema::FileKind::ServerMis, ChangeKeys);
    t.commit();
}

// What the server holds booked under a bill's key.
struct HeldChange {
    bool exists = false;
    QString card;
    std::optional<db::Currency> amount; // none: a key of an older version, booked whole
};

HeldChange heldChange(db::Database &server, const CardBillKey &key)
{
    HeldChange held;
    if (!server.tableExists(ChangeKeys))
        return held;
    if (!hasColumn(server, ChangeKeys, QStringLiteral("金额"))) {
        held.exists = server.scalar(QStringLiteral("select count(*) from %1 where %2").arg(ChangeKeys, whereKey()), keyParams(key)).toInt() > 0;
        return held;
    }
    db::Recordset rs = server.openRecordset(QStringLiteral("select 卡号,金额 from %1 where %2").arg(ChangeKeys, whereKey()),
                                            keyParams(key), db::RecordsetType::Snapshot);
    if (rs.eof())
        return held;
    held.exists = true;
    held.card = rs.value(QStringLiteral("卡号")).toString();
    if (!rs.value(QStringLiteral("金额")).isNull())
        held.amount = rs.value(QStringLiteral("金额")).toCurrency();
    return held;
}

void keepChange(db::Database &server, const CardBillKey &key, bool exists, const QString &card, db::Currency amount)
{
    if (exists)
        server.execute(QStringLiteral("update %1 set 卡号=?,金额=? where %2").arg(ChangeKeys, whereKey()),
                       {card, amount, key.site, key.date, key.number});
    else
        server.execute(QStringLiteral("insert into %1 (POS_ID,记帐日期,序号,卡号,金额) values (?,?,?,?,?)").arg(ChangeKeys),
                       {key.site, key.date, key.number, card, amount});
}

// Where a booking for a card goes: the card itself, or the card it was merged into.
struct CardFound {
    std::optional<QString> number;
    QString reason;       // why there is none
    bool unknown = false; // no card of the number, nor one it went into
};

// Follows the merges from `card` to the card the server holds now; `kind` is the condition the
// card meets for the booking ("储值 = True"), named `kindName` in the reason; empty: any card.
CardFound findCardNow(db::Database &server, const QString &card, const QString &kind, const QString &kindName)
{
    QString current = card;
    QStringList seen;
    for (;;) {
        const db::Value found = server.scalar(QStringLiteral("select 卡号 from 一卡通信息 where 卡号=?"), {current});
        if (!found.isNull()) {
            if (!kind.isEmpty() &&
                server.scalar(QStringLiteral("select count(*) from 一卡通信息 where 卡号=? and ") + kind, {current}).toInt() == 0)
                return {std::nullopt,
                        seen.isEmpty() ? QStringLiteral("不是%1").arg(kindName)
                                       : QStringLiteral("已并入卡[%1]，该卡不是%2").arg(found.toString(), kindName)};
            return {found.toString(), {}};
        }
        seen << current.toUpper();
        const db::Value next =
            server.tableExists(Merges)
                ? server.scalar(QStringLiteral("select 新卡号 from %1 where 原卡号=? order by rowid desc").arg(Merges), {current})
                : db::Value();
        if (next.isNull() || seen.contains(next.toString().toUpper()))
            return {std::nullopt, QStringLiteral("无此卡（未发放或已作废）"), true};
        current = next.toString();
    }
}

struct TopUpRow {
    QString date, time, operatorCode;
};
TopUpRow topUpNow() { return {TillSettings.BusinessDate, recordTime(), TillOperator.Code}; }

// Adds `amount` (less than 0: takes it off) to the stored value of `card` (meeting `kind`) and
// writes its top-up; the new balance, or none, writing nothing, when no such card is there.
std::optional<db::Currency> topUpChange(db::Database &server, const QString &card, const QString &kind, db::Currency amount,
                                        const TopUpRow &row)
{
    const std::optional<db::Currency> balance =
        db::addToAmount(server, QStringLiteral("一卡通信息"), QStringLiteral("储值余额"),
                        kind.isEmpty() ? QStringLiteral("卡号=?") : QStringLiteral("卡号=? and ") + kind, {card}, amount);
    if (balance && amount != db::Currency())
        server.execute(QStringLiteral("insert into 一卡通充值信息 (卡号,记帐日期,记帐时间,充值金额,操作员,备注) values (?,?,?,?,?,?)"),
                       {card, row.date, row.time, amount, row.operatorCode, amount > db::Currency() ? ChangeIn : ChangeBack});
    return balance;
}

const QString StoredValue = QStringLiteral("储值 = True");

// Takes back from its card (or the card it went into) what a bill's key holds, inside the
// caller's transaction on the server; the key then holds 0, and the server's log says what
// happened. A card voided since cannot give it back: the log names the amount lost.
void giveBack(db::Database &server, const CardBillKey &key, const HeldChange &held)
{
    if (!held.exists || !held.amount || *held.amount == db::Currency())
        return;
    const QString bill = QStringLiteral("【") + loggedBill(key.date, key.number) + QStringLiteral("】");
    const QString what = QStringLiteral("[卡号:%1][金额:%2]").arg(held.card, held.amount->toFixed(2));
    const CardFound card = findCardNow(server, held.card, QString(), QString());
    if (card.number && topUpChange(server, *card.number, QString(), -*held.amount, topUpNow()))
        WriteOperationLog(server, bill + QStringLiteral("找零转储退回") + what);
    else
        WriteOperationLog(server, bill + QStringLiteral("找零转储不能退回：") + card.reason + what);
    keepChange(server, key, true, held.card, db::Currency());
}

} // namespace

void noteChangeBooking(db::Database &station, const QString &card, db::Currency amount, const QString &number)
{
    db::Transaction t(station);
    // A station file of an earlier version gets the table with its first change on a card.
    schema::ensureTable(station, schema::FileKind::StationMis, ChangeNote);
    station.execute(QStringLiteral("delete from %1 where %2").arg(ChangeNote, whereKey()), keyParams(billKey(number)));
    insertCardRecord(station, ChangeNote, card, amount, number);
    t.commit();
}

std::optional<db::Currency> bookChange(db::Database &server, const QString &card, db::Currency amount, const QString &number)
{
    ensureChangeKeys(server);
    const CardBillKey key = billKey(number);
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    const HeldChange held = heldChange(server, key);
    if (held.exists && !held.amount)
        throw db::Error(db::jet::DuplicateKey, QStringLiteral("帐单【%1】的找零已转储记帐。").arg(number));
    std::optional<db::Currency> balance;
    if (held.exists && sameCard(held.card, card)) {
        balance = topUpChange(server, card, StoredValue, amount - *held.amount, topUpNow());
    } else {
        giveBack(server, key, held);
        balance = topUpChange(server, card, StoredValue, amount, topUpNow());
    }
    if (!balance)
        return std::nullopt;
    keepChange(server, key, held.exists, card, amount);
    t.commit();
    return balance;
}

bool changePending(db::Database &station, const QString &number)
{
    return station.tableExists(ChangeNote) &&
           station.scalar(QStringLiteral("select count(*) from %1 where %2").arg(ChangeNote, whereKey()), keyParams(billKey(number)))
                   .toInt() > 0;
}

void undoChangeBooking(db::Database &server, db::Database &station, const QString &number)
{
    const CardBillKey key = billKey(number);
    const HeldChange held = heldChange(server, key);
    if (held.amount && *held.amount != db::Currency()) {
        db::Transaction t(server, db::TransactionLocks::OwnFile);
        // Read again under the lock: another run may have given it back meanwhile.
        giveBack(server, key, heldChange(server, key));
        t.commit();
    }
    if (!station.tableExists(ChangeNote))
        return;
    db::Transaction t(station);
    settleChangeNote(station, number);
    t.commit();
}

void settleChangeNote(db::Database &station, const QString &number)
{
    if (station.tableExists(ChangeNote))
        station.execute(QStringLiteral("delete from %1 where %2").arg(ChangeNote, whereKey()), keyParams(billKey(number)));
}

void recordPoints(db::Database &station, const QString &card, db::Currency points, const QString &number)
{
    insertCardRecord(station, PointsTable, card, points, number);
}

QString refusalText(const RefusedNote &refused)
{
    return QStringLiteral("【%1】%2[卡号:%3][金额:%4]不能记帐：%5")
        .arg(loggedBill(refused.key.date, refused.key.number), refused.table, refused.card, refused.amount, refused.reason);
}

void logRefusedNotes(db::Database &mis, const std::vector<RefusedNote> &refused)
{
    for (const RefusedNote &r : refused)
        WriteOperationLogOnce(mis, refusalText(r));
}

namespace {

// A row of the station asking for a booking, as it stands there: nothing in it is trusted.
struct WaitingRow {
    QString card, time, operatorCode;
    CardBillKey key;
    std::optional<db::Currency> amount;
    QString amountFault; // why the amount is none
    QString amountText;  // the amount as the row holds it, for the report
};

// The amount of a row as a currency value, or why it is none: a text, bytes or nothing, or a number
// beyond the currency's range (1e300), is no amount to book.
void readAmount(const db::Value &raw, WaitingRow &row)
{
    switch (raw.type()) {
    case db::Value::Type::Integer: {
        const std::int64_t whole = raw.toInt();
        if (whole > db::Currency::MaxWhole || whole < -db::Currency::MaxWhole)
            row.amountFault = QStringLiteral("金额超出货币的范围");
        else
            row.amount = db::Currency::fromWhole(whole);
        return;
    }
    case db::Value::Type::Double: {
        const double d = raw.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= double(db::Currency::MaxWhole))
            row.amountFault = QStringLiteral("金额超出货币的范围");
        else
            row.amount = db::Currency::fromDouble(d);
        return;
    }
    case db::Value::Type::Currency:
        row.amount = raw.toCurrency();
        return;
    default:
        row.amountFault = QStringLiteral("金额不是数字");
        return;
    }
}

std::vector<WaitingRow> waitingRows(db::Database &station, const QString &table, const QString &number)
{
    std::vector<WaitingRow> rows;
    if (!station.tableExists(table))
        return rows;
    // The amount is read as the file holds it, beside its kind: a value no amount can hold is
    // told as such instead of failing the read of every row.
    db::Recordset rs = station.openRecordset(
        QStringLiteral("select distinct 卡号,记帐日期,记帐时间,POS_ID,序号,操作员,"
                       "case when typeof(合计) in ('integer','real') then 合计 end as 数值,cast(合计 as text) as 原文 from %1 "
                       "order by iif(记帐日期=? and 序号=?,0,1),记帐日期,序号")
            .arg(table),
        {TillSettings.BusinessDate, number}, db::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        WaitingRow row{rs.value(QStringLiteral("卡号")).toString(), rs.value(QStringLiteral("记帐时间")).toString(),
                       rs.value(QStringLiteral("操作员")).toString(),
                       {rs.value(QStringLiteral("POS_ID")).toString(), rs.value(QStringLiteral("记帐日期")).toString(),
                        rs.value(QStringLiteral("序号")).toString()},
                       std::nullopt,
                       {},
                       {}};
        readAmount(rs.value(QStringLiteral("数值")), row);
        row.amountText = row.amount ? row.amount->toFixed(2) : rs.value(QStringLiteral("原文")).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

// What a bill puts on a points card at most: its lines that earn points at their list price.
db::Currency pointsEarned(db::Database &station, const CardBillKey &key)
{
    db::Currency earned;
    db::Recordset lines = station.openRecordset(
        QStringLiteral("select 小计,优惠小计,积分统计,销售类别 from 帐单库 where 记帐日期=? and 序号=?"), {key.date, key.number},
        db::RecordsetType::Snapshot);
    for (; !lines.eof(); lines.moveNext()) {
        const db::Currency amount = lines.value(QStringLiteral("小计")).toCurrency();
        if (lines.value(QStringLiteral("积分统计")).toBool() && lines.value(QStringLiteral("销售类别")).toString() != QStringLiteral("送") &&
            amount == lines.value(QStringLiteral("优惠小计")).toCurrency())
            earned += amount;
    }
    return earned;
}

// Why the till's own bill does not bear the row out; empty when it does.
QString billFault(db::Database &station, Waiting kind, const WaitingRow &w)
{
    if (w.key.site != TillSite.Code)
        return QStringLiteral("帐单属于收银机[%1]，不是本机").arg(w.key.site);
    if (w.key.date > TillSettings.BusinessDate)
        return QStringLiteral("帐单日期在营业日期之后");
    db::Recordset bill = station.openRecordset(QStringLiteral("select 结帐,统计类别 from 帐单头库 where 记帐日期=? and 序号=?"),
                                               {w.key.date, w.key.number}, db::RecordsetType::Snapshot);
    if (bill.eof())
        return QStringLiteral("本机没有此帐单");
    if (!bill.value(QStringLiteral("结帐")).toBool())
        return QStringLiteral("帐单未结帐");
    const QString category = bill.value(QStringLiteral("统计类别")).toString();
    if (category != QStringLiteral("1") && category != QStringLiteral("4") && category != QStringLiteral("5"))
        return QStringLiteral("帐单不是现金、信用卡或支票结帐");
    if (!w.amount)
        return w.amountFault;
    if (kind == Waiting::Change) {
        if (*w.amount <= db::Currency())
            return QStringLiteral("金额不大于0");
        if (*w.amount >= OfferLimit)
            return QStringLiteral("金额超过帐单找零可转储的部分");
        return {};
    }
    if (*w.amount < db::Currency())
        return QStringLiteral("金额小于0");
    const db::Currency earned = pointsEarned(station, w.key);
    if (*w.amount > earned)
        return QStringLiteral("金额超过帐单可积分的金额%1").arg(earned.toFixed(2));
    return {};
}

// What the server holds of a row's bill already: the card and amount booked, when it holds it.
struct HeldBooking {
    bool exists = false;
    QString card;
    std::optional<db::Currency> amount; // none: booked whole by an older version
};

HeldBooking heldFor(db::Database &server, Waiting kind, const CardBillKey &key)
{
    if (kind == Waiting::Change) {
        const HeldChange held = heldChange(server, key);
        return {held.exists, held.card, held.amount};
    }
    db::Recordset rs = server.openRecordset(QStringLiteral("select 卡号,合计 from %1 where %2").arg(PointsTable, whereKey()),
                                            keyParams(key), db::RecordsetType::Snapshot);
    if (rs.eof())
        return {};
    return {true, rs.value(QStringLiteral("卡号")).toString(), rs.value(QStringLiteral("合计")).toCurrency()};
}

// The server's records of a booking, beside the balance: the points record, or the top-up and the
// bill's key of the change.
void recordOnServer(db::Database &server, Waiting kind, const WaitingRow &w, const QString &card)
{
    if (kind == Waiting::Points) {
        server.execute(QStringLiteral("insert into %1 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values (?,?,?,?,?,?,?)").arg(PointsTable),
                       {card, w.key.date, w.time, w.key.site, w.key.number, *w.amount, w.operatorCode});
        return;
    }
    keepChange(server, w.key, false, card, *w.amount);
}

} // namespace

WaitingBooking bookWaitingOnServer(db::Database &server, db::Database &station, Waiting kind, const QString &number, int limit)
{
    const bool change = kind == Waiting::Change;
    const QString table = change ? ChangeWaiting : PointsTable;
    const QString cardKind = change ? StoredValue : QStringLiteral("积分 = True");
    const QString kindName = change ? QStringLiteral("储值卡") : QStringLiteral("积分卡");
    WaitingBooking result;
    const std::vector<WaitingRow> rows = waitingRows(station, table, number);
    if (rows.empty())
        return result;
    if (change)
        ensureChangeKeys(server);
    int taken = 0;
    for (const WaitingRow &w : rows) {
        if (limit >= 0 && taken >= limit)
            break;
        ++taken;
        const auto refuse = [&](const QString &reason, bool unknown = false) {
            result.refused.push_back({table, w.key, w.card, w.amountText, reason, unknown});
        };
        try {
            if (const QString fault = billFault(station, kind, w); !fault.isEmpty()) {
                refuse(fault);
                continue;
            }
            db::Transaction t(server, db::TransactionLocks::OwnFile);
            const CardFound card = findCardNow(server, w.card, cardKind, kindName);
            const HeldBooking held = heldFor(server, kind, w.key);
            if (held.exists) {
                // The bill's booking is there: this row's, when it names that card (or the card
                // its own went into) and amount; an older version's key says only that it is there.
                const bool same = !held.amount ||
                                  ((sameCard(held.card, w.card) || (card.number && sameCard(held.card, *card.number))) &&
                                   *held.amount == *w.amount);
                if (!same) {
                    refuse(QStringLiteral("本帐单已记在卡[%1]上，金额%2").arg(held.card, held.amount->toFixed(2)));
                    continue;
                }
            } else {
                if (!card.number) {
                    refuse(card.reason, card.unknown);
                    continue;
                }
                const std::optional<db::Currency> now =
                    change ? topUpChange(server, *card.number, cardKind, *w.amount, {w.key.date, w.time, w.operatorCode})
                           : db::addToAmount(server, QStringLiteral("一卡通信息"), QStringLiteral("积分余额"),
                                             QStringLiteral("卡号=? and ") + cardKind, {*card.number}, *w.amount);
                if (!now) {
                    refuse(QStringLiteral("无此%1").arg(kindName), true);
                    continue;
                }
                recordOnServer(server, kind, w, *card.number);
                if (w.key.number == number && w.key.date == TillSettings.BusinessDate)
                    result.balance = now;
            }
            t.commit();
        } catch (const db::Error &e) {
            if (!refusedValue(e))
                throw;
            refuse(errorDetail(e)); // the row's own values: the others go on
            continue;
        }
        result.booked.push_back({w.key, w.card, *w.amount});
    }
    return result;
}

void forgetBooked(db::Database &station, Waiting kind, const std::vector<BookedRow> &booked)
{
    const QString table = kind == Waiting::Points ? PointsTable : ChangeWaiting;
    // The amount as it was read, rounded to the cent's hundredth: the row's own, whatever digits it
    // holds beyond.
    for (const BookedRow &b : booked)
        station.execute(QStringLiteral("delete from %1 where %2 and 卡号=? and abs(合计-?)<0.00005").arg(table, whereKey()),
                        {b.key.site, b.key.date, b.key.number, b.card, b.amount});
}

WaitingBooking bookWaiting(db::Database &server, db::Database &station, Waiting kind, const QString &number, const StepHook &hook)
{
    const WaitingBooking booking = bookWaitingOnServer(server, station, kind, number);
    if (!booking.booked.empty())
        passStep(hook, kind == Waiting::Points ? CommitStep::PointsBooked : CommitStep::ChangeStored);
    db::Transaction t(station);
    forgetBooked(station, kind, booking.booked);
    t.commit();
    return booking;
}

std::vector<RefusedNote> giveBackUnsettledChange(db::Database &server, db::Database &station, const QString &oldest)
{
    struct Found {
        CardBillKey key;
        std::optional<QString> noteCard; // the card a note of the station names
        QString noteAmount;
    };
    std::vector<Found> keys;
    if (station.tableExists(ChangeNote))
        for (db::Recordset rs = station.openRecordset(
                 QStringLiteral("select distinct 卡号,POS_ID,记帐日期,序号,cast(合计 as text) as 原文 from %1 order by 记帐日期,序号").arg(ChangeNote),
                 {}, db::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext())
            keys.push_back({{rs.value(QStringLiteral("POS_ID")).toString(), rs.value(QStringLiteral("记帐日期")).toString(),
                             rs.value(QStringLiteral("序号")).toString()},
                            rs.value(QStringLiteral("卡号")).toString(),
                            rs.value(QStringLiteral("原文")).toString()});
    // The server's own keys of this till: a note the station lost (a file restored) leaves them there.
    if (server.tableExists(ChangeKeys) && hasColumn(server, ChangeKeys, QStringLiteral("金额")))
        for (db::Recordset rs = server.openRecordset(QStringLiteral("select 记帐日期,序号 from %1 where POS_ID=? and 记帐日期>? and "
                                                                    "记帐日期<=? and 金额<>0 order by 记帐日期,序号")
                                                         .arg(ChangeKeys),
                                                     {TillSite.Code, oldest, TillSettings.BusinessDate}, db::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext()) {
            const CardBillKey key{TillSite.Code, rs.value(QStringLiteral("记帐日期")).toString(), rs.value(QStringLiteral("序号")).toString()};
            if (std::none_of(keys.begin(), keys.end(), [&](const Found &f) { return f.key == key; }))
                keys.push_back({key, std::nullopt, {}});
        }
    std::vector<RefusedNote> refused;
    for (const Found &f : keys) {
        QString fault;
        if (f.key.site != TillSite.Code)
            fault = QStringLiteral("帐单属于收银机[%1]，不是本机").arg(f.key.site);
        else if (f.key.date > TillSettings.BusinessDate)
            fault = QStringLiteral("帐单日期在营业日期之后");
        else if (f.key.date <= oldest)
            fault = QStringLiteral("帐单日期早于本机保留帐单的日期");
        else {
            const db::Value settled = station.scalar(QStringLiteral("select 结帐 from 帐单头库 where 记帐日期=? and 序号=?"),
                                                     {f.key.date, f.key.number});
            if (!settled.isNull() && !settled.toBool())
                continue; // still open: settling or voiding it takes the booking up
            if (settled.toBool() ||
                server.scalar(QStringLiteral("select count(*) from 帐单头库 where 分店编码=? and %1").arg(whereKey()),
                              {TillSettings.BranchCode, f.key.site, f.key.date, f.key.number})
                        .toInt() > 0)
                fault = QStringLiteral("帐单已结帐");
        }
        if (!fault.isEmpty()) {
            if (f.noteCard)
                refused.push_back({ChangeNote, f.key, *f.noteCard, f.noteAmount, fault, false});
            continue;
        }
        {
            db::Transaction t(server, db::TransactionLocks::OwnFile);
            giveBack(server, f.key, heldChange(server, f.key));
            t.commit();
        }
        if (f.noteCard) {
            db::Transaction t(station);
            station.execute(QStringLiteral("delete from %1 where %2").arg(ChangeNote, whereKey()), keyParams(f.key));
            t.commit();
        }
    }
    return refused;
}

QString welcomeText() { return QStringLiteral(" 欢迎再次    光  临"); }

QString pointsGift(db::Database &mis, db::Currency balance)
{
    const db::Value gift = mis.scalar(
        QStringLiteral("select 赠品名称 from 一卡通积分赠品信息 where 累计购物 <= ? order by 累计购物 desc"), {balance});
    return gift.isNull() ? welcomeText() : gift.toString();
}

} // namespace till
