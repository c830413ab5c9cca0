#include "management/storeops/batch/DailyPosting.h"

#include "management/storeops/batch/PostingRun_p.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/text/Number.h"
#include "shared/Dates.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cmath>

#include <unistd.h>

namespace storeops {

using db::Currency;
using db::Value;

std::optional<OpenTill> firstOpenTill(db::Database &mis, const QString &date)
{
    db::Recordset rs = mis.openRecordset(
        QStringLiteral("select 编码,站点信息 from 收银日期信息 where 记帐日期 <= ? order by 编码"), {date},
        db::RecordsetType::Snapshot);
    if (rs.eof())
        return std::nullopt;
    return OpenTill{rs.value(0).toString(), rs.value(1).toString()};
}

namespace {

// VB's "type mismatch": a date or a number of days that is none.
constexpr int TypeMismatch = 13;

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QDate dateOf(const QString &text)
{
    const QDate d = QDate::fromString(text, DateFormat);
    if (!d.isValid())
        throw db::Error(TypeMismatch, QStringLiteral("营业日期[%1]不是有效的日期").arg(text));
    return d;
}

// The weekday character of the statistics row: the last of "星期日".
QString weekdayCharacter(const QDate &date) { return helpers::WeekdayText(date).right(1); }

// ---- step 4: the work tables an earlier run may have left in the file

void dropWorkTables(Run &r)
{
    for (const QString &table : {QStringLiteral("统计1"), QStringLiteral("成本统计"), QStringLiteral("每日销售记帐")}) {
        r.before();
        if (r.mis.tableExists(table))
            r.exec(QStringLiteral("drop table ") + table);
    }
}

// ---- step 7: income per payment kind, apart for bills not pre-settled (1) and pre-settled (2)

// The six payment kinds "1" to "6" and the columns of 统计类别总表 they fill.
const char *const KindColumns[] = {"人民币", "储值卡", "充值卡", "信用卡", "支票", "会员签单"};

struct Takings {
    Currency kind[6];
    Currency total;
};

Takings takings(Run &r, bool presettled)
{
    Takings t;
    const db::Params where = {r.run.branch, r.run.date, presettled};
    r.before();
    for (db::Recordset rs = r.mis.openRecordset(
             QStringLiteral("select 统计类别,sum(实收) from 帐单头库 where 分店编码=? and 记帐日期=? and 帐单预结=? group by 统计类别"),
             where, db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext()) {
        const QString kind = rs.value(0).toString().trimmed();
        if (kind.size() == 1 && kind[0] >= QLatin1Char('1') && kind[0] <= QLatin1Char('6'))
            t.kind[kind[0].unicode() - '1'] += rs.value(1).toCurrency();
    }
    // The part of a card bill settled apart from the card is cash, also on a day without a cash bill.
    t.kind[0] += r.scalar(QStringLiteral("select sum(分担金额) from 帐单头库 where 分店编码=? and 记帐日期=? and 帐单预结=?"), where)
                     .toCurrency();
    for (const Currency &c : t.kind)
        t.total += c;
    return t;
}

void postIncome(Run &r, const Takings &plain, const Takings &presettled)
{
    r.exec(QStringLiteral("delete from 统计类别总表 where 分店编码=? and 记帐日期=?"), {r.run.branch, r.run.date});
    QStringList columns = {QStringLiteral("分店编码"), QStringLiteral("记帐日期")};
    db::Params values = {r.run.branch, r.run.date};
    for (int i = 0; i < 6; ++i) {
        columns << QString::fromUtf8(KindColumns[i]) + QLatin1Char('1') << QString::fromUtf8(KindColumns[i]) + QLatin1Char('2');
        values.push_back(plain.kind[i]);
        values.push_back(presettled.kind[i]);
    }
    columns << QStringLiteral("合计1") << QStringLiteral("合计2") << QStringLiteral("星期");
    values.push_back(plain.total);
    values.push_back(presettled.total);
    values.push_back(weekdayCharacter(r.day));
    r.exec(QStringLiteral("insert into 统计类别总表 (%1) values (%2)")
               .arg(columns.join(QLatin1Char(',')), QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
           values);
}

// ---- step 8: cost per goods category and the gross profit

void postCost(Run &r, const Takings &plain, const Takings &presettled)
{
    const db::Params key = {r.run.branch, r.run.date};
    r.exec(QStringLiteral("delete from 成本统计总表 where 分店编码=? and 记帐日期=?"), key);
    // One row for each category sold, pre-settled lines counted apart: a category with pre-settled
    // lines only gets 成本1 0.
    r.exec(QStringLiteral("insert into 成本统计总表 (分店编码,记帐日期,品种类别,成本1,成本2) "
                          "select ?,?,商品信息.品种类别,sum(iif(帐单库.帐单预结,0,帐单库.成本小计)),"
                          "sum(iif(帐单库.帐单预结,帐单库.成本小计,0)) from 帐单库,商品信息 "
                          "where 帐单库.编码=商品信息.编码 and 帐单库.分店编码=? and 帐单库.记帐日期=? "
                          "group by 商品信息.品种类别"),
           {r.run.branch, r.run.date, r.run.branch, r.run.date});
    r.progress(40);
    r.before();
    db::Recordset sums = r.mis.openRecordset(
        QStringLiteral("select sum(成本1),sum(成本2) from 成本统计总表 where 分店编码=? and 记帐日期=?"), key,
        db::RecordsetType::Snapshot);
    const Currency cost1 = sums.value(0).toCurrency(), cost2 = sums.value(1).toCurrency();
    sums.close();
    r.exec(QStringLiteral("update 统计类别总表 set 成本1=?,成本2=?,毛利1=?,毛利2=? where 分店编码=? and 记帐日期=?"),
           {cost1, cost2, plain.total - cost1, presettled.total - cost2, r.run.branch, r.run.date});
    r.progress(45);
}

// ---- step 10: the day's discounted bills, rebuilt

void rebuildDiscounts(Run &r)
{
    const db::Params day = {r.run.date};
    r.exec(QStringLiteral("delete from 优惠信息 where 记帐日期=? and 一卡通=True"), day);
    r.exec(QStringLiteral("insert into 优惠信息 (卡号,记帐日期,记帐时间,POS_ID,序号,应收金额,实收金额,优惠金额,操作员,一卡通) "
                          "select 会员单位,记帐日期,记帐时间,POS_ID,序号,合计,实收,折扣,操作员,True from 帐单头库 "
                          "where 记帐日期=? and 一卡通=True and 折扣>0"),
           day);
    r.exec(QStringLiteral("delete from 优惠信息 where 记帐日期=? and 一卡通=False"), day);
    r.exec(QStringLiteral("insert into 优惠信息 (记帐日期,记帐时间,POS_ID,序号,应收金额,实收金额,优惠金额,操作员,一卡通) "
                          "select 记帐日期,记帐时间,POS_ID,序号,合计,实收,折扣,操作员,False from 帐单头库 "
                          "where 记帐日期=? and 一卡通=False and 折扣>0"),
           day);
}

// ---- step 12: the purge of old rows by the retention parameters

// Days held by a parameter that must be a number: a text that is none, or a negative number (which
// would delete the rows just posted), stops the run before anything is deleted.
int strictDays(const QHash<QString, QString> &parameters, const QString &code)
{
    const QString text = parameters.value(code).trimmed();
    bool ok = false;
    const double days = text.toDouble(&ok);
    if (!ok || !std::isfinite(days) || days < 0 || days > 3e6)
        throw db::Error(TypeMismatch, QStringLiteral("系统参数[%1]的内容[%2]不是有效的保留天数").arg(code, text));
    // A part of a day reaches back to the whole day before it.
    return int(std::ceil(days));
}

// A parameter read by its leading number (0 when it has none).
double numberOf(const QHash<QString, QString> &parameters, const QString &code)
{
    return text::leadingNumber(parameters.value(code));
}

// Days held by a parameter read by its leading number, never fewer than `floor`.
int flooredDays(const QHash<QString, QString> &parameters, const QString &code, int floor)
{
    const double days = numberOf(parameters, code);
    return days < floor || !std::isfinite(days) ? floor : int(std::ceil(std::min(days, 3e6)));
}

void purge(Run &r)
{
    QHash<QString, QString> parameters;
    r.before();
    for (db::Recordset rs = r.mis.openRecordset(QStringLiteral("select 参数编码,参数内容 from 系统参数信息"), {},
                                                db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        parameters.insert(rs.value(0).toString().trimmed().toUpper(), rs.value(1).toString());
    const auto cutoff = [&r](int days) { return Value(r.next.addDays(-days).toString(DateFormat)); };
    // Every value is read before the first row goes.
    const int log = flooredDays(parameters, QStringLiteral("BLACKBOX"), 10);
    // Bills: kept for at least 40 days; a value of 40 or more keeps the member-unit headers too.
    const int bills = flooredDays(parameters, QStringLiteral("QTXSMX"), 40);
    const bool keepMemberBills = numberOf(parameters, QStringLiteral("QTXSMX")) >= 40;
    const int topUps = strictDays(parameters, QStringLiteral("CZKCZ"));
    const int purchases = strictDays(parameters, QStringLiteral("CZKXFMX"));
    const int statistics = strictDays(parameters, QStringLiteral("YYSRCB"));
    const int stockOut = strictDays(parameters, QStringLiteral("CKDBCSJ"));
    const int stockIn = strictDays(parameters, QStringLiteral("RKDBCSJ"));
    const int transfers = strictDays(parameters, QStringLiteral("DBDBCSJ"));

    r.exec(QStringLiteral("delete from 操作日志 where 操作日期<?"), {cutoff(log)});
    r.exec(QStringLiteral("delete from 一卡通充值信息 where 记帐日期<?"), {cutoff(topUps)});
    r.exec(QStringLiteral("delete from 一卡通购物信息 where 记帐日期<?"), {cutoff(purchases)});
    r.exec(QStringLiteral("delete from 帐单库 where 记帐日期<?"), {cutoff(bills)});
    r.exec(keepMemberBills ? QStringLiteral("delete from 帐单头库 where 记帐日期<? and 统计类别<>'6'")
                           : QStringLiteral("delete from 帐单头库 where 记帐日期<?"),
           {cutoff(bills)});
    // The charges noted for the bills that went with them (a bill kept is one still charged).
    if (!keepMemberBills)
        r.exec(QStringLiteral("delete from 会员签单记帐 where 记帐日期<?"), {cutoff(bills)});
    r.progress(70);
    const std::pair<QString, int> pairs[] = {{QStringLiteral("统计类别总表"), statistics}, {QStringLiteral("成本统计总表"), statistics},
                                             {QStringLiteral("出库单表头"), stockOut},    {QStringLiteral("出库单明细"), stockOut},
                                             {QStringLiteral("入库单表头"), stockIn},     {QStringLiteral("入库单明细"), stockIn},
                                             {QStringLiteral("调拨单表头"), transfers},   {QStringLiteral("调拨单明细"), transfers}};
    for (const auto &[table, days] : pairs)
        r.exec(QStringLiteral("delete from %1 where 记帐日期<?").arg(table), {cutoff(days)});
    r.progress(80);
}

} // namespace

// ---- the run

void Run::before()
{
    if (run.beforeStatement)
        run.beforeStatement(step);
}

int Run::exec(const QString &sql, const db::Params &params)
{
    before();
    return mis.execute(sql, params);
}

db::Value Run::scalar(const QString &sql, const db::Params &params)
{
    before();
    return mis.scalar(sql, params);
}

void Run::progress(double percent)
{
    // The bar never goes back and never passes its end, however many warehouses and goods there are.
    const int value = int(std::clamp(percent, 0.0, 100.0));
    if (value <= shown)
        return;
    shown = value;
    if (run.progressed)
        run.progressed(value);
}

void Run::tick(int box)
{
    if (run.ticked)
        run.ticked(box);
}

namespace {

// The posting's transaction; `beforeCommit` is told the new date under the write lock, just before
// the commit.
PostingReport postInTransaction(db::Database &mis, const PostingRun &posting, const std::function<void(const QString &)> &beforeCommit)
{
    Run r(mis, posting);
    try {
        r.day = dateOf(posting.date);
        r.next = r.day.addDays(1);
        db::Transaction transaction(mis);

        // Under the write lock: every till has ended the day, and no other station has posted it.
        r.step = PostingStep::Guard;
        if (std::optional<OpenTill> till = firstOpenTill(mis, posting.date)) {
            r.report.outcome = PostingReport::Outcome::TillOpen;
            r.report.openTill = till;
            return r.report;
        }
        r.before();
        const QString stored = mis.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")).toString();
        if (QDate::fromString(stored.trimmed(), QStringLiteral("yyyy-M-d")) != r.day) {
            r.report.outcome = PostingReport::Outcome::DateChanged;
            r.report.storedDate = stored;
            return r.report;
        }

        r.step = PostingStep::Log;
        r.before();
        if (posting.log)
            posting.log(mis, QStringLiteral("【每日销售记帐】开始，帐务夜审开始，记帐日期：【%1】").arg(posting.date));
        r.tick(box::LogStarted);
        r.progress(10);

        r.step = PostingStep::WorkTables;
        dropWorkTables(r);

        r.step = PostingStep::Stock;
        postStock(r);
        r.tick(box::Stock);

        r.step = PostingStep::StockStatus;
        postStockStatus(r);
        r.tick(box::StockStatus);

        r.step = PostingStep::Income;
        const Takings plain = takings(r, false);
        const Takings presettled = takings(r, true);
        postIncome(r, plain, presettled);
        r.progress(30);
        r.tick(box::Income);

        r.step = PostingStep::Cost;
        postCost(r, plain, presettled);
        r.tick(box::Cost);

        r.step = PostingStep::MemberAccounts;
        chargeMemberAccounts(r);
        r.tick(box::MemberAccounts);

        r.step = PostingStep::Discounts;
        rebuildDiscounts(r);
        r.tick(box::Discounts);

        r.step = PostingStep::NextDate;
        const QString next = r.next.toString(DateFormat);
        r.exec(QStringLiteral("update 系统参数信息 set 参数内容=? where 参数编码='XTDATE'"), {next});
        r.tick(box::NextDate);
        r.progress(60);

        r.step = PostingStep::Purge;
        purge(r);

        if (beforeCommit)
            beforeCommit(next);
        transaction.commit();
        r.tick(box::Purge);
        r.report.outcome = PostingReport::Outcome::Posted;
        r.report.newDate = next;
    } catch (const db::Error &e) {
        PostingReport failed;
        failed.outcome = PostingReport::Outcome::Failed;
        failed.error = e;
        return failed;
    }
    return r.report;
}

// The steps after the commit; `wholeCopyStays`: a copy of the day made whole by an earlier run that
// was cut off later is kept as that run made it.
void doFileSteps(const PostingRun &run, const QString &newDate, PostingReport &report, bool wholeCopyStays)
{
    const QString mis = run.dataFolder + QStringLiteral("/Mis");
    const QDate next = QDate::fromString(newDate, DateFormat);
    const auto before = [&run] {
        if (run.beforeStatement)
            run.beforeStatement(PostingStep::Files);
    };
    before();
    try {
        const QString copy = db::resolvePath(run.programFolder) + QStringLiteral("/Mis") + next.toString(DateFormat);
        // Through the engine: the copy is the file as it stood at one moment. It is written beside
        // its name and takes it only when whole (what a cut copy left there goes first).
        if (!wholeCopyStays || !QFileInfo(copy).isFile())
            db::copyDatabase(mis, copy);
        else
            for (const QString &left : db::cutCopyLeftovers(copy))
                QFile::remove(left);
    } catch (const db::Error &e) {
        report.backupError = e;
    }
    before();
    for (int days = 4; days <= 50; ++days) {
        const QString name = QStringLiteral("/Mis") + next.addDays(-days).toString(DateFormat);
        for (const QString &folder : {db::resolvePath(run.dataFolder), db::resolvePath(run.programFolder)}) {
            // The copy, the layer's lock file beside it and what a copy cut off left of it.
            QStringList files = db::cutCopyLeftovers(folder + name);
            files << folder + name << folder + name + QStringLiteral("-lock");
            for (const QString &file : std::as_const(files))
                QFile::remove(file);
        }
    }
    if (run.ticked)
        run.ticked(box::Backup);
    if (run.progressed)
        run.progressed(85);
    before();
    try {
        // Only with no other connection on the file; the original is replaced by a rename once the
        // compacted copy is whole.
        db::compactInPlace(mis, QStringLiteral("MisBAK"));
        report.compacted = true;
    } catch (const db::Error &) {
        report.compacted = false;
    }
    if (run.ticked)
        run.ticked(box::Compaction);
    if (run.progressed)
        run.progressed(95);
}

// The note beside Mis that the file steps of a posted day are still to do: the new business date,
// written durably under the posting's write lock just before its commit and removed once the file
// steps are done. A run cut off in between leaves it for the next run, which does them for that
// day; a note whose day Mis does not hold as its business date is from a run that never committed.
QString pendingFilesNote(const PostingRun &run)
{
    return db::resolvePath(run.dataFolder) + QStringLiteral("/Mis-posting");
}

void notePendingFiles(const PostingRun &run, const QString &newDate)
{
    QFile note(pendingFilesNote(run));
    errno = 0;
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate) || note.write(newDate.toLatin1()) != newDate.size() || !note.flush()
        || ::fsync(note.handle()) != 0)
        throw db::fileError(errno, QStringLiteral("无法写入“%1”").arg(note.fileName()));
}

// Does the file steps a run that was cut off after its commit left undone.
void finishCutRun(const PostingRun &run, PostingReport &report)
{
    QFile note(pendingFilesNote(run));
    if (!note.open(QIODevice::ReadOnly))
        return; // no run was cut off
    const QString newDate = QString::fromLatin1(note.read(64)).trimmed();
    note.close();
    QString stored;
    try {
        db::Database mis = db::Database::open(run.dataFolder + QStringLiteral("/Mis"));
        stored = mis.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")).toString();
    } catch (const db::Error &) {
        return; // the run itself meets Mis next and says what is wrong with it
    }
    const QDate day = QDate::fromString(newDate, DateFormat);
    if (!day.isValid() || QDate::fromString(stored.trimmed(), QStringLiteral("yyyy-M-d")) != day)
        return; // cut off before its commit: the note is written again by the run that posts the day
    doFileSteps(run, newDate, report, true);
    QFile::remove(note.fileName());
}

} // namespace

PostingReport postSales(db::Database &mis, const PostingRun &run)
{
    return postInTransaction(mis, run, {});
}

void keepFiles(const PostingRun &run, const QString &newDate, PostingReport &report)
{
    doFileSteps(run, newDate, report, false);
}

PostingReport postDay(const PostingRun &run)
{
    PostingReport cutRun;
    finishCutRun(run, cutRun);
    PostingReport report;
    bool noted = false;
    {
        db::Database mis;
        try {
            mis = db::Database::open(run.dataFolder + QStringLiteral("/Mis"));
        } catch (const db::Error &e) {
            report.error = e;
            return report;
        }
        report = postInTransaction(mis, run, [&](const QString &newDate) {
            noted = true;
            notePendingFiles(run, newDate);
        });
    }
    if (report.outcome == PostingReport::Outcome::Posted) {
        keepFiles(run, report.newDate, report);
        QFile::remove(pendingFilesNote(run));
    } else if (noted) {
        QFile::remove(pendingFilesNote(run)); // the transaction that would have posted the day was rolled back
    }
    if (!report.backupError)
        report.backupError = cutRun.backupError;
    return report;
}

} // namespace storeops
