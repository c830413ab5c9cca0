// The daily posting as batch work on a shop day: the rows of statistics, stock, stock status,
// accounts and discounts it writes, the next business date, the purge, the files it keeps; and that
// a run stopped at any step leaves the main database as it was and can simply be run again.
#include "tests/management/storeops/PostingShop.h"

#include "management/records/Globals.h"
#include "platform/db/Files.h"

#include <QDir>
#include <QFile>

#include <map>

using storeops::PostingReport;
using storeops::PostingStep;
using Rows = QList<QStringList>;

namespace {

class Posting : public PostingShop {
protected:
    PostingReport post(const std::function<void(PostingStep)> &hook = {})
    {
        storeops::PostingRun r = run();
        r.beforeStatement = hook;
        r.ticked = [this](int box) { ticks_ << box; };
        r.progressed = [this](int percent) { progress_ << percent; };
        return storeops::postDay(r);
    }
    // The steps on the main database alone, without the backup and the compaction.
    PostingReport sales(const std::function<void(PostingStep)> &hook = {})
    {
        storeops::PostingRun r = run();
        r.beforeStatement = hook;
        db::Database mis = shop_.mis();
        return storeops::postSales(mis, r);
    }
    // The main database saved aside and put back, whole.
    void save() const { db::copyDatabase(shop_.misPath(), shop_.root() + QStringLiteral("/saved")); }
    void restore() const { db::copyDatabase(shop_.root() + QStringLiteral("/saved"), shop_.misPath()); }
    void setParameter(const char *code, const char *value) const
    {
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容=? where 参数编码=?"), {value, code});
    }
    // The rows a query gives, each as one text of its fields.
    QStringList texts(const QString &sql) const
    {
        QStringList found;
        for (const QStringList &row : shop_.rows(sql))
            found << row.join(QLatin1Char(' '));
        return found;
    }

