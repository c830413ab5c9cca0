#include "cashier/model/BillTransfer.h"

#include "cashier/model/Notice.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Exchange.h"
#include "shared/schema/Schema.h"

#include <QFileInfo>

#include <algorithm>

namespace till {
namespace {

// How many bills one transaction of the day closing's copy takes: the server's file stays locked
// for other tills no longer than that.
constexpr int BillsPerClosingRound = 50;

struct Refusal {
    BillKey bill;
    db::Error error;
};

// Logs a refused bill once a day: the log is moved to the server at the day closing.
// A bill of another day than the business date is named with its date.
void logRefusal(db::Database &station, const Refusal &r)
{
    WriteOperationLogOnce(station, QStringLiteral("【") + loggedBill(r.bill.date, r.bill.number) + QStringLiteral("】帐单结转被服务器拒绝：") + errorDetail(r.error));
}

// The refusals are logged once the server's transaction is over: until then it reads the station's
// file, and a write there would wait for that read to end.
void logRefusals(db::Database &station, const std::vector<Refusal> &refusals)
{
    for (const Refusal &r : refusals) {
        try {
            logRefusal(station, r);
        } catch (const db::Error &) {
            // The bill stays waiting all the same; the next round logs it.
        }
    }
}

// The settled bills the station has not marked, whatever their date: one sold on a day the till
// had closed already, or while it was offline over a closing, goes like any other. The bill
// `first` of the business date before the others, then the oldest; at most `limit` (-1: all).
std::vector<BillKey> waitingBills(db::Database &station, const QString &first, int limit)
{
    std::vector<BillKey> bills;
    db::Recordset rs = station.openRecordset(
        QStringLiteral("select distinct 记帐日期,序号 from 帐单头库 where 结帐=True and 结转=False "
                       "order by iif(记帐日期=? and 序号=?,0,1),记帐日期,序号"),
        {TillSettings.BusinessDate, first});
    for (; !rs.eof() && (limit < 0 || int(bills.size()) < limit); rs.moveNext())
        bills.push_back({rs.value(QStringLiteral("记帐日期")).toString(), rs.value(QStringLiteral("序号")).toString()});
    return bills;
}

// Copies the bills into the server inside the caller's transaction on it, one savepoint a bill, so
// that a bill the server refuses holds up no other.
void copyBills(db::Database &server, const QString &stationMis, const std::vector<BillKey> &bills, TransferReport &report,
               std::vector<Refusal> &refusals)
{
    for (const BillKey &bill : bills) {
        const exchange::BillCopy copy{TillSettings.BranchCode, TillSite.Code, bill.date};
        try {
            if (exchange::copySettledBill(server, stationMis, copy, bill.number) == exchange::BillCopyResult::Copied)
                ++report.copied;
            else
                ++report.alreadyThere;
        } catch (const db::Error &e) {
            if (!refusedValue(e))
                throw;
            ++report.refused;
            if (!report.refusal)
                report.refusal = e;
            refusals.push_back({bill, e});
            continue;
        }
        report.held.bills.push_back(bill);
    }
}

// What a failure of the server or the station makes of a round: nothing went over.
TransferReport failed(const db::Error &e)
{
    TransferReport report;
    if (e.number() == db::jet::RecordLocked)
        report.serverBusy = true;
    else
        report.failure = e;
    return report;
}

void merge(TransferReport &total, const TransferReport &round)
{
    total.copied += round.copied;
    total.alreadyThere += round.alreadyThere;
    total.refused += round.refused;
    if (!total.refusal)
        total.refusal = round.refusal;
    total.serverBusy = total.serverBusy || round.serverBusy;
    if (!total.failure)
        total.failure = round.failure;
}

// What the bills of the date that Misb lacks put onto cards goes into Misb with them, before their
// headers, which make them copied: a restore from Misb brings both back. A row Misb holds of a
// bill it lacks (of a day emptied since) gives way first; a Misb of an earlier version gets the
// table with the first bill it takes, and a station of an earlier version has noted none.
void copyBillChangeToBackup(db::Database &misb, db::Database &station, const QString &from)
{
    schema::ensureTable(misb, schema::FileKind::Misb, QStringLiteral("帐单找零转储"));
    const QString lacked = QStringLiteral("序号 not in (select 序号 from 帐单头库 where 记帐日期=?)");
    misb.execute(QStringLiteral("delete from 帐单找零转储 where 记帐日期=? and ") + lacked,
                 {TillSettings.BusinessDate, TillSettings.BusinessDate});
    if (!station.tableExists(QStringLiteral("帐单找零转储")))
        return;
    misb.execute(QStringLiteral("insert into 帐单找零转储 (记帐日期,序号,卡号,金额) select 记帐日期,序号,卡号,金额 from 帐单找零转储") +
                     from + QStringLiteral(" where 记帐日期=? and 序号 in (select 序号 from 帐单头库") + from +
                     QStringLiteral(" where 记帐日期=? and 结帐=True) and ") + lacked,
                 {TillSettings.BusinessDate, TillSettings.BusinessDate, TillSettings.BusinessDate});
}

} // namespace

void ServerHolds::add(const ServerHolds &more)
{
    for (const BillKey &b : more.bills)
        if (std::find(bills.begin(), bills.end(), b) == bills.end())
            bills.push_back(b);
    for (auto [to, from] : {std::pair{&points, &more.points}, std::pair{&change, &more.change}})
        for (const BookedRow &k : *from)
            if (std::find(to->begin(), to->end(), k) == to->end())
                to->push_back(k);
}

void noteOnStation(db::Database &station, const ServerHolds &holds)
{
    for (const BillKey &b : holds.bills)
        exchange::markTransferred(station, b.date, b.number);
    forgetBooked(station, Waiting::Points, holds.points);
    forgetBooked(station, Waiting::Change, holds.change);
}

void noteInBackup(db::Database &misb, const ServerHolds &holds)
{
    for (const BillKey &b : holds.bills)
        exchange::markTransferred(misb, b.date, b.number);
}

void copySettledBillsToBackup(db::Database &misb, db::Database &station, const ServerHolds &held)
{
    const QString from = inFile(station.path());
    // Every settled bill of the date that Misb lacks, this one and any a stopped till missed.
    const QString missing = QStringLiteral(" where 记帐日期=? and 结帐=True and 序号 not in (select 序号 from 帐单头库 where 记帐日期=?)");
    const db::Params date{TillSettings.BusinessDate, TillSettings.BusinessDate};
    // Misb's file alone is written: the station's is only read.
    db::Transaction t(misb, db::TransactionLocks::OwnFile);
    misb.execute(QStringLiteral("insert into 帐单库 select * from 帐单库") + from + missing, date);
    copyBillChangeToBackup(misb, station, from);
    misb.execute(QStringLiteral("insert into 帐单头库 select * from 帐单头库") + from + missing, date);
    noteInBackup(misb, held);
    t.commit();
}

TransferReport sendToServer(db::Database &server, db::Database &station, int limit, const QString &first,
                            const StepHook &hook)
{
    TransferReport report;
    std::vector<Refusal> refusals;
    try {
        const std::vector<BillKey> bills = waitingBills(station, first, limit);
        // The server's file alone is locked: the station's, which it reads, stays the till's.
        db::Transaction t(server, db::TransactionLocks::OwnFile);
        const WaitingBooking change = bookWaitingOnServer(server, station, Waiting::Change, first, limit);
        const WaitingBooking points = bookWaitingOnServer(server, station, Waiting::Points, first, limit);
        copyBills(server, station.path(), bills, report, refusals);
        t.commit();
        report.held.change = change.booked;
        report.held.points = points.booked;
        report.pointsBalance = points.balance;
        report.notesRefused = change.refused;
        report.notesRefused.insert(report.notesRefused.end(), points.refused.begin(), points.refused.end());
    } catch (const db::Error &e) {
        report = failed(e);
    }
    logRefusals(station, refusals);
    try {
        report.notesToTell = logRefusedNotes(station, report.notesRefused);
    } catch (const db::Error &) {
        // The rows stay waiting all the same; the next round logs them.
    }
    if (!report.held.change.empty())
        passStep(hook, CommitStep::ChangeStored);
    if (!report.held.points.empty())
        passStep(hook, CommitStep::PointsBooked);
    if (!report.held.bills.empty())
        passStep(hook, CommitStep::BillCopied);
    return report;
}

TransferReport transferSettledBills(const QString &serverFolder, const StepHook &hook)
{
    TransferReport total;
    try {
        db::Database station = openStation();
        const std::vector<BillKey> bills = waitingBills(station, QString(), -1);
        if (bills.empty())
            return total;
        db::Database server = openServer(serverFolder);
        std::optional<db::Database> backup;
        if (QFileInfo::exists(programFolder() + QStringLiteral("/Misb")))
            backup = db::Database::open(programFolder() + QStringLiteral("/Misb"));
        for (size_t from = 0; from < bills.size(); from += BillsPerClosingRound) {
            const std::vector<BillKey> chunk(bills.begin() + std::ptrdiff_t(from),
                                             bills.begin() + std::ptrdiff_t(std::min(bills.size(), from + BillsPerClosingRound)));
            TransferReport round;
            std::vector<Refusal> refusals;
            try {
                db::Transaction t(server, db::TransactionLocks::OwnFile);
                copyBills(server, station.path(), chunk, round, refusals);
                t.commit();
            } catch (const db::Error &e) {
                round = failed(e);
            }
            logRefusals(station, refusals);
            merge(total, round);
            if (round.failure || round.serverBusy)
                break;
            if (round.held.bills.empty())
                continue;
            passStep(hook, CommitStep::BillCopied);
            {
                db::Transaction t(station);
                noteOnStation(station, round.held);
                t.commit();
            }
            passStep(hook, CommitStep::BillMarked);
            if (backup) {
                db::Transaction t(*backup);
                noteInBackup(*backup, round.held);
                t.commit();
            }
        }
    } catch (const db::Error &e) {
        if (e.number() == db::jet::RecordLocked)
            total.serverBusy = true;
        else if (!total.failure)
            total.failure = e;
    }
    return total;
}

} // namespace till
