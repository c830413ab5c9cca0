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
#include "shared/PayCategories.h"
#include "shared/schema/Schema.h"


#include <QDate>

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

namespace {

// A card record of a bill in the station's layout (一卡通积分信息, 一卡通找零预记, 一卡通扣款预记), under
// the till's code `site`.
void insertCardRecord(db::Database &station, const QString &table, const QString &card, db::Currency amount, const QString &number,
                      const QString &site)
{
    station.execute(QStringLiteral("insert into %1 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) values (?,?,?,?,?,?,?)").arg(table),
                    {card, TillSettings.BusinessDate, recordTime(), site, number, amount, TillOperator.Code});
}

const QString PointsTable = QStringLiteral("一卡通积分信息");
const QString ChangeWaiting = QStringLiteral("一卡通找零信息");
const QString ChangeNote = QStringLiteral("一卡通找零预记");
const QString ChargeNote = QStringLiteral("一卡通扣款预记");
const QString ChangeKeys = QStringLiteral("找零转储记录");
const QString BillChange = QStringLiteral("帐单找零转储");
const QString Merges = QStringLiteral("一卡通合并记录");
const QString ChangeIn = QStringLiteral("找零余额转入");
const QString ChangeBack = QStringLiteral("找零余额退回");

// The offer of change for a card is the change modulo 5 yuan: no bill ever put 5 or more on one.
const db::Currency OfferLimit(5);

CardBillKey billKey(const QString &number) { return {TillSite.Code, TillSettings.BusinessDate, number}; }
db::Params keyParams(const CardBillKey &k) { return {k.site, k.date, k.number}; }
QString whereKey() { return QString::fromUtf8(BillOfTill); }

// An open bill's note in the station's `table`, whatever till code it was written under: the file
// is the till's own, and the settings may have renumbered the till since.
const char *const OpenBillNote = "记帐日期=? and 序号=?";
db::Params openBill(const QString &number) { return {TillSettings.BusinessDate, number}; }

// The key the server holds what the open bill `number` noted in `table` under: the code the note
// was written with, or the till's code now when there is none.
CardBillKey notedKey(db::Database &station, const QString &table, const QString &number)
{
    CardBillKey key = billKey(number);
    if (station.tableExists(table)) {
        const db::Value site = station.scalar(
            QStringLiteral("select POS_ID from %1 where %2 order by rowid").arg(table, QString::fromUtf8(OpenBillNote)), openBill(number));
        if (!site.isNull())
            key.site = site.toString();
    }
    return key;
}

void forgetNotes(db::Database &station, const QString &table, const QString &number)
{
    if (station.tableExists(table))
        station.execute(QStringLiteral("delete from %1 where %2").arg(table, QString::fromUtf8(OpenBillNote)), openBill(number));
}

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

// Whether two card numbers name the same card now, one of them perhaps merged into the other.
bool sameCardNow(db::Database &server, const QString &a, const QString &b)
{
    if (sameCard(a, b))
        return true;
    const CardFound nowA = findCardNow(server, a, QString(), QString());
    const CardFound nowB = findCardNow(server, b, QString(), QString());
    return nowA.number && nowB.number && sameCard(*nowA.number, *nowB.number);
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

db::Currency storedBalance(db::Database &server, const QString &card)
{
    return server.scalar(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号=?"), {card}).toCurrency();
}

// Why `amount` cannot be taken off `card` (as the server holds it now) whole: empty when it can.
// A card never goes below 0 for it.
QString cannotTakeOff(db::Database &server, const CardFound &card, db::Currency amount)
{
    if (!card.number)
        return QStringLiteral("卡已作废");
    const db::Currency balance = storedBalance(server, *card.number);
    if (amount > db::Currency() && balance < amount)
        return QStringLiteral("卡上储值余额%1不足").arg(balance.toFixed(2));
    return {};
}

// The server's log of a give-back: "【bill】找零转储退回[卡号:..][金额:..]", or, once a day,
// "【bill】找零转储不能退回：reason[卡号:..][金额:..]" for one that stands.
void logGiveBack(db::Database &server, const CardBillKey &key, const ChangeGiveBack &back)
{
    const QString bill = QStringLiteral("【") + loggedBill(key.date, key.number) + QStringLiteral("】");
    const QString what = QStringLiteral("[卡号:%1][金额:%2]").arg(back.card, back.amount.toFixed(2));
    if (back.reason.isEmpty())
        WriteOperationLog(server, bill + QStringLiteral("找零转储退回") + what);
    else
        WriteOperationLogOnce(server, bill + QStringLiteral("找零转储不能退回：") + back.reason + what);
}

// Takes back from its card (or the card it went into) what a bill's key holds, inside the
// caller's transaction on the server: whole, the key then holding 0, or not at all, when the card
// is gone or holds less (the booking stands). The server's log says which, a booking that stands
// once a day.
ChangeGiveBack giveBack(db::Database &server, const CardBillKey &key, const HeldChange &held)
{
    ChangeGiveBack result;
    if (!held.exists || !held.amount || *held.amount == db::Currency())
        return result;
    result.card = held.card;
    result.amount = *held.amount;
    const CardFound card = findCardNow(server, held.card, QString(), QString());
    result.reason = cannotTakeOff(server, card, *held.amount);
    if (!result.reason.isEmpty()) {
        result.outcome = ChangeGiveBack::Outcome::Stands;
        if (card.number)
            result.balance = storedBalance(server, *card.number);
        logGiveBack(server, key, result);
        return result;
    }
    topUpChange(server, *card.number, QString(), -*held.amount, topUpNow());
    logGiveBack(server, key, result);
    keepChange(server, key, true, held.card, db::Currency());
    result.outcome = ChangeGiveBack::Outcome::GivenBack;
    return result;
}

// Commits a booking's transaction on the server: a failure other than a busy server (which leaves
// it uncommitted) may have committed it.
void commitBooking(db::Transaction &t)
{
    try {
        t.commit();
    } catch (const db::Error &e) {
        if (e.number() == db::jet::RecordLocked)
            throw;
        throw BookingUnsure(e);
    }
}

void forgetChangeNote(db::Database &station, const QString &number)
{
    db::Transaction t(station);
    forgetNotes(station, ChangeNote, number);
    t.commit();
}

} // namespace

db::Currency chargeCard(db::Database &server, db::Database &station, const QString &card, db::Currency amount,
                        const QString &number, const StepHook &hook)
{
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    const db::Currency balance =
        server.scalar(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号=?"), {card}).toCurrency();
    const db::Currency charged = amount > balance ? balance : amount;
    // Noted before the server books it: a till that stops after the server's commit finds the note,
    // and the code the charge goes under, whatever the till is numbered when it is taken back.
    {
        db::Transaction noted(station);
        // A station file of an earlier version gets the table with its first card charge.
        schema::ensureTable(station, schema::FileKind::StationMis, ChargeNote);
        station.execute(QStringLiteral("update 帐单头库 set 统计类别='2', 实收=? where 记帐日期=? and 序号=? and 结帐=False"),
                        {charged, TillSettings.BusinessDate, number});
        forgetNotes(station, ChargeNote, number);
        insertCardRecord(station, ChargeNote, card, charged, number, TillSite.Code);
        noted.commit();
    }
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
    {
        db::Transaction t(server, db::TransactionLocks::OwnFile);
        // Under the code the charge was noted with; a note of an older version names none: the
        // code now. Either way one purchase, given back once.
        const CardBillKey noted = notedKey(station, ChargeNote, number);
        db::Params bill = keyParams(noted);
        db::Value card = server.scalar(QStringLiteral("select 卡号 from 一卡通购物信息 where %1").arg(whereKey()), bill);
        if (card.isNull() && noted.site != TillSite.Code) {
            bill = keyParams(billKey(number));
            card = server.scalar(QStringLiteral("select 卡号 from 一卡通购物信息 where %1").arg(whereKey()), bill);
        }
        // No purchase: the server never booked the charge (or has given it back already).
        if (!card.isNull()) {
            db::addToAmount(server, QStringLiteral("一卡通信息"), QStringLiteral("储值余额"), QStringLiteral("卡号=?"), {card}, charged);
            server.execute(QStringLiteral("delete from 一卡通购物信息 where %1").arg(whereKey()), bill);
        }
        t.commit();
    }
    db::Transaction t(station);
    station.execute(QStringLiteral("update 帐单头库 set 统计类别=Null, 实收=0 where 记帐日期=? and 序号=? and 结帐=False"),
                    {TillSettings.BusinessDate, number});
    forgetNotes(station, ChargeNote, number);
    t.commit();
}

db::Currency changeOffer(db::Currency change)
{
    if (change <= db::Currency())
        return db::Currency();
    const std::int64_t ten = 10 * db::Currency::Scale;
    const db::Currency belowTen = db::Currency::fromTenThousandths(change.tenThousandths() % ten);
    if (belowTen == OfferLimit)
        return db::Currency();
    return belowTen > OfferLimit ? belowTen - OfferLimit : belowTen;
}

bool mayStoreChange(db::Currency stored, db::Currency offer)
{
    return stored >= db::Currency() && stored <= offer && offer < OfferLimit;
}

bool cardServerAt(const QString &found) { return isServer(found) && !isStationFolder(found); }

bool cardServerThere()
{
    return cardServerAt(testNetwork());
}

QString standingChangeText(const ChangeGiveBack &stands, StandingChange then, db::Currency cash)
{
    const QString amount = stands.amount.toFixed(2);
    const QString head = QStringLiteral("此帐单转入储值卡[%1]的找零%2不能退回（%3），").arg(stands.card, amount, stands.reason);
    switch (then) {
    case StandingChange::Settles:
        return head + QStringLiteral("仍记在该卡上，请找零现金%1！").arg(cash.toFixed(2));
    case StandingChange::VoidAsks:
        return head + QStringLiteral("作废后仍记在该卡上。是否作废此帐单？");
    case StandingChange::SettlementRefused:
        break;
    }
    return head + QStringLiteral("请以现金结帐并找零不少于%1！").arg(amount);
}

QString notedChangeText(db::Database &station, const QString &number)
{
    if (!station.tableExists(ChangeNote))
        return {};
    db::Recordset note = station.openRecordset(
        QStringLiteral("select 卡号,合计 from %1 where %2 order by rowid").arg(ChangeNote, QString::fromUtf8(OpenBillNote)), openBill(number),
        db::RecordsetType::Snapshot);
    if (note.eof())
        return {};
    return QStringLiteral("此帐单已有找零%1转入储值卡[%2]！")
        .arg(note.value(QStringLiteral("合计")).toCurrency().toFixed(2), note.value(QStringLiteral("卡号")).toString());
}

int highestNotedBill(db::Database &station)
{
    if (!station.tableExists(ChangeNote))
        return 0;
    int highest = 0;
    for (db::Recordset rs = station.openRecordset(QStringLiteral("select distinct 序号 from %1 where 记帐日期=?").arg(ChangeNote),
                                                  {TillSettings.BusinessDate}, db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        highest = std::max(highest, rs.value(0).toString().toInt());
    return highest;
}

bool settlementTakesUp(const ChangeGiveBack &stands, int category, db::Currency change)
{
    return helpers::handsOverChange(category) && change >= stands.amount;
}

ChangeBooking putChangeOnCard(db::Database &server, db::Database &station, const QString &card, db::Currency amount,
                              db::Currency offer, const QString &number, const StepHook &hook)
{
    if (!mayStoreChange(amount, offer))
        throw db::Error(db::jet::InvalidArgument,
                        QStringLiteral("转储金额%1超出找零可转储的%2").arg(amount.toFixed(2), offer.toFixed(2)));
    // An earlier try's note stays whatever this one comes to: its booking may stand on the server.
    const bool earlier = changePending(station, number);
    // Noted before the server books it: a till that stops after the server's commit finds the note.
    noteChangeBooking(station, card, amount, number);
    passStep(hook, CommitStep::ChangeNoted);
    ChangeBooking booking;
    try {
        booking = bookChange(server, card, amount, notedKey(station, ChangeNote, number));
    } catch (const BookingUnsure &) {
        throw;
    } catch (const std::exception &) {
        // The server's transaction never committed: nothing was booked.
        if (!earlier)
            forgetChangeNote(station, number);
        throw;
    }
    if (booking.outcome == ChangeBooking::Outcome::NoCard && !earlier)
        forgetChangeNote(station, number);
    if (booking.outcome == ChangeBooking::Outcome::Booked)
        passStep(hook, CommitStep::ChangeStored);
    return booking;
}

void noteChangeBooking(db::Database &station, const QString &card, db::Currency amount, const QString &number)
{
    db::Transaction t(station);
    // A station file of an earlier version gets the table with its first change on a card.
    schema::ensureTable(station, schema::FileKind::StationMis, ChangeNote);
    // An earlier try's note keeps its code: the server holds that try's booking under it.
    const CardBillKey key = notedKey(station, ChangeNote, number);
    forgetNotes(station, ChangeNote, number);
    insertCardRecord(station, ChangeNote, card, amount, number, key.site);
    t.commit();
}

ChangeBooking bookChange(db::Database &server, const QString &card, db::Currency amount, const CardBillKey &key)
{
    ensureChangeKeys(server);
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    const HeldChange held = heldChange(server, key);
    if (held.exists && !held.amount)
        throw db::Error(db::jet::DuplicateKey, QStringLiteral("帐单【%1】的找零已转储记帐。").arg(key.number));
    ChangeBooking booking;
    if (server.scalar(QStringLiteral("select count(*) from 一卡通信息 where 卡号=? and ") + StoredValue, {card}).toInt() == 0)
        return booking; // no such card: what the key holds stays as it is
    const db::Currency holds = held.amount.value_or(db::Currency());
    if (held.exists && holds != db::Currency() && sameCardNow(server, held.card, card)) {
        // The same card: it moves by the difference, and gives back less only when it holds it.
        const db::Currency difference = amount - holds;
        const QString fault = cannotTakeOff(server, {card, {}}, -difference);
        if (!fault.isEmpty()) {
            booking.outcome = ChangeBooking::Outcome::Stands;
            booking.stands = {ChangeGiveBack::Outcome::Stands, held.card, holds, fault, storedBalance(server, card)};
            logGiveBack(server, key, booking.stands);
            commitBooking(t);
            return booking;
        }
        booking.balance = topUpChange(server, card, StoredValue, difference, topUpNow());
    } else {
        const ChangeGiveBack back = giveBack(server, key, held);
        if (back.outcome == ChangeGiveBack::Outcome::Stands) {
            booking.outcome = ChangeBooking::Outcome::Stands;
            booking.stands = back;
            commitBooking(t); // the server's log names it
            return booking;
        }
        booking.balance = topUpChange(server, card, StoredValue, amount, topUpNow());
    }
    keepChange(server, key, held.exists, card, amount);
    commitBooking(t);
    booking.outcome = ChangeBooking::Outcome::Booked;
    return booking;
}

bool changePending(db::Database &station, const QString &number)
{
    return station.tableExists(ChangeNote) &&
           station.scalar(QStringLiteral("select count(*) from %1 where %2").arg(ChangeNote, QString::fromUtf8(OpenBillNote)), openBill(number))
                   .toInt() > 0;
}

ChangeGiveBack undoChangeBooking(db::Database &server, db::Database &station, const QString &number)
{
    const CardBillKey key = notedKey(station, ChangeNote, number);
    ChangeGiveBack back;
    const HeldChange held = heldChange(server, key);
    if (held.amount && *held.amount != db::Currency()) {
        db::Transaction t(server, db::TransactionLocks::OwnFile);
        // Read again under the lock: another run may have given it back meanwhile.
        back = giveBack(server, key, heldChange(server, key));
        t.commit();
    }
    // A booking that stands is the bill's still: its note stays until the bill is settled.
    if (back.outcome == ChangeGiveBack::Outcome::Stands || !station.tableExists(ChangeNote))
        return back;
    forgetChangeNote(station, number);
    return back;
}

void settleCardNotes(db::Database &station, const QString &number)
{
    forgetNotes(station, ChangeNote, number);
    forgetNotes(station, ChargeNote, number);
}

EarlierBookings takeBackEarlierBookings(db::Database &station, const QString &number, bool keepCharge, bool keepChange)
{
    if (!(!keepCharge && chargePending(station, number)) && !(!keepChange && changePending(station, number)))
        return {};
    if (!cardServerThere()) {
        EarlierBookings away;
        away.outcome = EarlierBookings::Outcome::ServerAway;
        away.chargeWaiting = !keepCharge && chargePending(station, number);
        return away;
    }
    db::Database server = openServer(TillSettings.CurrentDataPath);
    return takeBackEarlierBookings(server, station, number, keepCharge, keepChange);
}

EarlierBookings takeBackEarlierBookings(db::Database &server, db::Database &station, const QString &number, bool keepCharge,
                                        bool keepChange)
{
    EarlierBookings result;
    if (!keepCharge)
        undoCardCharge(server, station, number);
    if (!keepChange && changePending(station, number)) {
        result.change = undoChangeBooking(server, station, number);
        if (result.change.outcome == ChangeGiveBack::Outcome::Stands)
            result.outcome = EarlierBookings::Outcome::ChangeStands;
    }
    return result;
}

void recordBillChange(db::Database &station, const QString &number, const QString &card, db::Currency amount)
{
    // A station file of an earlier version gets the table with the first bill it settles.
    schema::ensureTable(station, schema::FileKind::StationMis, BillChange);
    const db::Params bill{TillSettings.BusinessDate, number};
    station.execute(QStringLiteral("delete from %1 where 记帐日期=? and 序号=?").arg(BillChange), bill);
    station.execute(QStringLiteral("insert into %1 (记帐日期,序号,卡号,金额) values (?,?,?,?)").arg(BillChange),
                    {TillSettings.BusinessDate, number, card, amount});
}

void forgetOldBillChange(db::Database &station, const QString &oldest)
{
    const bool records = station.tableExists(BillChange), charges = station.tableExists(ChargeNote);
    if (!records && !charges)
        return;
    db::Transaction t(station);
    if (records)
        station.execute(QStringLiteral("delete from %1 where 记帐日期<=? and not exists (select 1 from 帐单头库 h where "
                                       "h.记帐日期=%1.记帐日期 and h.序号=%1.序号)")
                            .arg(BillChange),
                        {oldest});
    // A charge's note outlives its bill only in a file put back: no bill is open at the closing.
    if (charges)
        station.execute(QStringLiteral("delete from %1 where not exists (select 1 from 帐单头库 h where h.记帐日期=%1.记帐日期 and "
                                       "h.序号=%1.序号 and h.结帐=False)")
                            .arg(ChargeNote));
    t.commit();
}

void recordPoints(db::Database &station, const QString &card, db::Currency points, const QString &number)
{
    insertCardRecord(station, PointsTable, card, points, number, TillSite.Code);
}


QString refusalText(const RefusedNote &refused)
{
    return QStringLiteral("【%1】%2[卡号:%3][金额:%4]%5：%6")
        .arg(loggedBill(refused.key.date, refused.key.number), refused.table, refused.card, refused.amount,
             refused.giveBack ? QStringLiteral("不能退回") : QStringLiteral("不能记帐"), refused.reason);
}

RefusedNote voidedWithStandingChange(const QString &number, const ChangeGiveBack &stands)
{
    return {ChangeKeys, billKey(number), stands.card, stands.amount.toFixed(2), stands.reason + QStringLiteral("，帐单已作废"), false, true};
}

std::vector<Notice> refusedNotices(const std::vector<RefusedNote> &refused, const QString &title, bool cardsApart)
{
    QStringList rows, bookings;
    for (const RefusedNote &r : refused)
        if (!(cardsApart && r.unknownCard && r.table == PointsTable))
            (r.giveBack ? bookings : rows) << refusalText(r);
    constexpr qsizetype Shown = 10;
    std::vector<Notice> notices;
    const auto notice = [&](const QString &head, const QStringList &lines) {
        if (lines.isEmpty())
            return;
        QString text = head + QStringLiteral("\r\n\r\n") + lines.mid(0, Shown).join(QStringLiteral("\r\n"));
        if (lines.size() > Shown)
            text += QStringLiteral("\r\n……共%1条").arg(lines.size());
        notices.push_back({text, title});
    };
    notice(QStringLiteral("以下一卡通信息不能记帐，仍留在本机，详见操作日志："), rows);
    notice(QStringLiteral("以下转入储值卡的找零不能退回，仍记在卡上，请后台核对，详见操作日志："), bookings);
    return notices;
}

std::vector<RefusedNote> logRefusedNotes(db::Database &mis, const std::vector<RefusedNote> &refused)
{
    std::vector<RefusedNote> now;
    for (const RefusedNote &r : refused)
        if (WriteOperationLogOnce(mis, refusalText(r)))
            now.push_back(r);
    return now;
}

namespace {

// A row of the station asking for a booking, as it stands there: nothing in it is trusted.
struct WaitingRow {
    QString card, time, operatorCode;
    CardBillKey own; // as the row names its bill
    CardBillKey key; // the bill's key as the till books it now: its code, the date as a date
    QString dateFault; // why the row's date is none
    std::optional<db::Currency> amount;
    QString amountFault; // why the amount is none
    QString amountText;  // the amount as the row holds it, for the report
};

// The key a row of the till's own file books under: the till's code now, whatever code the row
// was written under (the settings may have renumbered the till, and its bills went to the server
// under the new code), and its date read as a date. Empty date: the row's is none.
CardBillKey keyNow(const CardBillKey &own)
{
    const QString date = businessDateOf(own.date);
    return {TillSite.Code, QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid() ? date : QString(), own.number};
}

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
        WaitingRow row;
        row.card = rs.value(QStringLiteral("卡号")).toString();
        row.time = rs.value(QStringLiteral("记帐时间")).toString();
        row.operatorCode = rs.value(QStringLiteral("操作员")).toString();
        row.own = {rs.value(QStringLiteral("POS_ID")).toString(), rs.value(QStringLiteral("记帐日期")).toString(),
                   rs.value(QStringLiteral("序号")).toString()};
        row.key = keyNow(row.own);
        if (row.key.date.isEmpty())
            row.dateFault = QStringLiteral("帐单日期不是日期");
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

// What a bill noted of its change put on a card as it was settled; none for a bill settled by an
// older version, which noted nothing.
struct NotedChange {
    QString card;
    db::Currency amount;
};
std::optional<NotedChange> notedChange(db::Database &station, const CardBillKey &key)
{
    if (!station.tableExists(BillChange))
        return std::nullopt;
    db::Recordset rs = station.openRecordset(QStringLiteral("select 卡号,金额 from %1 where 记帐日期=? and 序号=?").arg(BillChange),
                                             {key.date, key.number}, db::RecordsetType::Snapshot);
    if (rs.eof())
        return std::nullopt;
    return NotedChange{rs.value(QStringLiteral("卡号")).toString(), rs.value(QStringLiteral("金额")).toCurrency()};
}

// Whether a bill of category 1, 4 or 5 was paid at least its total: one paid less, the cashier
// letting the rest off, gave no change. Its 实收 is then what was due at the lines' prices
// (without the gifts added after) and the delivery fee.
bool paidInFull(db::Database &station, const CardBillKey &key, db::Currency paid, db::Currency fee)
{
    db::Currency due = fee;
    db::Recordset lines = station.openRecordset(
        QStringLiteral("select 优惠小计 from 帐单库 where 记帐日期=? and 序号=? and 销售类别<>'送'"), {key.date, key.number},
        db::RecordsetType::Snapshot);
    for (; !lines.eof(); lines.moveNext())
        due += lines.value(QStringLiteral("优惠小计")).toCurrency();
    return paid >= due;
}

// What the till's own bill bears out of a row: why not (empty when it does), and the cards the
// bill names for its change, which the row's card must be (empty: any).
struct BillBears {
    QString fault;
    QStringList cards;
};

BillBears billFault(db::Database &station, Waiting kind, const WaitingRow &w)
{
    if (!w.dateFault.isEmpty())
        return {w.dateFault, {}};
    if (w.key.date > TillSettings.BusinessDate)
        return {QStringLiteral("帐单日期在营业日期之后"), {}};
    db::Recordset bill = station.openRecordset(
        QStringLiteral("select 结帐,统计类别,实收,营业外收入 from 帐单头库 where 记帐日期=? and 序号=?"), {w.key.date, w.key.number},
        db::RecordsetType::Snapshot);
    if (bill.eof())
        return {QStringLiteral("本机没有此帐单"), {}};
    if (!bill.value(QStringLiteral("结帐")).toBool())
        return {QStringLiteral("帐单未结帐"), {}};
    bool numbered = false;
    const int category = bill.value(QStringLiteral("统计类别")).toString().toInt(&numbered);
    if (!numbered || !helpers::handsOverChange(category))
        return {QStringLiteral("帐单不是现金、信用卡或支票结帐"), {}};
    if (!w.amount)
        return {w.amountFault, {}};
    if (kind == Waiting::Change) {
        if (*w.amount <= db::Currency())
            return {QStringLiteral("金额不大于0"), {}};
        if (*w.amount >= OfferLimit)
            return {QStringLiteral("金额超过帐单找零可转储的部分"), {}};
        // The bill's own change put on a card, as the bill noted it: what was handed over less
        // what was due and the cash paid out.
        if (const std::optional<NotedChange> noted = notedChange(station, w.key)) {
            if (noted->amount <= db::Currency())
                return {QStringLiteral("帐单的找零没有转入储值卡"), {}};
            if (*w.amount > noted->amount)
                return {QStringLiteral("金额超过帐单转入储值卡的找零%1").arg(noted->amount.toFixed(2)), {}};
            return {{}, {noted->card}};
        }
        // A bill of an older version: its change is not known, but a bill paid less than its
        // total gave none, and a bill with points names its card.
        if (!paidInFull(station, w.key, bill.value(QStringLiteral("实收")).toCurrency(),
                        bill.value(QStringLiteral("营业外收入")).toCurrency()))
            return {QStringLiteral("帐单没有找零"), {}};
        BillBears bears;
        for (db::Recordset points = station.openRecordset(
                 QStringLiteral("select distinct 卡号 from %1 where 记帐日期=? and 序号=?").arg(PointsTable), {w.key.date, w.key.number},
                 db::RecordsetType::Snapshot);
             !points.eof(); points.moveNext())
            bears.cards << points.value(0).toString();
        return bears;
    }
    if (*w.amount < db::Currency())
        return {QStringLiteral("金额小于0"), {}};
    const db::Currency earned = pointsEarned(station, w.key);
    if (*w.amount > earned)
        return {QStringLiteral("金额超过帐单可积分的金额%1").arg(earned.toFixed(2)), {}};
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

// The cards the server holds points of the bill for: the bill names them.
QStringList serverPointsCards(db::Database &server, const CardBillKey &key)
{
    QStringList cards;
    for (db::Recordset rs = server.openRecordset(QStringLiteral("select distinct 卡号 from %1 where %2").arg(PointsTable, whereKey()),
                                                 keyParams(key), db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        cards << rs.value(0).toString();
    return cards;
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
            result.refused.push_back({table, w.own, w.card, w.amountText, reason, unknown, false});
        };
        try {
            BillBears bears = billFault(station, kind, w);
            if (!bears.fault.isEmpty()) {
                refuse(bears.fault);
                continue;
            }
            db::Transaction t(server, db::TransactionLocks::OwnFile);
            const CardFound card = findCardNow(server, w.card, cardKind, kindName);
            // Held under the till's code now, or under the code the row was written under.
            HeldBooking held = heldFor(server, kind, w.key);
            if (!held.exists && !(w.own == w.key))
                held = heldFor(server, kind, w.own);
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
                if (change && bears.cards.isEmpty())
                    bears.cards = serverPointsCards(server, w.key);
                if (!bears.cards.isEmpty() &&
                    std::none_of(bears.cards.begin(), bears.cards.end(), [&](const QString &named) {
                        return sameCardNow(server, named, *card.number);
                    })) {
                    refuse(QStringLiteral("帐单的卡是[%1]").arg(bears.cards.join(QLatin1Char(','))));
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
        result.booked.push_back({w.own, w.card, *w.amount});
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
        const auto stays = [&](const QString &card, db::Currency amount, const QString &reason) {
            refused.push_back({ChangeKeys, f.key, card, amount.toFixed(2), reason, false, true});
        };
        // A note of the till's own file is the till's whatever code it was written under: the
        // settings may have renumbered the till since, and the server holds the booking under it.
        QString fault;
        if (f.key.date > TillSettings.BusinessDate)
            fault = QStringLiteral("帐单日期在营业日期之后");
        else if (f.key.date <= oldest)
            fault = QStringLiteral("帐单日期早于本机保留帐单的日期");
        else {
            const db::Value settled = station.scalar(QStringLiteral("select 结帐 from 帐单头库 where 记帐日期=? and 序号=?"),
                                                     {f.key.date, f.key.number});
            if (!settled.isNull() && !settled.toBool())
                continue; // still open: settling or voiding it takes the booking up
            // The server holds the bill's copy under the code the till had when it copied it.
            if (settled.toBool() ||
                server.scalar(QStringLiteral("select count(*) from 帐单头库 where 分店编码=? and POS_ID in (?,?) and 记帐日期=? and 序号=?"),
                              {TillSettings.BranchCode, f.key.site, TillSite.Code, f.key.date, f.key.number})
                        .toInt() > 0)
                fault = QStringLiteral("帐单已结帐");
        }
        if (!fault.isEmpty()) {
            if (f.noteCard)
                refused.push_back({ChangeNote, f.key, *f.noteCard, f.noteAmount, fault, false, false});
            continue;
        }
        if (!f.noteCard) {
            // Neither file holds the bill, and no note says it was never settled: it may have been,
            // its copy lost with a file put back. Its change stays on the card.
            const HeldChange held = heldChange(server, f.key);
            if (held.amount && *held.amount != db::Currency())
                stays(held.card, *held.amount, QStringLiteral("本机已没有此帐单，不能确定其未结帐"));
            continue;
        }
        ChangeGiveBack back;
        {
            db::Transaction t(server, db::TransactionLocks::OwnFile);
            back = giveBack(server, f.key, heldChange(server, f.key));
            t.commit();
        }
        if (back.outcome == ChangeGiveBack::Outcome::Stands)
            stays(back.card, back.amount, back.reason);
        // The note has done its work either way: a booking that stands is the server's to name.
        db::Transaction t(station);
        station.execute(QStringLiteral("delete from %1 where %2").arg(ChangeNote, whereKey()), keyParams(f.key));
        t.commit();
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