    QList<int> ticks_;
    QList<int> progress_;
};

TEST_F(Posting, PostsTheDayIntoStatisticsStockStatusAccountsAndTheNextDate)
{
    const QString data = shop_.dataFolder(), program = shop_.backOfficeFolder();
    for (const QString &folder : {data, program})
        for (const char *date : {"2003-12-25", "2003-12-26", "2003-11-09", "2003-11-08"})
            touch(folder + QStringLiteral("/Mis") + QString::fromLatin1(date));

    const PostingReport report = post();

    ASSERT_EQ(report.outcome, PostingReport::Outcome::Posted) << (report.error ? report.error->detail().toStdString() : "");
    EXPECT_EQ(report.newDate, QString::fromLatin1(NextDay));
    ASSERT_EQ(report.notices.size(), 2u);
    EXPECT_EQ(report.notices[0].title, QStringLiteral("【每日销售记帐】"));
    EXPECT_EQ(report.notices[0].text, QStringLiteral("[二号仓库]无编码为[020001]的商品的库存信息，该商品不能进行记帐！"));
    EXPECT_EQ(report.notices[1].title, QStringLiteral("会员单位记帐"));
    EXPECT_EQ(report.notices[1].text, QStringLiteral("无帐号为[999999]的会员单位编码，该销售信息不能记帐！"));

    // Income of this branch: the card bills' cash parts as cash although no cash bill is plain.
    EXPECT_EQ(shop_.rows(QStringLiteral("select * from 统计类别总表")),
              (Rows{{"0001", "2003-12-28", "24.5", "12", "80", "0", "45.5", "0", "30", "0", "0", "100", "400", "0", "580",
                     "112", "102", "62.5", "478", "49.5", "日"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select * from 成本统计总表 order by 品种类别")),
              (Rows{{"0001", "2003-12-28", "01", "70", "2.5"},
                    {"0001", "2003-12-28", "02", "30", "0"},
                    {"0001", "2003-12-28", "03", "2", "0"},
                    {"0001", "2003-12-28", "04", "0", "60"}}));
    // Stock: a pack of six takes six, every branch's unposted lines of the day leave it once.
    EXPECT_EQ(shop_.rows(QStringLiteral("select 仓库,编码,库存量 from 库存信息 order by 仓库,编码")),
              (Rows{{"00", "010001", "85"}, {"00", "020001", "26"}, {"00", "040001", "19"}, {"01", "010001", "47"},
                    {"01", "020001", "10"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 编码,库存量,库存状态,建议购货 from 库存管理 order by 编码")),
              (Rows{{"010001", "132", "超储", "0"}, {"020001", "36", "需购", "20"}, {"040001", "19", "", "169"},
                    {"050001", "7", "需购", "4"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 记帐日期,库存记帐,count(*) from 帐单库 group by 记帐日期,库存记帐")),
              (Rows{{"2003-12-27", "False", "1"}, {"2003-12-28", "True", "12"}}));
    // The day's member-unit bills of this branch, once.
    EXPECT_EQ(shop_.rows(QStringLiteral("select 帐号,挂帐金额,帐号封锁 from 客户帐卡 order by 帐号")),
              (Rows{{"000001", "200", "False"}, {"000002", "300", "True"}}));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 卡号,记帐日期,POS_ID,序号,应收金额,实收金额,优惠金额,操作员,一卡通 from 优惠信息 "
                                        "order by 记帐日期,一卡通,POS_ID,序号")),
              (Rows{{"", "2003-12-27", "01", "0001", "20", "18", "2", "", "False"},
                    {"", "2003-12-28", "01", "0001", "1000", "999", "1", "1002", "False"},
                    {"", "2003-12-28", "02", "0001", "32", "30", "2", "1002", "False"},
                    {"8800000000001", "2003-12-28", "01", "0002", "55", "45.5", "5", "1002", "True"}}));
    EXPECT_EQ(shop_.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")), QString::fromLatin1(NextDay));
    // The log: the start row of the run under the posted day; 90 days of it kept.
    EXPECT_EQ(shop_.rows(QStringLiteral("select 操作日期,POS_ID,操作员,摘要 from 操作日志 order by 操作日期")),
              (Rows{{"2003-10-15", "00", "1001", "近日志"},
                    {"2003-12-28", "00", "1001", "【每日销售记帐】开始，帐务夜审开始，记帐日期：【2003-12-28】"}}));

    // The copy of the new day beside the program; copies 4 to 50 days old gone from both folders.
    EXPECT_TRUE(report.compacted);
    EXPECT_FALSE(report.backupError);
    EXPECT_EQ(db::Database::open(program + QStringLiteral("/Mis2003-12-29"))
                  .scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'"))
                  .toString(),
              QString::fromLatin1(NextDay));
    for (const QString &folder : {data, program}) {
        QStringList copies = QDir(folder).entryList({QStringLiteral("Mis2[0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]")}, QDir::Files);
        copies.removeAll(QStringLiteral("Mis2003-12-29"));
        EXPECT_EQ(copies, (QStringList{QStringLiteral("Mis2003-11-08"), QStringLiteral("Mis2003-12-26")})) << folder.toStdString();
    }
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/MisBAK")));

    EXPECT_EQ(ticks_, (QList<int>{1, 3, 4, 5, 6, 7, 0, 8, 9, 11, 12}));
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
    EXPECT_EQ(progress_.back(), 95);
}

// A day without bills still gets its row, with the weekday, and moves the date on (over a year's end).
TEST_F(Posting, ADayWithoutBillsGetsAnEmptyRowAndTheNextDate)
{
    const struct {
        const char *day, *weekday, *next;
    } cases[] = {{"2003-05-18", "日", "2003-05-19"}, {"2003-12-31", "三", "2004-01-01"}};
    setTillDates(QStringLiteral("2004-02-01"));
    for (const auto &c : cases) {
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容=? where 参数编码='XTDATE'"), {c.day});
        AppInfo.BusinessDate = QString::fromLatin1(c.day);
        ASSERT_EQ(post().outcome, PostingReport::Outcome::Posted) << c.day;
        EXPECT_EQ(shop_.rows(QStringLiteral("select 合计1+合计2+成本1+成本2+毛利1+毛利2,星期 from 统计类别总表 where 记帐日期='%1'")
                                 .arg(QString::fromLatin1(c.day))),
                  (Rows{{"0", QString::fromUtf8(c.weekday)}}))
            << c.day;
        EXPECT_EQ(shop_.scalar(QStringLiteral("select count(*) from 成本统计总表 where 记帐日期=?"), {c.day}), QStringLiteral("0"));
        EXPECT_EQ(shop_.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")),
                  QString::fromLatin1(c.next));
    }
}

TEST_F(Posting, RefusesWhileATillHasNotEndedTheDayOrTheDateMoved)
{
    shop_.execute(QStringLiteral("update 收银日期信息 set 记帐日期='2003-12-28' where 编码='01'"));
    const QStringList before = snapshot();
    PostingReport report = post();
    EXPECT_EQ(report.outcome, PostingReport::Outcome::TillOpen);
    ASSERT_TRUE(report.openTill);
    EXPECT_EQ(report.openTill->code + report.openTill->info, QStringLiteral("01前台收银"));
    EXPECT_EQ(differences(before, snapshot()), QStringList());

    // Another station posted the day meanwhile: this one does not post it a second time.
    setTillDates(QStringLiteral("2003-12-30"));
    shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容='2003-12-29' where 参数编码='XTDATE'"));
    const QStringList moved = snapshot();
    report = post();
    EXPECT_EQ(report.outcome, PostingReport::Outcome::DateChanged);
    EXPECT_EQ(report.storedDate, QStringLiteral("2003-12-29"));
    EXPECT_EQ(differences(moved, snapshot()), QStringList());
}

// A failure at any step, also a bad retention parameter after the date moved on, undoes the whole
// run; started again, it posts exactly what a clean run posts (stock taken once).
TEST_F(Posting, AFaultAtAnyStepLeavesMisAsItWasAndTheRerunEqualsACleanRun)
{
    save();
    const QStringList original = snapshot();
    // The statements of each step in a clean run.
    std::map<PostingStep, int> statements;
    ASSERT_EQ(sales([&](PostingStep s) { ++statements[s]; }).outcome, PostingReport::Outcome::Posted);
    const QStringList clean = snapshot();
    ASSERT_EQ(statements.size(), 11u);

    // A fault at the first statement of each step, and at the last one of the steps that change
    // rows one part after another (the warehouses, the purge after the new date).
    std::vector<std::pair<PostingStep, int>> faults;
    for (const auto &[step, count] : statements)
        faults.emplace_back(step, 1);
    faults.emplace_back(PostingStep::Stock, statements[PostingStep::Stock]);
    faults.emplace_back(PostingStep::Purge, statements[PostingStep::Purge]);
    for (const auto &[step, at] : faults) {
        restore();
        int seen = 0;
        const PostingReport failed = sales([&, step = step, at = at](PostingStep s) {
            if (s == step && ++seen == at)
                throw db::Error(db::jet::DiskOrNetworkError, QStringLiteral("injected"));
        });
        ASSERT_EQ(failed.outcome, PostingReport::Outcome::Failed) << int(step) << " at " << at;
        EXPECT_EQ(failed.error->number(), db::jet::DiskOrNetworkError);
        EXPECT_EQ(differences(original, snapshot()), QStringList()) << int(step) << " at " << at;
        ASSERT_EQ(sales().outcome, PostingReport::Outcome::Posted) << int(step);
        EXPECT_EQ(differences(clean, snapshot()), QStringList()) << int(step) << " at " << at;
    }

    restore();
    shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容='半年' where 参数编码='CZKCZ'"));
    const QStringList badParameter = snapshot();
    const PostingReport failed = sales();
    ASSERT_EQ(failed.outcome, PostingReport::Outcome::Failed);
    EXPECT_EQ(failed.error->message(), QStringLiteral("系统参数[CZKCZ]的内容[半年]不是有效的保留天数"));
    EXPECT_EQ(differences(badParameter, snapshot()), QStringList());
}

TEST_F(Posting, TwoPostingsOnTwoDaysChargeEachAccountOnce)
{
    ASSERT_EQ(post().outcome, PostingReport::Outcome::Posted);
    addBill({"0001", NextDay, "01", "0001", "6", 30, 0, 0, false, "000001"});
    setTillDates(QStringLiteral("2003-12-30"));
    AppInfo.BusinessDate = QString::fromLatin1(NextDay);
    ASSERT_EQ(post().outcome, PostingReport::Outcome::Posted);
    EXPECT_EQ(shop_.rows(QStringLiteral("select 帐号,挂帐金额 from 客户帐卡 order by 帐号")),
              (Rows{{"000001", "230"}, {"000002", "300"}}));
}

// Rows older than the parameters keep are purged, counted back from the new date.
TEST_F(Posting, PurgesOldRowsByTheRetentionParameters)
{
    // The new date is 2003-12-29: ten days back is 12-19, forty 11-19, sixty 10-30.
    for (const char *date : {"2003-12-18", "2003-12-19", "2003-11-18", "2003-11-19", "2003-10-29", "2003-10-30"}) {
        shop_.addLogRow({date, "08:00:00", "00", "1001", "日志"});
        addBill({"0001", date, "01", "0001", "6", 1, 0, 0, false, "000001"});
        shop_.execute(QStringLiteral("insert into 会员签单记帐 (分店编码,记帐日期,POS_ID,序号,帐号,金额) values ('0001',?,'01','0001','000001',1)"),
                      {date});
        addBill({"0001", date, "01", "0002", "1", 1});
        addLine({"0001", date, "01", "0001", "030001", "00", 1, 1, false, false, true});
    }
    const auto dates = [this](const char *sql) { return texts(QString::fromUtf8(sql)); };
    setParameter("BLACKBOX", "5");
    setParameter("QTXSMX", "30");
    save();
    ASSERT_EQ(post().outcome, PostingReport::Outcome::Posted);
    EXPECT_EQ(dates("select distinct 操作日期 from 操作日志 where 摘要='日志' order by 1"),
              (QStringList{"2003-12-19"}));
    EXPECT_EQ(dates("select distinct 记帐日期 from 帐单库 where 记帐日期<'2003-12-27' order by 1"),
              (QStringList{"2003-11-19", "2003-12-18", "2003-12-19"}));
    EXPECT_EQ(dates("select 记帐日期,统计类别 from 帐单头库 where 记帐日期<'2003-12-27' order by 1,2"),
              (QStringList{"2003-11-19 1", "2003-11-19 6", "2003-12-18 1", "2003-12-18 6", "2003-12-19 1", "2003-12-19 6"}));
    // The charges noted for the member-unit bills go with them.
    EXPECT_EQ(dates("select 记帐日期 from 会员签单记帐 where 记帐日期<'2003-12-27' order by 1"),
              (QStringList{"2003-11-19", "2003-12-18", "2003-12-19"}));

    restore();
    setParameter("QTXSMX", "60");
    ASSERT_EQ(post().outcome, PostingReport::Outcome::Posted);
    EXPECT_EQ(dates("select distinct 记帐日期 from 帐单库 where 记帐日期<'2003-11-19' order by 1"), (QStringList{"2003-10-30", "2003-11-18"}));
    EXPECT_EQ(dates("select 记帐日期,统计类别 from 帐单头库 where 记帐日期<'2003-11-19' order by 1,2"),
              (QStringList{"2003-10-29 6", "2003-10-30 1", "2003-10-30 6", "2003-11-18 1", "2003-11-18 6"}));
    EXPECT_EQ(dates("select 记帐日期 from 会员签单记帐 where 记帐日期<'2003-11-19' order by 1"),
              (QStringList{"2003-10-29", "2003-10-30", "2003-11-18"}));
}

// Every table the purge trims goes by its own parameter, counted back from the new date 2003-12-29.
// No two parameters hold the same number of days, so a table trimmed by another's keeps a day too
// many or too few: each has a row on the last day purged and one on the cut-off, which stays.
TEST_F(Posting, EachTableIsPurgedByItsOwnRetentionParameter)
{
    struct Case {
        const char *parameter;
        const char *days;
        const char *table;
        const char *dateColumn;
        const char *purged;
        const char *kept;
    } cases[] = {
        {"BLACKBOX", "11", "操作日志", "操作日期", "2003-12-17", "2003-12-18"},
        {"CZKCZ", "12", "一卡通充值信息", "记帐日期", "2003-12-16", "2003-12-17"},
        {"CZKXFMX", "13", "一卡通购物信息", "记帐日期", "2003-12-15", "2003-12-16"},
        {"QTXSMX", "41", "帐单库", "记帐日期", "2003-11-17", "2003-11-18"},
        {"QTXSMX", "41", "帐单头库", "记帐日期", "2003-11-17", "2003-11-18"},
        {"YYSRCB", "14", "统计类别总表", "记帐日期", "2003-12-14", "2003-12-15"},
        {"YYSRCB", "14", "成本统计总表", "记帐日期", "2003-12-14", "2003-12-15"},
        {"CKDBCSJ", "15", "出库单表头", "记帐日期", "2003-12-13", "2003-12-14"},
        {"CKDBCSJ", "15", "出库单明细", "记帐日期", "2003-12-13", "2003-12-14"},
        {"RKDBCSJ", "16", "入库单表头", "记帐日期", "2003-12-12", "2003-12-13"},
        {"RKDBCSJ", "16", "入库单明细", "记帐日期", "2003-12-12", "2003-12-13"},
        {"DBDBCSJ", "17", "调拨单表头", "记帐日期", "2003-12-11", "2003-12-12"},
        {"DBDBCSJ", "17", "调拨单明细", "记帐日期", "2003-12-11", "2003-12-12"},
    };
    for (const Case &k : cases) {
        setParameter(k.parameter, k.days);
        const QString table = QString::fromUtf8(k.table);
        for (const char *date : {k.purged, k.kept}) {
            // Bills of a kind that a value of 40 days or more does not keep.
            if (table == QStringLiteral("帐单库"))
                addLine({"0001", date, "01", "0001", "030001", "00", 1, 1, false, false, true});
            else if (table == QStringLiteral("帐单头库"))
                addBill({"0001", date, "01", "0001", "1", 1});
            else
                shop_.execute(QStringLiteral("insert into %1 (%2) values (?)").arg(table, QString::fromUtf8(k.dateColumn)),
                              {date});
        }
    }
    ASSERT_EQ(post().outcome, PostingReport::Outcome::Posted);
    // The day posted and the day before it are not near any cut-off.
    for (const Case &k : cases)
        EXPECT_EQ(texts(QStringLiteral("select distinct %2 from %1 where %2<'2003-12-27' order by 1")
                            .arg(QString::fromUtf8(k.table), QString::fromUtf8(k.dateColumn))),
                  QStringList{QString::fromUtf8(k.kept)})
            << k.table << " by " << k.parameter;
}

// Linux lets a file that is open be replaced: the compaction waits for Mis to be free and otherwise
// leaves it as it is.
TEST_F(Posting, TheCompactionIsSkippedWhileAnotherConnectionHoldsMis)
{
    db::Database other = shop_.mis();
    const PostingReport report = post();
    ASSERT_EQ(report.outcome, PostingReport::Outcome::Posted);
    EXPECT_FALSE(report.compacted);
    EXPECT_EQ(other.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(other.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'")).toString(),
              QString::fromLatin1(NextDay));
    EXPECT_FALSE(QFile::exists(shop_.dataFolder() + QStringLiteral("/MisBAK")));
}

TEST(StockAdvice, StatusAndSuggestedPurchaseFromTheLimits)
{
    const struct {
        double highest, lowest, stock;
        const char *status;
        qint64 purchase;
    } cases[] = {
        {100, 20, 50, "", 24},   {100, 20, 10, "需购", 64}, {100, 20, 150, "超储", 0}, {100, 20, 100, "", 0},
        {100, 20, 20, "", 54},   {0, 0, 1, "超储", 0},      {0, 0, -5, "需购", 5},
        // Halves go to the even neighbour: 305 × 0.618 + 0.01 is 188.5, and 74 − 21.5 is 52.5.
        {300, 5, 100, "", 88},   {100, 20, 21.5, "", 52},   {100, 20, 20.5, "", 54},
    };
    for (const auto &c : cases) {
        const storeops::StockAdvice a = storeops::stockAdvice(c.highest, c.lowest, c.stock);
        EXPECT_EQ(a.status, QString::fromUtf8(c.status)) << c.highest << "/" << c.lowest << " " << c.stock;
        EXPECT_EQ(a.purchase, c.purchase) << c.highest << "/" << c.lowest << " " << c.stock;
    }
}

} // namespace
