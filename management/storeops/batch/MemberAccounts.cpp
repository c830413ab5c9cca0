#include "management/storeops/batch/MemberAccounts.h"

#include "management/storeops/batch/PostingRun_p.h"
#include "platform/db/Balance.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Tables.h"

#include <QDate>

#include <vector>

namespace storeops {

namespace {

const QString Charges = QStringLiteral("会员签单记帐");

QString parameter(db::Database &mis, const char *code)
{
    return mis.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码=?"), {QString::fromLatin1(code)})
        .toString()
        .trimmed();
}

// The posting's member-account step runs while ZWTJWC is "N".
bool chargingOn(db::Database &mis) { return parameter(mis, "ZWTJWC").toUpper() == QLatin1String("N"); }

// What a posting put on an account for a bill.
struct Charge {
    QString account;
    db::Currency amount;
};

// What a charge guessed at `amount` may take off `account`, which holds `owed` and no recorded
// charge (recorded ones are noted only once the table of notes exists): never more than the
// account holds, so that a guess that was wrong (a day posted with the step off) takes the account
// neither below zero nor below what the bills charged since then owe.
db::Currency guessedTakeOff(db::Currency owed, db::Currency amount)
{
    const db::Currency room = owed > db::Currency() ? owed : db::Currency();
    return amount < room ? amount : room;
}

db::Currency owedBy(db::Database &mis, const QString &account)
{
    return mis.scalar(QStringLiteral("select 挂帐金额 from 客户帐卡 where 帐号=?"), {account}).toCurrency();
}

// A file from before postings noted their charges: the posting charged the shop's own bills of each
// posted day, when its switch was on, onto the accounts that existed. Which days it charged is
// nowhere kept; the switch as it stands now is taken for all of them, and the guess takes off no
// more than the account holds (guessedTakeOff).
std::optional<Charge> chargedBeforeNotes(db::Database &mis, const BillKey &bill)
{
    if (bill.branch.compare(parameter(mis, "FDBM"), Qt::CaseInsensitive) != 0 || !chargingOn(mis))
        return std::nullopt;
    const QString stored = parameter(mis, "XTDATE");
    const QDate businessDate = QDate::fromString(stored, QStringLiteral("yyyy-M-d"));
    if (bill.date >= (businessDate.isValid() ? businessDate.toString(QStringLiteral("yyyy-MM-dd")) : stored))
        return std::nullopt; // its day is not posted yet
    db::Params key;
    const QString where = billKeyWhere(bill, key);
    db::Recordset rs = mis.openRecordset(QStringLiteral("select 会员单位,实收 from 帐单头库") + where, key, db::RecordsetType::Snapshot);
    if (rs.eof())
        return std::nullopt;
    const QString account = rs.value(0).toString();
    return Charge{account, guessedTakeOff(owedBy(mis, account), rs.value(1).toCurrency())};
}

std::optional<Charge> chargeOf(db::Database &mis, const BillKey &bill)
{
    if (!mis.tableExists(Charges))
        return chargedBeforeNotes(mis, bill);
    db::Params key;
    const QString where = billKeyWhere(bill, key);
    db::Recordset rs = mis.openRecordset(QStringLiteral("select 帐号,金额 from ") + Charges + where, key, db::RecordsetType::Snapshot);
    if (rs.eof())
        return std::nullopt;
    return Charge{rs.value(0).toString(), rs.value(1).toCurrency()};
}

} // namespace

BillSettlement settleChargedBill(db::Database &mis, const BillKey &bill)
{
    BillSettlement settlement;
    db::Transaction t(mis);
    db::Params key;
    const QString where = billKeyWhere(bill, key);
    // Marked only while it is still charged, so that a bill comes off its account once.
    if (mis.execute(QStringLiteral("update 帐单头库 set 统计类别='1'") + where + QStringLiteral(" and 统计类别='6'"), key) == 0)
        return settlement;
    settlement.outcome = BillSettlement::Outcome::Settled;
    if (const std::optional<Charge> charge = chargeOf(mis, bill)) {
        if (charge->amount != db::Currency()
            && db::addToAmount(mis, QStringLiteral("客户帐卡"), QStringLiteral("挂帐金额"), QStringLiteral("帐号=?"), {charge->account},
                               -charge->amount)) {
            settlement.taken = charge->amount;
            settlement.account = charge->account;
        }
        if (mis.tableExists(Charges))
            mis.execute(QStringLiteral("delete from ") + Charges + where, key);
    }
    t.commit();
    return settlement;
}

namespace {

// Makes the table of noted charges in a file from before it: the shop's bills of the days posted
// until now are noted as charged by the rule of chargedBeforeNotes, once, an account's oldest bills
// first, each for no more than the account holds beyond the guesses noted before it.
void noteChargesBefore(Run &r, bool on)
{
    r.before();
    if (r.mis.tableExists(Charges))
        return;
    r.before();
    db::createTable(r.mis, schema::tables::memberBillsCharged());
    if (!on)
        return;
    struct Guessed {
        QString date, till, number, account;
        db::Currency paid;
    };
    std::vector<Guessed> guessed;
    r.before();
    for (db::Recordset rs = r.mis.openRecordset(
             QStringLiteral("select 记帐日期,POS_ID,序号,会员单位,实收 from 帐单头库 where 统计类别='6' and 分店编码=? and 记帐日期<? "
                            "and 会员单位 in (select 帐号 from 客户帐卡) order by 会员单位,记帐日期,POS_ID,序号"),
             {r.run.branch, r.run.date}, db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        guessed.push_back({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString(),
                           rs.value(4).toCurrency()});
    QString account;
    db::Currency owed;
    for (const Guessed &g : guessed) {
        if (g.account != account) {
            account = g.account;
            r.before();
            owed = owedBy(r.mis, account);
        }
        const db::Currency noted = guessedTakeOff(owed, g.paid);
        if (noted == db::Currency())
            continue; // a bill the account cannot have been charged for: settling it takes off nothing
        owed -= noted;
        r.exec(QStringLiteral("insert into ") + Charges + QStringLiteral(" (分店编码,记帐日期,POS_ID,序号,帐号,金额) values (?,?,?,?,?,?)"),
               {r.run.branch, g.date, g.till, g.number, g.account, noted});
    }
}

struct ChargedBill {
    QString till, number;
    db::Currency paid;
};

} // namespace

void chargeMemberAccounts(Run &r)
{
    r.before();
    const bool on = chargingOn(r.mis);
    noteChargesBefore(r, on);
    if (!on)
        return;
    // The posted day's bills of this shop only: each bill is charged by the one posting of its day,
    // and a branch's bills that reach the head office are charged at the branch. A unit's bills
    // are charged together: the account ends as it would after each in turn.
    std::vector<std::pair<QString, std::vector<ChargedBill>>> units;
    r.before();
    for (db::Recordset rs = r.mis.openRecordset(
             QStringLiteral("select 会员单位,POS_ID,序号,实收 from 帐单头库 where 统计类别='6' and 分店编码=? and 记帐日期=? "
                            "order by 会员单位,POS_ID,序号"),
             {r.run.branch, r.run.date}, db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext()) {
        const QString unit = rs.value(0).toString();
        if (units.empty() || units.back().first != unit)
            units.push_back({unit, {}});
        units.back().second.push_back({rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toCurrency()});
    }
    for (const auto &[unit, bills] : units) {
        r.before();
        db::Recordset account = r.mis.openRecordset(QStringLiteral("select 帐号,挂帐限额 from 客户帐卡 where 帐号=?"), {unit},
                                                    db::RecordsetType::Snapshot);
        if (account.eof()) {
            // Told once for each of the unit's bills, none of which is charged.
            for (size_t bill = 0; bill < bills.size(); ++bill)
                r.report.notices.push_back({QStringLiteral("会员单位记帐"),
                                            QStringLiteral("无帐号为[%1]的会员单位编码，该销售信息不能记帐！").arg(unit)});
            continue;
        }
        const QString number = account.value(0).toString();
        const db::Currency limit = db::Currency::fromDouble(account.value(1).toDouble());
        account.close();
        db::Currency charged;
        for (const ChargedBill &bill : bills)
            charged += bill.paid;
        r.before();
        const std::optional<db::Currency> owed =
            db::addToAmount(r.mis, QStringLiteral("客户帐卡"), QStringLiteral("挂帐金额"), QStringLiteral("帐号=?"), {number}, charged);
        r.exec(QStringLiteral("update 客户帐卡 set 帐号封锁=? where 帐号=?"), {owed.value_or(db::Currency()) >= limit, number});
        for (const ChargedBill &bill : bills)
            r.exec(QStringLiteral("insert into ") + Charges + QStringLiteral(" (分店编码,记帐日期,POS_ID,序号,帐号,金额) values (?,?,?,?,?,?)"),
                   {r.run.branch, r.run.date, bill.till, bill.number, number, bill.paid});
    }
}

} // namespace storeops
