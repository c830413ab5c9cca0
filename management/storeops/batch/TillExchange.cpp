#include "management/storeops/batch/TillExchange.h"

#include "management/storeops/batch/Bills.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Schema.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace storeops {
namespace {

QString serverMisOf(const ExchangeRun &run) { return run.dataFolder + QStringLiteral("/Mis"); }

// The till's Mis when its folder answers in time and holds one; nothing for a till that cannot be
// reached: a refused or dead share, or an unmounted one (an empty mount point).
std::optional<QString> reachableMis(const ExchangeTill &till, int probeMs)
{
    QString folder;
    try {
        folder = db::resolvePath(till.address.trimmed());
    } catch (const db::Error &) {
        return std::nullopt;
    }
    if (folder.isEmpty() || !db::folderReachable(folder, probeMs))
        return std::nullopt;
    const QString mis = folder + QStringLiteral("/Mis");
    if (!QFileInfo(mis).isFile())
        return std::nullopt;
    return mis;
}

// The errors of a file that went away between the probe and its use.
bool isUnreachable(const db::Error &e)
{
    return e.number() == db::jet::BadPath || e.number() == db::jet::CannotFindFile || e.number() == db::jet::FileNotFound
        || e.number() == db::jet::DiskOrNetworkError;
}

void report(const ExchangeRun &run, ExchangeStep step, const ExchangeTill &till)
{
    if (run.step)
        run.step(step, till);
}

void progress(const ExchangeRun &run, int percent)
{
    if (run.progressed)
        run.progressed(percent);
}

// What became of a till of a run.
enum class TillOutcome { Served, Unreachable, Refused };
// What each till of a run goes through.
using TillWork = std::function<TillOutcome(const ExchangeTill &, const QString &tillMis)>;

ExchangeReport forEachTill(const ExchangeRun &run, const TillWork &work)
{
    ExchangeReport result;
    std::vector<ExchangeTill> tills;
    try {
        db::Database server = db::Database::open(serverMisOf(run));
        tills = exchangeTills(server);
    } catch (const db::Error &e) {
        result.error = e;
        return result;
    }
    if (tills.empty()) {
        result.outcome = ExchangeReport::Outcome::NoTills;
        return result;
    }
    for (const ExchangeTill &till : tills) {
        if (run.serving)
            run.serving(till);
        TillOutcome outcome = TillOutcome::Unreachable;
        try {
            if (const std::optional<QString> mis = reachableMis(till, run.probeMs))
                outcome = work(till, *mis);
        } catch (const db::Error &e) {
            result.error = e;
            result.failedAt = till;
            return result;
        }
        if (outcome == TillOutcome::Served) {
            result.served.push_back(till);
        } else {
            result.missed.push_back(till);
            if (outcome == TillOutcome::Unreachable && run.unreachable)
                run.unreachable(till);
        }
    }
    result.outcome = ExchangeReport::Outcome::Done;
    return result;
}

// Reads the till's Mis on `d` as data only (its own file, or the file it attaches): Served when its
// tables hold what a till's file of this system holds, Refused (the form told) when they hold more
// (code or definitions of their own, whose expressions would run in this run's writes),
// Unreachable when it went away since the probe.
TillOutcome readTillAsData(const ExchangeRun &run, const ExchangeTill &till, db::Database &d, const QString &mis,
                           const db::Database &layout)
{
    QString refusal;
    try {
        refusal = exchange::codeInStationFile(d, mis, exchange::tillTables(), layout);
    } catch (const db::Error &e) {
        if (isUnreachable(e))
            return TillOutcome::Unreachable;
        throw;
    }
    if (refusal.isEmpty())
        return TillOutcome::Served;
    if (run.refused)
        run.refused(till, refusal);
    return TillOutcome::Refused;
}

// Opens the till's database; nothing when it went away since the probe.
std::optional<db::Database> openTill(const QString &mis)
{
    try {
        return db::Database::open(mis);
    } catch (const db::Error &e) {
        if (isUnreachable(e))
            return std::nullopt;
        throw;
    }
}

// The server's copy of a till's settled bills of the day: the branch, the till's code and the date
// are bound; Yes/No and amount columns that a till left empty arrive as False and 0, so that no bill
// drops out of both the settled and the pre-settled totals.
const char *const CopyHeaders =
    "insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,优惠级别,合计,折扣,实收,分担金额,"
    "营业外收入,结算方式,统计类别,操作员,帐单预结) select ?,记帐日期,记帐时间,?,序号,会员单位,coalesce(一卡通,False),"
    "优惠级别,coalesce(合计,0),coalesce(折扣,0),coalesce(实收,0),coalesce(分担金额,0),coalesce(营业外收入,0),结算方式,"
    "统计类别,操作员,coalesce(帐单预结,False) from 帐单头库%1 where 结帐=True and 记帐日期=?";
const char *const CopyLines =
    "insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,"
    "销售类别,操作员,库存统计,库存记帐,帐单预结,仓库编码) select ?,记帐日期,记帐时间,?,序号,编码,coalesce(成本,0),"
    "coalesce(单价,0),coalesce(优惠价,0),coalesce(数量,0),coalesce(小计,0),coalesce(优惠小计,0),coalesce(成本小计,0),"
    "销售类别,操作员,coalesce(库存统计,False),False,coalesce(帐单预结,False),仓库编码 from 帐单库%1 where 记帐日期=? "
    "and 结帐=True";

// The marks of a server bill that the back office may change after the bill came up: pre-settled
// or not, and the payment kind that settling a charged bill turns into cash.
struct BillMarks {
    bool presettled = false;
    QString category;
};

const QString TillDayWhere = QStringLiteral(" where 分店编码=? and 记帐日期=? and POS_ID=?");

// The marks of the server's bills of one till-day, by bill number.
QHash<QString, BillMarks> billMarks(db::Database &server, const db::Params &tillDay)
{
    QHash<QString, BillMarks> marks;
    for (db::Recordset rs = server.openRecordset(QStringLiteral("select 序号,帐单预结,统计类别 from 帐单头库") + TillDayWhere, tillDay,
                                                 db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        marks.insert(rs.value(0).toString(), {rs.value(1).toBool(), rs.value(2).toString()});
    return marks;
}

// Puts back what the server had marked on the bills it held before they came again from the till:
// a second receive undoes no pre-settlement and brings no settled bill back as charged.
void keepServerMarks(db::Database &server, const BillKey &tillDay, const QHash<QString, BillMarks> &held)
{
    const QHash<QString, BillMarks> copied = billMarks(server, {tillDay.branch, tillDay.date, tillDay.till});
    for (auto it = copied.cbegin(); it != copied.cend(); ++it) {
        const auto before = held.constFind(it.key());
        if (before == held.cend())
            continue; // a new bill
        BillKey bill = tillDay;
        bill.number = it.key();
        if (before->category != it->category) {
            db::Params params{before->category};
            const QString where = billKeyWhere(bill, params);
            server.execute(QStringLiteral("update 帐单头库 set 统计类别=?") + where, params);
        }
        if (before->presettled != it->presettled)
            setPresettled(server, bill, before->presettled);
    }
}

// The numbers of the till's settled bills of the day (headers and lines), read from the till's
// file `from` (an in clause) on the server's connection.
QSet<QString> settledBills(db::Database &server, const QString &from, const QString &date)
{
    QSet<QString> numbers;
    for (const char *table : {"帐单头库", "帐单库"})
        for (db::Recordset rs = server.openRecordset(QStringLiteral("select distinct 序号 from %1").arg(QString::fromUtf8(table)) + from
                                                         + QStringLiteral(" where 结帐=True and 记帐日期=?"),
                                                     {date}, db::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext())
            numbers.insert(rs.value(0).toString());
    return numbers;
}

// Marks the bills `numbers` of the day sent (结转) at the till and deletes the log rows the server
// took, in one transaction of the till's file on a connection of its own, which reads the till as
// data only. Bills the till settled after the copy keep their mark for the next receive or the
// till's own transfer.
TillOutcome markSent(const ExchangeRun &run, const ExchangeTill &till, const QString &mis, const db::Database &layout,
                     const QSet<QString> &numbers, const exchange::LogBatch &log)
{
    std::optional<db::Database> station = openTill(mis);
    if (!station)
        return TillOutcome::Unreachable;
    if (const TillOutcome read = readTillAsData(run, till, *station, mis, layout); read != TillOutcome::Served)
        return read;
    db::Transaction t(*station);
    for (const QString &number : numbers)
        exchange::markTransferred(*station, run.businessDate, number);
    exchange::forgetLog(*station, log);
    t.commit();
    return TillOutcome::Served;
}

} // namespace

std::vector<ExchangeTill> exchangeTills(db::Database &server)
{
    std::vector<ExchangeTill> tills;
    for (db::Recordset rs = server.openRecordset(
             QStringLiteral("select 编码,站点名称,网络地址 from 网络站点 where 启用 = True and 收银 = True"), {},
             db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        tills.push_back({rs.value(QStringLiteral("编码")).toString(), rs.value(QStringLiteral("站点名称")).toString(),
                         rs.value(QStringLiteral("网络地址")).toString()});
    return tills;
}

ExchangeReport sendToTills(const ExchangeRun &run)
{
    const QString serverMis = serverMisOf(run);
    const db::Database layout = schema::layoutInMemory(schema::FileKind::StationMis);
    return forEachTill(run, [&](const ExchangeTill &till, const QString &mis) {
        std::optional<db::Database> station = openTill(mis);
        if (!station)
            return TillOutcome::Unreachable;
        if (const TillOutcome read = readTillAsData(run, till, *station, mis, layout); read != TillOutcome::Served)
            return read;
        report(run, ExchangeStep::TillOpened, till);
        for (exchange::Group group : exchange::sendOrder()) {
            if (std::find(run.groups.begin(), run.groups.end(), group) == run.groups.end())
                continue;
            exchange::sendGroup(*station, serverMis, group);
            report(run, ExchangeStep::GroupSent, till);
        }
        station->close();
        report(run, ExchangeStep::TillDone, till);
        return TillOutcome::Served;
    });
}

ExchangeReport receiveFromTills(const ExchangeRun &run)
{
    const db::Database layout = schema::layoutInMemory(schema::FileKind::StationMis);
    return forEachTill(run, [&](const ExchangeTill &till, const QString &mis) {
        progress(run, 0);
        // A connection of its own per till: the till's file is attached to it only while the till
        // is served, so the till's day end can compact its file afterwards.
        db::Database server = db::Database::open(serverMisOf(run));
        if (const TillOutcome read = readTillAsData(run, till, server, mis, layout); read != TillOutcome::Served)
            return read;
        const QString from = exchange::inFile(mis);
        const db::Params copy{run.branchCode, till.code, run.businessDate};
        report(run, ExchangeStep::TillOpened, till);
        progress(run, 5);

        // The server's copy of the till-day replaced by the till's settled bills, under the write
        // lock of the server's file alone. The till's file is only read, in one snapshot: its read
        // lock, taken by the first read, lasts to the commit, so a till that sells meanwhile waits
        // for the commit, and nothing is written to the till while the server is locked.
        QSet<QString> copied;
        {
            db::Transaction t(server, db::TransactionLocks::OwnFile);
            try {
                copied = settledBills(server, from, run.businessDate);
            } catch (const db::Error &e) {
                if (isUnreachable(e))
                    return TillOutcome::Unreachable; // the folder went away since the probe
                throw;
            }
            progress(run, 9);
            const db::Params tillDay{run.branchCode, run.businessDate, till.code};
            const QHash<QString, BillMarks> held = billMarks(server, tillDay);
            for (const char *table : {"帐单头库", "帐单库"})
                server.execute(QStringLiteral("delete from %1").arg(QString::fromUtf8(table)) + TillDayWhere, tillDay);
            report(run, ExchangeStep::BillsDeleted, till);
            progress(run, 50);
            server.execute(QString::fromUtf8(CopyHeaders).arg(from), copy);
            server.execute(QString::fromUtf8(CopyLines).arg(from), copy);
            keepServerMarks(server, {run.branchCode, run.businessDate, till.code, {}}, held);
            report(run, ExchangeStep::BillsCopied, till);
            t.commit();
        }
        progress(run, 80);

        // The log rows go to the server under its note of them, in its own transaction: a run cut
        // before the till deletes them finds the note and copies them no second time.
        const exchange::LogBatch log = exchange::copyLog(server, mis, till.code);
        report(run, ExchangeStep::LogCopied, till);
        progress(run, 85);

        // Only the bills the server now holds are marked sent, and the log rows it took deleted, in
        // the till's own transaction. A run cut before the marks are committed copies the day again
        // the next time: the server's copy is replaced, never doubled, and no till holds a mark for
        // a bill the server lacks.
        if (!copied.isEmpty() || !log.empty()) {
            if (const TillOutcome marked = markSent(run, till, mis, layout, copied, log); marked != TillOutcome::Served)
                return marked;
        }
        exchange::closeLog(server, log);
        progress(run, 90);
        server.close();
        if (run.ticked) {
            run.ticked(1);
            run.ticked(2);
        }
        progress(run, 100);
        report(run, ExchangeStep::TillDone, till);
        return TillOutcome::Served;
    });
}

} // namespace storeops
