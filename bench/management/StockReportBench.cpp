// The stock queries on 20 000 goods and a year of 1 000 000 bill lines and 1 000 000 stock moves:
// movement detail, stock summary, shortage and alarm, slow sellers, each from the criteria form's
// OK (the shortage: through its 报表预览) to the last row in the report control, against the floor
// of the same rows read by raw sqlite3 in the same run; and a 200-line stock bill from the click on
// 打印 to its print preview on screen, against the floor of its lines read by sqlite3.
#include "bench/management/ReportRun.h"
#include "bench/support/PathAndFloor.h"
#include "bench/support/QuietResponder.h"
#include "management/records/Globals.h"
#include "management/reports/QueryForms.h"
#include "management/stock/Kcbjcx.h"
#include "management/stock/Kchzcx.h"
#include "management/stock/Kcqhcx.h"
#include "management/stock/Rkmxcx.h"
#include "management/stock/Tzrkd.h"
#include "management/stock/Zxspcx.h"
#include "platform/com/ControlHost.h"
#include "platform/db/Database.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>

namespace {

// These are the data sizes the shop is built with. BillOfLines is the row count the preview floor
// must read.
constexpr int Goods = 20000;
constexpr int BillLines = 1000000;
constexpr int StockMoves = 1000000;
constexpr int BillOfLines = 200;

void exec(db::Database &db, const char *sql) { db.execute(QString::fromUtf8(sql)); }

// One shop serves all the reports, built once through shop() below.
struct Shop : bench_reports::ReportShop {
    Shop() : ReportShop(QStringLiteral("2003-12-31"))
    {
        // A year of data written by statements that make their rows themselves: the goods (every tenth
        // a whole package of the one before), their stock in three warehouses and limits, the bill
        // lines and the stock moves.
        db::Database db = db::Database::open(mis);
        db::Transaction transaction(db);
        exec(db, "insert into 收发类别 (编码,类别名称,收发标志) values ('01','采购入库','S')");
        // The recursive CTE counts i from 0 to 19999. When i % 10 = 9, the goods is kept under i -
        // 1 with 折合数量 12, so 000009 is a package of 000008. 品种类别 runs from '01' to '10'.
        exec(db, "with recursive n(i) as (select 0 union all select i + 1 from n where i < 19999) "
                 "insert into 商品信息 (编码,条码,品名,品名2,规格,单位,品种类别,供应商,库存编码,折合数量,成本,单价1,库存统计) "
                 "select printf('%06d', i), printf('69%011d', i), '商品' || i, '商品全名' || i, '500g', '袋', "
                 "printf('%02d', i % 10 + 1), '0001', printf('%06d', case when i % 10 = 9 then i - 1 else i end), "
                 "case when i % 10 = 9 then 12 else 1 end, 2.5, 3.5, 1 from n");
        // Only goods kept under themselves get stock: 18 000 goods in three warehouses, 54 000
        // rows. Each quantity is code % 50, so 000123 holds 23.
        exec(db, "insert into 库存信息 (编码,仓库,品种类别,库存量) select 编码, w.c, 品种类别, (cast(编码 as integer) % 50) "
                 "from 商品信息, (select '00' as c union all select '01' union all select '02') w where 编码 = 库存编码");
        // The limits are 40 and 10. For example, quantity 7 gives '需购' and 建议购货 43; quantity 10
        // gives an empty status but 40; quantity 45 gives '超储' and 0.
        exec(db, "insert into 库存管理 (编码,品种类别,最高库存量,最低库存量,库存量,库存状态,建议购货) "
                 "select 编码, 品种类别, 40, 10, cast(编码 as integer) % 50, case when cast(编码 as integer) % 50 < 10 then '需购' "
                 "when cast(编码 as integer) % 50 > 40 then '超储' else '' end, case when cast(编码 as integer) % 50 <= 10 then 50 - cast(编码 as integer) % 50 else 0 end "
                 "from 商品信息 where 编码 = 库存编码");
        // The dates cycle through 365 days from 2003-01-01, quantities run 1 to 3, and 帐单预结 is 0
        // on every line, so the slow-sellers query counts all of them.
        exec(db, "with recursive n(i) as (select 0 union all select i + 1 from n where i < 999999) "
                 "insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,数量,小计,成本小计,帐单预结) "
                 "select '0001', date('2003-01-01', '+' || (i % 365) || ' days'), '10:00', '01', printf('%04d', i / 3650), "
                 "printf('%06d', (i * 7919) % 20000), 2.5, 3.5, 1 + i % 3, 3.5 * (1 + i % 3), 2.5 * (1 + i % 3), 0 from n");
        // Half the moves stock-in, three tenths stock-out, two tenths transfers.
        exec(db, "with recursive n(i) as (select 0 union all select i + 1 from n where i < 499999) "
                 "insert into 入库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,采购员,仓库) "
                 "select date('2003-01-01', '+' || (i % 365) || ' days'), i / 365 % 100 + 1, '0001', "
                 "printf('%06d', (i * 7919) % 20000), 2, 1 + i % 5, 2 * (1 + i % 5), '', "
                 "case when i % 2 = 0 then '1001' else '' end, '01', '张三', '0' || (i % 3) from n");
        // 300 000 stock-out lines, all posted, from warehouse '00'.
        exec(db, "with recursive n(i) as (select 0 union all select i + 1 from n where i < 299999) "
                 "insert into 出库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,仓库) "
                 "select date('2003-01-01', '+' || (i % 365) || ' days'), i / 365 % 100 + 1, '0002', "
                 "printf('%06d', (i * 104729) % 20000), 2, 1, 2, '', '1001', '11', '00' from n");
        // 200 000 transfers from '01' to '00'. With the stock-in and stock-out lines, these make
        // the 1 000 000 moves.
        exec(db, "with recursive n(i) as (select 0 union all select i + 1 from n where i < 199999) "
                 "insert into 调拨单明细 (记帐日期,记帐单号,编码,单价,数量,小计,备注,记帐,收发类别,调出仓库,调入仓库) "
                 "select date('2003-01-01', '+' || (i % 365) || ' days'), i / 365 % 100 + 1, "
                 "printf('%06d', (i * 1299709) % 20000), 2, 1, 2, '', '1001', '21', '01', '00' from n");
        // The bill the print shows: the month's only stock-in bill of December, 200 lines.
        exec(db, "delete from 入库单明细 where 记帐日期 >= '2003-12-01'");
        // 200 lines of goods i * 7, each 3 at 2 with subtotal 6, so the header's 合计 is 200 × 6 =
        // 1200.
        exec(db, "with recursive n(i) as (select 0 union all select i + 1 from n where i < 199) "
                 "insert into 入库单明细 (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,采购员,仓库) "
                 "select '2003-12-20', 1, '0001', printf('%06d', i * 7), 2, 3, 6, '', '', '01', '张三', '00' from n");
        exec(db, "insert into 入库单表头 (记帐日期,记帐单号,记帐单位,采购员,验收人,制单,记帐,收发类别,仓库,合计) "
                 "values ('2003-12-20', 1, '0001', '张三', '李四', '1001', '', '01', '00', 1200)");
        transaction.commit();
        // analyze runs after the commit, so planner statistics cover all the rows. The connection
        // is then closed before the forms open their own.
        exec(db, "analyze");
        db.close();
        // The assertion ties the constants to the row counts written into the SQL above.
        static_assert(BillLines == 1000000 && StockMoves == 1000000, "the statements above write these");
        AppInfo.GoodsCodeLength = 6;
    }
};

Shop &shop()
{
    static Shop s;
    return s;
}

// The rows of a statement read by sqlite3 alone; the dates bound when given.
int rawRows(const char *sql, const char *from = nullptr, const char *to = nullptr)
{
    return bench_reports::rawRows(shop().mis, sql, QByteArray(from), QByteArray(to));
}

// A floor statement, with the dates bound to it where they are given.
struct Floor {
    const char *sql;
    const char *from = nullptr;
    const char *to = nullptr;
};

template <class Form>
void stockReport(benchmark::State &state, const char *ok, const std::function<void(QDialog &)> &criteria,
                 std::function<void(QDialog &)> drive, const Floor &floor)
{
    bench_reports::timeReport<Form>(state, shop(), ok, criteria, std::move(drive),
                                    [&floor] { return rawRows(floor.sql, floor.from, floor.to); }, 1000);
}

void MovementDetail(benchmark::State &state)
{
    // The first two weeks of March are days 59 to 72 of the year. Each of those days holds 1 370
    // stock-in lines, so the floor reads 14 × 1370 = 19 180 rows.
    stockReport<Rkmxcx>(
        state, "cmdQuery(0)",
        [](QDialog &form) {
            form.findChild<QLineEdit *>(QStringLiteral("txtRkBegin"))->setText(QStringLiteral("2003-03-01"));
            form.findChild<QLineEdit *>(QStringLiteral("txtRkEnd"))->setText(QStringLiteral("2003-03-14"));
        },
        {},
        {"select l.记帐日期, l.记帐单号, l.记帐单位, l.编码, g.品名, g.规格, g.单位, l.单价, l.数量, l.小计, l.采购员, l.备注 "
         "from 入库单明细 l left join 商品信息 g on g.编码 = l.编码 where l.记帐日期 >= ? and l.记帐日期 <= ? "
         "order by l.记帐日期, l.记帐单号, l.编码",
         "2003-03-01", "2003-03-14"});
}
BENCHMARK(MovementDetail)->Unit(benchmark::kMillisecond)->Iterations(5);

void StockSummary(benchmark::State &state)
{
    // 18 000 rows, one per stock goods. Each quantity is the sum over three warehouses, 3 × (code
    // % 50).
    stockReport<Kchzcx>(state, "cmdHjcx(0)", {}, {},
                        {"select s.编码, g.条码, g.品名2, g.规格, g.单位, s.q, g.单价1 from (select 编码, sum(库存量) q "
                         "from 库存信息 group by 编码) s left join 商品信息 g on g.编码 = s.编码 order by s.编码"});
}
BENCHMARK(StockSummary)->Unit(benchmark::kMillisecond)->Iterations(5);

void Shortage(benchmark::State &state)
{
    // The criteria form is left as it opens. The drive step clicks cmdSpxx(0) on the print dialog.
    // The floor keeps quantities of 10 or less: 000010 with 建议购货 40 is kept, 000011 is not.
    stockReport<Kcqhcx>(state, "cmdSpxx(0)", {},
                        [](QDialog &print) { print.findChild<QAbstractButton *>(QStringLiteral("cmdSpxx(0)"))->click(); },
                        {"select m.编码, g.条码, g.品名2, g.规格, g.单位, m.最高库存量 - m.库存量, m.最低库存量 - m.库存量, m.建议购货 "
                         "from 库存管理 m join 商品信息 g on g.编码 = m.编码 where m.建议购货 > 0 and m.最低库存量 >= m.库存量 "
                         "order by m.编码"});
}
BENCHMARK(Shortage)->Unit(benchmark::kMillisecond)->Iterations(5);

void Alarm(benchmark::State &state)
{
    // The status is non-empty only when the quantity is below 10 or above 40.
    stockReport<Kcbjcx>(state, "cmdQuery(0)", {}, {},
                        {"select m.编码, g.条码, g.品名2, g.单位, g.规格, m.最高库存量, m.最低库存量, m.库存量, m.库存状态 "
                         "from 库存管理 m join 商品信息 g on g.编码 = m.编码 where m.库存状态 <> '' order by m.编码"});
}
BENCHMARK(Alarm)->Unit(benchmark::kMillisecond)->Iterations(5);

void SlowSellers(benchmark::State &state)
{
    // For June, the left join keeps goods with no sales at all (s.q null) as well as those that
    // sold 10 or fewer.
    stockReport<Zxspcx>(
        state, "cmdQuery(0)",
        [](QDialog &form) {
            form.findChild<QLineEdit *>(QStringLiteral("txtBegin"))->setText(QStringLiteral("2003-06-01"));
            form.findChild<QLineEdit *>(QStringLiteral("txtEnd"))->setText(QStringLiteral("2003-06-30"));
            form.findChild<QLineEdit *>(QStringLiteral("txtSl1"))->setText(QStringLiteral("0"));
            form.findChild<QLineEdit *>(QStringLiteral("txtSl2"))->setText(QStringLiteral("10"));
        },
        {},
        {"select g.编码, g.条码, g.品名2, g.规格, g.单位, s.q, s.a from 商品信息 g left join (select 编码, sum(数量) q, "
         "sum(小计) a from 帐单库 where 记帐日期 >= ? and 记帐日期 <= ? and 帐单预结 = 0 group by 编码) s on s.编码 = g.编码 "
         "where s.q is null or s.q <= 10 order by g.编码",
         "2003-06-01", "2003-06-30"});
}
BENCHMARK(SlowSellers)->Unit(benchmark::kMillisecond)->Iterations(5);

// The preview of a 200-line bill from the click on 打印: the lines in the control and the preview's
// first page painted.
void StockBillPreview(benchmark::State &state)
{
    // Without a ready shop the benchmark returns before any timing.
    if (!shop().ready(state))
        return;
    QuietResponder quiet;
    ui::Responder *previous = ui::setResponder(&quiet);
    {
        // The braces destroy the form before the previous responder is put back.
        Tzrkd form;
        form.show();
        QAction *print = form.findChild<QAction *>(QStringLiteral("Print"));
        PathAndFloor timing;
        int floorRows = 0;
        QWidget *preview = nullptr;
        for (auto _ : state) {
            // preview is reset each iteration, so one found earlier cannot pass the check.
            preview = nullptr;
            timing.time(
                [&] {
                    print->trigger();
                    // The preview is found as the visible top-level window titled 打印预览. repaint
                    // paints it synchronously, inside the timed path.
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w->windowTitle() == QStringLiteral("打印预览"))
                            preview = w;
                    if (preview)
                        preview->repaint();
                },
                [&] {
                    floorRows = rawRows("select l.*, g.品名2, g.规格, g.单位, g.单价1 from 入库单明细 l join 商品信息 g "
                                        "on g.编码 = l.编码 where l.记帐日期 = ? and l.记帐单号 = 1",
                                        "2003-12-20", nullptr);
                });
            // A run stops on a missing preview, a floor that did not read 200 lines, or any
            // recorded failure.
            if (!preview || floorRows != BillOfLines || !quiet.failure.isEmpty()) {
                state.SkipWithError(("no preview of the bill; " + quiet.failure.toStdString()).c_str());
                break;
            }
            // Closing the preview hides it, so the next iteration's search does not find it again.
            preview->close();
        }
        timing.report(state, "preview");
        state.counters["bound_ms"] = 300;
    }
    ui::setResponder(previous);
}
BENCHMARK(StockBillPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
