// The daily posting of a busy day: 20 000 bills of 5 lines (100 000 lines) from five tills, sold
// from the shop floor and two warehouses, packs of six among the goods, every payment kind, a tenth
// pre-settled, member-unit bills; 1 500 stock goods with limits. The path is the posting's steps on
// the main database (stock, stock status, statistics, accounts, discounts, date, purge) in their
// one transaction.
//
// The floor is one hand-written set of SQLite statements doing the same work on a copy of the same
// rows in the same run: per warehouse the day's quantities summed into a keyed temporary table,
// the missing stock rows listed and the stock rows moved; the lines marked; the stock totals and
// the status in two updates; the takings and costs grouped; the accounts charged; the discounted
// bills rebuilt; the date advanced and the old rows purged.
#include "bench/cashier/FloorRatio.h"
#include "bench/cashier/RawSqlite.h"
#include "bench/support/LaidOutShop.h"
#include "management/storeops/batch/DailyPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

// Bills and lines carry this date, and the floor binds it as ?2. The posting's purge cutoffs and
// next date are literals worked out from it.
constexpr const char *Day = "2003-05-20";
constexpr const char *Branch = "0001";
constexpr int Tills = 5;
constexpr int BillsPerTill = 4000;
constexpr int LinesPerBill = 5;
// Goods 0…1499 keep stock. Goods 1500…1999 are packs of six of stock goods 0…499: goods 1503
// counts as 6 of stock code 000003.
constexpr int StockGoods = 1500;
constexpr int Packs = 500;

QString code(int g) { return QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0')); }

void fillTheServer(const QString &file)
{
    db::Database mis = db::Database::open(file);
    db::Transaction t(mis);
    for (int g = 0; g < StockGoods + Packs; ++g) {
        // Stock counting is off for every goods with g % 50 == 0 (0, 50, …, 1550), so their lines
        // move no stock.
        const bool pack = g >= StockGoods;
        mis.execute(QStringLiteral("insert into 商品信息 (编码,品名,品种类别,库存编码,折合数量,成本,单价1,库存统计) values (?,?,?,?,?,2,3,?)"),
                    {code(g), QStringLiteral("商品%1").arg(g), QString::number(10 + g % 20), code(pack ? g - StockGoods : g),
                     pack ? 6.0 : 1.0, g % 50 != 0});
    }
    for (const char *w : {"01", "02"})
        mis.execute(QStringLiteral("insert into 仓库信息 (编码,仓库名称) values (?,?)"), {w, QStringLiteral("仓库") + QString::fromLatin1(w)});
    for (int g = 0; g < StockGoods; ++g) {
        // Each stock goods has 500 units in each of 00, 01 and 02, except goods 7, which has no
        // row in 02. That leaves the missing-stock step a row to find.
        for (const char *w : {"00", "01", "02"})
            if (!(g == 7 && qstrcmp(w, "02") == 0)) // one stock row missing
                mis.execute(QStringLiteral("insert into 库存信息 (编码,仓库,库存量,品种类别) values (?,?,500,?)"),
                            {code(g), w, QString::number(10 + g % 20)});
        // The limits are 800 and 100, and the quantity starts at 0 until the posting totals the
        // warehouses.
        mis.execute(QStringLiteral("insert into 库存管理 (编码,品种类别,最高库存量,最低库存量,库存量) values (?,?,800,100,0)"),
                    {code(g), QString::number(10 + g % 20)});
    }
    // Twenty accounts, numbered 000000…000019.
    for (int a = 0; a < 20; ++a)
        mis.execute(QStringLiteral("insert into 客户帐卡 (外码,帐号,客户名称,挂帐限额,挂帐金额) values ('A',?,'单位',100000,0)"),
                    {QStringLiteral("%1").arg(a, 6, 10, QLatin1Char('0'))});
    const char *warehouses[] = {"00", "00", "00", "01", "02"};
    for (int till = 1; till <= Tills; ++till)
        for (int bill = 1; bill <= BillsPerTill; ++bill) {
            const QString site = QStringLiteral("%1").arg(till, 2, 10, QLatin1Char('0'));
            const QString number = QStringLiteral("%1").arg(bill, 4, 10, QLatin1Char('0'));
            // kind runs 1…6 and sets payment 01…06 and category 1…6. Kind-6 bills name member unit
            // bill % 21: bill 5 gives 000005. Every 7th bill is a card bill, every 3rd has a
            // discount of 2, kind 2 has a share of 2, and every 10th is pre-settled.
            const int kind = 1 + bill % 6;
            const bool presettled = bill % 10 == 0;
            mis.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,合计,折扣,实收,分担金额,"
                                       "结算方式,统计类别,操作员,帐单预结) values (?,?,'10:00',?,?,?,?,52,?,50,?,?,?,'1002',?)"),
                        {QString::fromLatin1(Branch), QString::fromLatin1(Day), site, number,
                         kind == 6 ? QStringLiteral("%1").arg(bill % 21, 6, 10, QLatin1Char('0')) : QString(), bill % 7 == 0,
                         bill % 3 == 0 ? 2 : 0, kind == 2 ? 2 : 0, QStringLiteral("0%1").arg(kind), QString::number(kind),
                         presettled});
            for (int line = 0; line < LinesPerBill; ++line) {
                const int g = (bill * 7 + line * 13 + till) % (StockGoods + Packs);
                mis.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,数量,小计,成本小计,库存统计,"
                                           "帐单预结,仓库编码) values (?,?,'10:00',?,?,?,1,10,2,?,?,?)"),
                            {QString::fromLatin1(Branch), QString::fromLatin1(Day), site, number, code(g), g % 50 != 0, presettled,
                             QString::fromLatin1(warehouses[line])});
            }
        }
    mis.execute(QStringLiteral("update 收银日期信息 set 记帐日期='2003-05-21'"));
    t.commit();
}

