// The database layer on the paths the forms walk: a dynaset opened on a goods table of 20 000 rows
// and walked row by row, and a find on it.
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Goods = 20000;

class Shop {
public:
    Shop()
    {
        db = db::Database::create(dir.path() + QStringLiteral("/Mis"));
        using db::ColumnType;
        db::TableDef goods;
        goods.name = QStringLiteral("商品信息");
        goods.columns = {{QStringLiteral("编码"), ColumnType::Text, 6, true, {}},
                         {QStringLiteral("条码"), ColumnType::Text, 13, false, {}},
                         {QStringLiteral("品名"), ColumnType::Text, 30, false, {}},
                         {QStringLiteral("单价1"), ColumnType::Currency, 0, false, {}},
                         {QStringLiteral("库存统计"), ColumnType::YesNo, 0, false, {}}};
        goods.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("编码")}, true, true},
                         {QStringLiteral("条码"), {QStringLiteral("条码")}, false, false}};
        db::createTable(db, goods);
        db::Transaction t = db.transaction();
        for (int i = 0; i < Goods; ++i)
            db.execute(QStringLiteral("insert into 商品信息 values (?, ?, ?, ?, True)"),
                       {db::Value(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))), db::Value(QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))),
                        db::Value(i % 7 == 0 ? QStringLiteral("花生油%1").arg(i) : QStringLiteral("商品%1").arg(i)), db::Value(1.5 + i % 100)});
        t.commit();
    }
    QTemporaryDir dir;
    db::Database db;
};

Shop &shop()
{
    static Shop s;
    return s;
}

void OpenDynasetAndWalk(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        db::Recordset rs = s.db.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
        db::Currency total;
        for (; !rs.eof(); rs.moveNext())
            total += rs[QStringLiteral("单价1")].toCurrency();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * Goods);
}
BENCHMARK(OpenDynasetAndWalk)->Unit(benchmark::kMillisecond);

void OpenDynaset(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        db::Recordset rs = s.db.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(OpenDynaset)->Unit(benchmark::kMillisecond);

void FindFirstByCode(benchmark::State &state)
{
    Shop &s = shop();
    db::Recordset rs = s.db.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
    int i = 0;
    for (auto _ : state) {
        const bool found = rs.findFirst(QStringLiteral("条码 = ?"), {db::Value(QStringLiteral("69%1").arg((i += 7919) % Goods, 11, 10, QLatin1Char('0')))});
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(FindFirstByCode)->Unit(benchmark::kMicrosecond);

void FindNextWithWildcard(benchmark::State &state)
{
    Shop &s = shop();
    db::Recordset rs = s.db.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
    for (auto _ : state) {
        rs.moveFirst();
        const bool found = rs.findNext(QStringLiteral("品名 like '*油1?'"));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(FindNextWithWildcard)->Unit(benchmark::kMillisecond);

// One statement as the forms send it, with its values: a bill line inserted and deleted again.
void ExecuteInsertAndDelete(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        s.db.execute(QStringLiteral("insert into 商品信息 (编码, 品名, 单价1, 库存统计) values (?, ?, ?, True)"),
                     {db::Value("X00001"), db::Value("临时商品"), db::Value(db::Currency::fromDouble(9.99))});
        s.db.execute(QStringLiteral("delete * from 商品信息 where 编码 = ?"), {db::Value("X00001")});
    }
}
BENCHMARK(ExecuteInsertAndDelete)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
