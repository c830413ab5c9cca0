#include "management/storeops/batch/TillExchange.h"

#include "management/storeops/batch/Bills.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Schema.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace storeops {
namespace {

QString serverMisOf(const ExchangeRun &run) { return run.dataFolder + QStringLiteral("/Mis"); }

// The till's Mis, resolved for the run, when its folder answers in time and something stands under
// the name; nothing for a till that cannot be reached: a refused or dead share, or an unmounted one
// (an empty mount point).
std::optional<db::ForeignFile> reachableMis(const ExchangeTill &till, int probeMs)
{
    QString folder;
    try {
        folder = db::resolvePath(till.address.trimmed());
    } catch (const db::Error &) {
        return std::nullopt;
    }
    if (folder.isEmpty() || !db::folderReachable(folder, probeMs))
        return std::nullopt;
    try {
        return db::ForeignFile::resolve(folder + QStringLiteral("/Mis"));
    } catch (const db::Error &) {
        return std::nullopt; // the folder cannot be opened, or holds no Mis
    }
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

// Thrown by a till's work: the till is passed over, unreachable or for a reason, and the run goes
// on with the next.
struct TillGone {};
struct PassOver {
    TillRefusal why;
    QString reason;
};
// Thrown when the server's own Mis fails: the run stops.
struct ServerFailed {
    db::Error error;
};

// The identity of the file a path names, whatever link reaches it.
std::optional<db::FileIdentity> fileId(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return db::FileIdentity{st.st_dev, st.st_ino};
}

// The file a till's resolved Mis is: the one resolved, or what a link there names (only to tell
// whose file it is; the layer refuses the link itself).
std::optional<db::FileIdentity> fileId(const db::ForeignFile &mis)
{
    return mis.isLink() ? fileId(mis.path()) : std::optional<db::FileIdentity>(mis.identity());
}

// What a till's work goes through, with the till's Mis as resolved for the run.
using TillWork = std::function<void(const ExchangeTill &, const db::ForeignFile &tillMis)>;

// Which way the rows go: down to the tills, or up from them.
enum class Direction { Send, Receive };

// The name SQLite's own text gives after `lead`: a table ("no such table: file1.操作日志") or the
// column of a width check ("CHECK constraint failed: width_摘要"); whether it is named through the
// name its file was attached under.
struct NamedInText {
    QString name;
    bool attached = false;
};
NamedInText namedIn(const QString &text, const QString &lead)
{
    const qsizetype at = text.indexOf(lead);
    if (at < 0)
        return {};
    const QString named = text.mid(at + lead.size()).section(u' ', 0, 0);
    return {named.section(u'.', -1), named.contains(u'.')};
}

// Whether a full check of the file that `open` opens finds it damaged. A check that could not be
// made (a lock waited for in vain, the file gone or refused meanwhile) finds nothing.
bool checkFindsDamage(const std::function<db::Database()> &open)
{
    try {
        db::Database d = open();
        return d.scalar(QStringLiteral("pragma integrity_check(1)")).toString() != QLatin1String("ok");
    } catch (const db::Error &e) {
        return e.number() == db::jet::Corrupt || e.number() == db::jet::UnrecognizedFormat;
    }
}

// Which file holds the damaged page a statement of the run met: SQLite does not say which of the
// files it read. An operator told the server's file is damaged restores it from its backup and
// loses what came since, so the server's file is named only when a check of it finds the damage;
// otherwise the till's when a check of it does, and both when neither check finds it. The checks
// are full ones, as the quick check passes over an index that misses a row or keeps one that is
// gone; that of the server's big file costs its time only after such a failure.
QString damagedFile(const db::ForeignFile &mis, const QString &serverMis, const QString &till, const QString &server)
{
    if (checkFindsDamage([&] { return db::Database::open(serverMis, db::OpenMode::ReadOnly); }))
        return server + QStringLiteral("已损坏");
    if (checkFindsDamage([&] { return db::Database::openForeign(mis, db::OpenMode::ReadOnly); }))
        return till + QStringLiteral("已损坏");
    return till + QStringLiteral("或") + server + QStringLiteral("中遇到损坏，两个数据库的检查都没有找到损坏之处");
}

// A failure met while a till was served, in the operator's words and with its number: SQLite's own
// text names the till's file by the name the run attached it under, or names no file at all. The
// run names the till's files by the in clauses of the server's connection when it receives, and the
// server's by those of the till's connection when it sends (whose tables the run checked before).
QString tillFailure(const db::Error &e, const db::ForeignFile &mis, const QString &serverMis, Direction direction)
{
    const QString till = QStringLiteral("销售点的数据库“%1”").arg(mis.path());
    const QString server = QStringLiteral("服务器的数据库“%1”").arg(serverMis);
    QString reason;
    switch (e.number()) {
    case db::jet::TableNotFound: {
        const NamedInText table = namedIn(e.message(), QStringLiteral("no such table: "));
        if (table.name.isEmpty())
            return e.detail();
        const bool tills = table.attached == (direction == Direction::Receive);
        reason = (tills ? till : server) + QStringLiteral("中没有数据表[%1]").arg(table.name);
        break;
    }
    case db::jet::Corrupt:
        reason = damagedFile(mis, serverMis, till, server);
        break;
    case db::jet::FieldTooSmall: {
        const QString field = namedIn(e.message(), QStringLiteral("width_")).name;
        if (field.isEmpty())
            return e.detail();
        reason = direction == Direction::Receive
                     ? till + QStringLiteral("中字段[%1]的内容超出了服务器的数据库中这个字段的宽度").arg(field)
                     : QStringLiteral("服务器的数据库中字段[%1]的内容超出了%2中这个字段的宽度").arg(field, till);
        break;
    }
    default:
        return e.detail();
    }
    return db::errorDetail(e.number(), reason);
}

ExchangeReport forEachTill(const ExchangeRun &run, Direction direction, const TillWork &work)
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
    // Every till's file is resolved once, before the first is served, and reached by that
    // resolution for the whole run. A till whose Mis is the server's or another till's (a link, the
    // same folder under two addresses) would have that file's bills stored under its own code. Of
    // two tills that share a file, the one that reaches it through a link is refused; when that
    // cannot be told (a hard link, one folder under two addresses, links on both paths) both are.
    std::vector<std::optional<db::ForeignFile>> mises;
    std::vector<std::optional<db::FileIdentity>> ids;
    for (const ExchangeTill &till : tills) {
        mises.push_back(reachableMis(till, run.probeMs));
        ids.push_back(mises.back() ? fileId(*mises.back()) : std::nullopt);
    }
    const auto throughLink = [&](size_t i) { return mises[i]->throughLink(); };
    const std::optional<db::FileIdentity> serverId = fileId(serverMisOf(run));
    const auto sameFile = [&](size_t i) -> QString {
        if (!ids[i])
            return {};
        if (ids[i] == serverId)
            return QStringLiteral("与服务器的数据库是同一个文件");
        for (size_t j = 0; j < tills.size(); ++j)
            if (j != i && ids[j] == ids[i] && (throughLink(i) || !throughLink(j)))
                return QStringLiteral("与销售点【%1】的数据库是同一个文件").arg(tills[j].name);
        return {};
    };

    for (size_t i = 0; i < tills.size(); ++i) {
        const ExchangeTill &till = tills[i];
        if (run.serving)
            run.serving(till);
        std::optional<RefusedTill> refused;
        bool reached = bool(mises[i]);
        try {
            if (reached) {
                if (const QString same = sameFile(i); !same.isEmpty())
                    throw PassOver{TillRefusal::SameFile, same};
                work(till, *mises[i]);
            }
        } catch (const TillGone &) {
            reached = false;
        } catch (const PassOver &p) {
            refused = RefusedTill{till, p.why, p.reason};
        } catch (const ServerFailed &f) {
            result.error = f.error;
            result.outcome = ExchangeReport::Outcome::Failed;
            return result;
        } catch (const db::Error &e) {
            // The foreign file layer's refusals name what they found.
            if (const std::optional<db::ForeignRefusal> why = db::foreignRefusal(e))
                refused = RefusedTill{till, *why == db::ForeignRefusal::Unfinished ? TillRefusal::Unfinished : TillRefusal::NotTheFile,
                                      e.message()};
            else
                refused = RefusedTill{till, TillRefusal::Failed, tillFailure(e, *mises[i], serverMisOf(run), direction)};
        }
        if (refused) {
            result.missed.push_back(till);
            result.refused.push_back(*refused);
            if (run.refused)
                run.refused(*refused);
        } else if (!reached) {
            result.missed.push_back(till);
            if (run.unreachable)
                run.unreachable(till);
        } else {
            result.served.push_back(till);
        }
    }
    result.outcome = ExchangeReport::Outcome::Done;
    return result;
}

// An error met while a till's file is opened or checked: a file gone since the probe, or one that
// is no database of this system, is the till's; any other is passed on.
[[noreturn]] void tillFileFailed(const db::Error &e)
{
    if (isUnreachable(e))
        throw TillGone{};
    if (e.number() == db::jet::UnrecognizedFormat)
        throw PassOver{TillRefusal::Damaged, QStringLiteral("文件不是数据库")};
    if (e.number() == db::jet::Corrupt)
        throw PassOver{TillRefusal::Damaged, QStringLiteral("数据库已损坏")};
    throw e;
}

// Opens the till's database, through the layer's foreign file layer.
db::Database openTill(const db::ForeignFile &mis)
{
    try {
        return db::Database::openForeign(mis);
    } catch (const db::Error &e) {
        tillFileFailed(e);
    }
}

// The names of the columns of a till's table; refused when the till has no such table.
QStringList tillColumns(db::Database &d, const db::ForeignFile &mis, const QString &table)
{
    QStringList names;
    try {
        for (const db::ColumnInfo &c : d.columns(table, mis.path()))
            names << c.name;
    } catch (const db::Error &e) {
        if (e.number() == db::jet::TableNotFound)
            throw PassOver{TillRefusal::Damaged, QStringLiteral("缺少数据表[%1]").arg(table)};
        tillFileFailed(e);
    }
    return names;
}

// Reads the till's Mis on `d` as data only, holding `tables` to the layout of a till's file:
// refused when they hold more (code or definitions of their own, whose expressions would run in
// this run's writes). Inside a transaction that has the till's file locked, what is checked is
// what the transaction then uses.
void checkTill(db::Database &d, const db::ForeignFile &mis, const QStringList &tables, const db::Database &layout)
{
    QString code;
    try {
        code = exchange::codeInStationFile(d, mis, tables, layout);
    } catch (const db::Error &e) {
        tillFileFailed(e);
    }
    if (!code.isEmpty())
        throw PassOver{TillRefusal::OwnCode, code};
}

// A column of a copy from the till's file and where its value comes from there.
struct Copied {
    const char *to;        // the column written
    const char *from;      // the till's column read; nullptr: `otherwise` alone
    const char *otherwise; // the value where the till's is empty or the till lacks the column
                           // (nullptr: the till's value as it is, and the written column's default
                           // where the till lacks it, as in a file of an earlier layout)
};

// The statement that copies `table`'s rows from the till's file `from` (an in clause) into the
// table of the same name on this connection's file, with the columns the till's file has.
QString copySql(const char *table, std::initializer_list<Copied> columns, const QStringList &tillColumns, const QString &from,
                const QString &where)
{
    QStringList written, values;
    for (const Copied &c : columns) {
        const bool there = c.from && tillColumns.contains(QString::fromUtf8(c.from), Qt::CaseInsensitive);
        if (!there && !c.otherwise)
            continue;
        written << QString::fromUtf8(c.to);
        if (!there)
            values << QString::fromUtf8(c.otherwise);
        else if (c.otherwise)
            values << QStringLiteral("coalesce(%1,%2)").arg(QString::fromUtf8(c.from), QString::fromUtf8(c.otherwise));
        else
            values << QString::fromUtf8(c.from);
    }
    const QString name = QString::fromUtf8(table);
    return QStringLiteral("insert into %1 (%2) select %3 from %1").arg(name, written.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
        + from + where;
}

// Refused when the till's table lacks a column the run reads by name.
void requireColumns(const QString &table, const QStringList &have, std::initializer_list<const char *> needed)
{
    for (const char *column : needed)
        if (!have.contains(QString::fromUtf8(column), Qt::CaseInsensitive))
            throw PassOver{TillRefusal::Damaged, QStringLiteral("数据表[%1]缺少字段[%2]").arg(table, QString::fromUtf8(column))};
}

// The till's bill tables, checked as data and for the columns by which the receive picks and
// marks the bills: their columns, to copy what they have.
struct TillBills {
    QStringList headers, lines;
};

const QString Headers = QStringLiteral("帐单头库"), Lines = QStringLiteral("帐单库"), Log = QStringLiteral("操作日志");

TillBills checkTillBills(db::Database &d, const db::ForeignFile &mis, const db::Database &layout)
{
    checkTill(d, mis, {Headers, Lines}, layout);
    TillBills bills{tillColumns(d, mis, Headers), tillColumns(d, mis, Lines)};
    for (const auto &[table, columns] : {std::pair{Headers, bills.headers}, std::pair{Lines, bills.lines}})
        requireColumns(table, columns, {"记帐日期", "序号", "结帐", "结转"});
    return bills;
}

// The till's log, checked as data and for the columns the move reads.
void checkTillLog(db::Database &d, const db::ForeignFile &mis, const db::Database &layout)
{
    checkTill(d, mis, {Log}, layout);
    requireColumns(Log, tillColumns(d, mis, Log), {"操作日期", "操作时间", "POS_ID", "操作员", "摘要"});
}

// The server's copy of a till's settled bills of the day: the branch, the till's code and the date
// are bound; Yes/No and amount columns that a till left empty arrive as False and 0, so that no bill
// drops out of both the settled and the pre-settled totals.
QString copyHeadersSql(const QStringList &tillColumns, const QString &from)
{
    return copySql("帐单头库",
                   {{"分店编码", nullptr, "?"}, {"记帐日期", "记帐日期", nullptr}, {"记帐时间", "记帐时间", nullptr}, {"POS_ID", nullptr, "?"},
                    {"序号", "序号", nullptr}, {"会员单位", "会员单位", nullptr}, {"一卡通", "一卡通", "False"}, {"优惠级别", "优惠级别", nullptr},
                    {"合计", "合计", "0"}, {"折扣", "折扣", "0"}, {"实收", "实收", "0"}, {"分担金额", "分担金额", "0"},
                    {"营业外收入", "营业外收入", "0"}, {"结算方式", "结算方式", nullptr}, {"统计类别", "统计类别", nullptr},
                    {"操作员", "操作员", nullptr}, {"帐单预结", "帐单预结", "False"}},
                   tillColumns, from, QStringLiteral(" where 结帐=True and 记帐日期=?"));
}
QString copyLinesSql(const QStringList &tillColumns, const QString &from)
{
    return copySql("帐单库",
                   {{"分店编码", nullptr, "?"}, {"记帐日期", "记帐日期", nullptr}, {"记帐时间", "记帐时间", nullptr}, {"POS_ID", nullptr, "?"},
                    {"序号", "序号", nullptr}, {"编码", "编码", nullptr}, {"成本", "成本", "0"}, {"单价", "单价", "0"},
                    {"优惠价", "优惠价", "0"}, {"数量", "数量", "0"}, {"小计", "小计", "0"}, {"优惠小计", "优惠小计", "0"},
                    {"成本小计", "成本小计", "0"}, {"销售类别", "销售类别", nullptr}, {"操作员", "操作员", nullptr},
                    {"库存统计", "库存统计", "False"}, {"库存记帐", nullptr, "False"}, {"帐单预结", "帐单预结", "False"},
                    {"仓库编码", "仓库编码", nullptr}},
                   tillColumns, from, QStringLiteral(" where 记帐日期=? and 结帐=True"));
}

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
void markSent(const ExchangeRun &run, const db::ForeignFile &mis, const db::Database &layout, const QSet<QString> &numbers,
              const exchange::LogBatch &log)
{
    db::Database station = openTill(mis);
    db::Transaction t(station);
    checkTillBills(station, mis, layout);
    checkTillLog(station, mis, layout);
    for (const QString &number : numbers)
        exchange::markTransferred(station, run.businessDate, number);
    exchange::forgetLog(station, log);
    t.commit();
}

// A connection to the server's Mis of its own; the run stops when it cannot be had.
db::Database openServer(const ExchangeRun &run)
{
    try {
        return db::Database::open(serverMisOf(run));
    } catch (const db::Error &e) {
        throw ServerFailed{e};
    }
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
    return forEachTill(run, Direction::Send, [&](const ExchangeTill &till, const db::ForeignFile &mis) {
        db::Database station = openTill(mis);
        checkTill(station, mis, exchange::tillTables(), layout);
        report(run, ExchangeStep::TillOpened, till);
        // Checked again in each group's transaction, once the till's file is write-locked: what the
        // till changed since is refused before the server's file is read and anything is written.
        const exchange::TablesCheck again = [&](const QStringList &tables) {
            checkTill(station, mis, tables, layout);
            for (const QString &table : tables)
                tillColumns(station, mis, table);
        };
        for (exchange::Group group : exchange::sendOrder()) {
            if (std::find(run.groups.begin(), run.groups.end(), group) == run.groups.end())
                continue;
            exchange::sendGroup(station, serverMis, group, again);
            report(run, ExchangeStep::GroupSent, till);
        }
        station.close();
        report(run, ExchangeStep::TillDone, till);
    });
}

ExchangeReport receiveFromTills(const ExchangeRun &run)
{
    const db::Database layout = schema::layoutInMemory(schema::FileKind::StationMis);
    return forEachTill(run, Direction::Receive, [&](const ExchangeTill &till, const db::ForeignFile &mis) {
        progress(run, 0);
        // A connection of its own per till: the till's file is attached to it only while the till
        // is served, so the till's day end can compact its file afterwards.
        db::Database server = openServer(run);
        checkTill(server, mis, exchange::tillTables(), layout);
        // The till's file is attached by the check above; the in clauses name it by its resolved path.
        const QString from = exchange::inFile(mis.path());
        const db::Params copy{run.branchCode, till.code, run.businessDate};
        report(run, ExchangeStep::TillOpened, till);
        progress(run, 5);

        // The server's copy of the till-day replaced by the till's settled bills, under the write
        // lock of the server's file alone. The till's file is only read, in one snapshot: its read
        // lock, taken by the check, lasts to the commit, so a till that sells meanwhile waits for
        // the commit, what was checked is what is read, and nothing is written to the till while
        // the server is locked.
        QSet<QString> copied;
        {
            db::Transaction t(server, db::TransactionLocks::OwnFile);
            const TillBills bills = checkTillBills(server, mis, layout);
            try {
                copied = settledBills(server, from, run.businessDate);
            } catch (const db::Error &e) {
                if (isUnreachable(e))
                    throw TillGone{}; // the folder went away since the probe
                throw;
            }
            progress(run, 9);
            const db::Params tillDay{run.branchCode, run.businessDate, till.code};
            const QHash<QString, BillMarks> held = billMarks(server, tillDay);
            for (const char *table : {"帐单头库", "帐单库"})
                server.execute(QStringLiteral("delete from %1").arg(QString::fromUtf8(table)) + TillDayWhere, tillDay);
            report(run, ExchangeStep::BillsDeleted, till);
            progress(run, 50);
            server.execute(copyHeadersSql(bills.headers, from), copy);
            server.execute(copyLinesSql(bills.lines, from), copy);
            keepServerMarks(server, {run.branchCode, run.businessDate, till.code, {}}, held);
            report(run, ExchangeStep::BillsCopied, till);
            t.commit();
        }
        progress(run, 80);

        // The log rows go to the server under its note of them, in its own transaction: a run cut
        // before the till deletes them finds the note and copies them no second time. The till's
        // log is checked in that transaction, before it is read under the server's write lock.
        const exchange::LogBatch log =
            exchange::copyLog(server, mis.path(), till.code, [&](const QStringList &) { checkTillLog(server, mis, layout); });
        report(run, ExchangeStep::LogCopied, till);
        progress(run, 85);

        // Only the bills the server now holds are marked sent, and the log rows it took deleted, in
        // the till's own transaction. A run cut before the marks are committed copies the day again
        // the next time: the server's copy is replaced, never doubled, and no till holds a mark for
        // a bill the server lacks.
        if (!copied.isEmpty() || !log.empty())
            markSent(run, mis, layout, copied, log);
        exchange::closeLog(server, log);
        progress(run, 90);
        server.close();
        if (run.ticked) {
            run.ticked(1);
            run.ticked(2);
        }
        progress(run, 100);
        report(run, ExchangeStep::TillDone, till);
    });
}

} // namespace storeops