// The posting's work in raw SQLite on one connection, in one transaction.
class RawPosting {
public:
    explicit RawPosting(const QString &file) : raw_(file) {}

    void run()
    {
        // Every step below runs in this one write transaction, which is committed at the end of
        // run.
        raw_.exec("begin immediate");
        // Keyed on stock code, so the stock update finds each code's sum by the key.
        raw_.exec("create temp table if not exists sold (库存编码 text primary key, 数量小计 real)");
        for (const char *w : {"00", "01", "02"}) {
            raw_.exec("delete from sold");
            // For this warehouse, sums the unposted, stock-counted quantities × 折合数量 per stock
            // code. Two lines of goods 1503 add 12 to 000003.
            step("insert into sold select g.库存编码,sum(l.数量*g.折合数量) from 帐单库 l join 商品信息 g on g.编码=l.编码 "
                 "where l.仓库编码=?1 and l.记帐日期=?2 and l.库存记帐=0 and l.库存统计=1 group by g.库存编码",
                 w);
            // Lists the sold stock codes that have no stock row in this warehouse. The rows are
            // stepped and dropped.
            step("select 库存编码 from sold where 库存编码 not in (select 编码 from 库存信息 where 仓库=?1) order by 库存编码", w);
            // Only codes present in sold are touched, and the result is rounded to 3 decimals.
            step("update 库存信息 set 库存量=round(库存量-(select 数量小计 from sold where 库存编码=库存信息.编码),3) "
                 "where 仓库=?1 and 编码 in (select 库存编码 from sold)",
                 w);
        }
        // Lines are marked only after all three warehouses. Marking earlier would hide 01's and
        // 02's lines from their sums.
        step("update 帐单库 set 库存记帐=1 where 记帐日期=?2 and 库存记帐=0");
        // The warehouse quantities are totalled into 库存管理, for goods that have stock rows.
        raw_.exec("update 库存管理 set 库存量=(select round(sum(库存量),3) from 库存信息 where 库存信息.编码=库存管理.编码) "
                  "where 编码 in (select 编码 from 库存信息)");
        // With limits 800/100, the advice is round(900 × 0.618 + 0.01) = 556 minus stock, floored
        // at 0. A total of 1 480 gives 超储 and an advice of 0.
        raw_.exec("update 库存管理 set 库存状态=case when 最高库存量<库存量 then '超储' when 最低库存量>库存量 then '需购' else '' end,"
                  "建议购货=max(0,round(round((最高库存量+最低库存量)*0.618+0.01)-库存量))");
        // The takings are grouped and stepped, but nothing is kept.
        step("select 统计类别,帐单预结,sum(实收),sum(分担金额) from 帐单头库 where 分店编码=?3 and 记帐日期=?2 "
             "group by 统计类别,帐单预结");
        // Delete then insert, so reposting the day replaces its statistics row instead of adding
        // another.
        step("delete from 统计类别总表 where 分店编码=?3 and 记帐日期=?2");
        step("insert into 统计类别总表 (分店编码,记帐日期,人民币1,合计1,星期) values (?3,?2,1,1,'二')");
        step("delete from 成本统计总表 where 分店编码=?3 and 记帐日期=?2");
        // Costs per category, split into not pre-settled (成本1) and pre-settled (成本2).
        step("insert into 成本统计总表 (分店编码,记帐日期,品种类别,成本1,成本2) select ?3,?2,g.品种类别,"
             "sum(case when l.帐单预结 then 0 else l.成本小计 end),sum(case when l.帐单预结 then l.成本小计 else 0 end) "
             "from 帐单库 l join 商品信息 g on g.编码=l.编码 where l.分店编码=?3 and l.记帐日期=?2 group by g.品种类别");
        step("update 统计类别总表 set 成本1=(select sum(成本1) from 成本统计总表 where 分店编码=?3 and 记帐日期=?2),"
             "成本2=(select sum(成本2) from 成本统计总表 where 分店编码=?3 and 记帐日期=?2) where 分店编码=?3 and 记帐日期=?2");
        step("update 统计类别总表 set 毛利1=合计1-成本1,毛利2=合计2-成本2 where 分店编码=?3 and 记帐日期=?2");
        // Kind-6 takings are added to each named account. The WHERE leaves accounts with no bills
        // alone, instead of setting them to null.
        step("update 客户帐卡 set 挂帐金额=挂帐金额+(select sum(实收) from 帐单头库 where 统计类别='6' and 分店编码=?3 and "
             "记帐日期=?2 and 会员单位=客户帐卡.帐号) where 帐号 in (select 会员单位 from 帐单头库 where 统计类别='6' and "
             "分店编码=?3 and 记帐日期=?2)");
        step("delete from 优惠信息 where 记帐日期=?2");
        // Rebuilds the discounted bills of the day. The card number is filled only on card bills.
        step("insert into 优惠信息 (卡号,记帐日期,记帐时间,POS_ID,序号,应收金额,实收金额,优惠金额,操作员,一卡通) select "
             "iif(一卡通,会员单位,null),记帐日期,记帐时间,POS_ID,序号,合计,实收,折扣,操作员,一卡通 from 帐单头库 "
             "where 记帐日期=?2 and 折扣>0");
        raw_.exec("update 系统参数信息 set 参数内容='2003-05-21' where 参数编码='XTDATE'");
        // Purges older rows, using fixed cutoffs written relative to Day.
        for (const char *purge : {"delete from 操作日志 where 操作日期<'2003-02-20'", "delete from 一卡通充值信息 where 记帐日期<'2002-05-21'",
                                  "delete from 一卡通购物信息 where 记帐日期<'2002-05-21'", "delete from 帐单库 where 记帐日期<'2003-02-20'",
                                  "delete from 帐单头库 where 记帐日期<'2003-02-20' and 统计类别<>'6'",
                                  "delete from 统计类别总表 where 记帐日期<'2001-05-21'", "delete from 成本统计总表 where 记帐日期<'2001-05-21'",
                                  "delete from 出库单表头 where 记帐日期<'2002-05-21'", "delete from 出库单明细 where 记帐日期<'2002-05-21'",
                                  "delete from 入库单表头 where 记帐日期<'2002-05-21'", "delete from 入库单明细 where 记帐日期<'2002-05-21'",
                                  "delete from 调拨单表头 where 记帐日期<'2002-05-21'", "delete from 调拨单明细 where 记帐日期<'2002-05-21'"})
            raw_.exec(purge);
        raw_.exec("commit");
    }

