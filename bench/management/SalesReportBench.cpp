// The sales summary and the comprehensive sales report on 100 000 bill lines of 5 000 goods: from
// the criteria form's OK to the last row in the report control (the work table filled in Query,
// the control created and handed the template and the SELECT, its worker thread done), against the
// floor of the same rows, the bill lines summed per goods with their names, read by raw sqlite3 in
// the same run.
#include "bench/management/ReportRun.h"
#include "management/reports/Xshzcx.h"
#include "management/reports/Xszhcx.h"
#include "platform/db/Database.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr int Goods = 5000;
constexpr int Lines = 100000;
constexpr int Days = 10;

QString code(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
QString day(int n) { return QStringLiteral("2003-05-%1").arg(n + 11, 2, 10, QLatin1Char('0')); }

struct Shop : bench_reports::ReportShop {
    Shop() : ReportShop(day(Days - 1))
    {
        db::Database db = db::Database::open(mis);
        db::Transaction t(db);
        for (int g = 0; g < Goods; ++g)
            db.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,规格,单位,品种类别,供应商,库存编码,成本,单价1) "
                                      "values (?,?,?,'500g','袋','01','0001',?,2.5,3.5)"),
                       {code(g), QStringLiteral("商品%1").arg(g), QStringLiteral("商品全名%1").arg(g), code(g)});
        // Ten lines a bill, a goods' quantities never summing to 0.
        for (int l = 0; l < Lines; ++l) {
            const int g = int((l * 7919LL) % Goods);
            const double quantity = 1 + l % 3;
            db.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,数量,小计,成本小计,帐单预结) "
                                      "values ('0001',?,'10:00','01',?,?,2.5,3.5,?,?,?,False)"),
                       {day(l % Days), QStringLiteral("%1").arg(l / 10 % 10000, 4, 10, QLatin1Char('0')), code(g), quantity,
                        quantity * 3.5, quantity * 2.5});
        }
        t.commit();
    }
};

Shop &shop()
{
    static Shop s;
    return s;
}

// A report over the whole range of days, its floor `floorSql` over the same days.
template <class Form>
void salesReport(benchmark::State &state, const char *floorSql)
{
    bench_reports::timeReport<Form>(
        state, shop(), "cmdQuery(0)",
        [](QDialog &form) { form.findChild<QLineEdit *>(QStringLiteral("txtBegin"))->setText(day(0)); }, {},
        [floorSql] { return bench_reports::rawRows(shop().mis, floorSql, day(0).toUtf8(), day(Days - 1).toUtf8()); }, Goods);
}

void SalesSummary(benchmark::State &state)
{
    salesReport<Xshzcx>(state, "select g.编码, g.品名2, g.规格, g.单位, s.q, s.a from (select 编码, sum(数量) q, sum(小计) a "
                               "from 帐单库 where 记帐日期 >= ? and 记帐日期 <= ? and 帐单预结 = 0 group by 编码) s "
                               "join 商品信息 g on g.编码 = s.编码 order by g.编码");
}
BENCHMARK(SalesSummary)->Unit(benchmark::kMillisecond)->Iterations(5);

void SalesComprehensive(benchmark::State &state)
{
    salesReport<Xszhcx>(state, "select g.编码, g.品名2, g.规格, g.单位, s.q, s.a, s.c, s.a - s.c, (s.a - s.c) * 100 / "
                               "(case when s.a = 0 then 1 else s.a end) from (select 编码, sum(数量) q, sum(小计) a, "
                               "sum(成本小计) c from 帐单库 where 记帐日期 >= ? and 记帐日期 <= ? and 帐单预结 = 0 group by 编码) s "
                               "join 商品信息 g on g.编码 = s.编码 order by g.编码");
}
BENCHMARK(SalesComprehensive)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