    int marked() { return raw_.count("select count(*) from 帐单库 where 库存记帐=1"); }

private:
    // Runs a statement with ?1 the warehouse, ?2 the day and ?3 the branch, stepping through its rows.
    void step(const char *sql, const char *warehouse = "00")
    {
        // Prepared afresh on every call. All three parameters are bound whatever the statement
        // uses, and SQLite returns SQLITE_RANGE, unchecked, for an index beyond its parameters.
        // Only column 0 of each row is read.
        sqlite3_stmt *st = raw_.prepare(sql);
        sqlite3_bind_text(st, 1, warehouse, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, Day, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, Branch, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_value(st, 0));
    }

    Raw raw_;
};

int markedLines(const QString &file)
{
    db::Database mis = db::Database::open(file);
    return int(mis.scalar(QStringLiteral("select count(*) from 帐单库 where 库存记帐=True")).toInt());
}

void PostADayOf100000Lines(benchmark::State &state)
{
    const LaidOutShop shop(QString::fromLatin1(Day));
    const QString day = shop.dir.filePath(QStringLiteral("day"));
    const QString path = shop.mis, floor = shop.dir.filePath(QStringLiteral("floor"));
    // The filled day is built once. Each iteration copies it over both path and floor, so both
    // runs start from the same unposted day.
    db::copyDatabase(path, day);
    fillTheServer(day);

    storeops::PostingRun run;
    run.date = QString::fromLatin1(Day);
    run.branch = QString::fromLatin1(Branch);
    run.dataFolder = shop.folders.data;
    run.programFolder = shop.folders.backOffice;
    std::vector<double> model, raw;
    for (auto _ : state) {
        db::copyDatabase(day, path);
        db::copyDatabase(day, floor);
        QElapsedTimer clock;
        clock.start();
        {
            // The scope closes the database before the clock is read, so the close counts in the
            // exchange's time.
            db::Database mis = db::Database::open(path);
            const storeops::PostingReport report = storeops::postSales(mis, run);
            if (report.outcome != storeops::PostingReport::Outcome::Posted) {
                state.SkipWithError(report.error ? qPrintable(report.error->detail()) : "the day was not posted");
                return;
            }
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        model.push_back(ms);

        clock.restart();
        {
            // Destroyed before the clock is read, so the floor's close is timed too.
            RawPosting posting(floor);
            posting.run();
        }
        raw.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    constexpr int Lines = Tills * BillsPerTill * LinesPerBill;
    // Checked after the last iteration: both files must have every one of the 100 000 lines
    // marked.
    if (markedLines(path) != Lines || markedLines(floor) != Lines)
        state.SkipWithError("not every line of the day was posted");
    reportAgainstFloor(state, "posting", model, raw);
}

} // namespace

BENCHMARK(PostADayOf100000Lines)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
