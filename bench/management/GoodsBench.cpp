// The goods form opened on a shop of 50 000 goods and one goods found by its barcode, against the
// floor measured in the same iterations: raw SQLite reading the list's rows in code order and
// finding the barcode. The list opens without copying the table into widgets, so the ratio stays
// small however large the table grows.
#include "bench/support/LaidOutShop.h"
#include "bench/support/PathAndFloor.h"
#include "management/records/Globals.h"
#include "management/masterdata/GoodsLookup.h"
#include "management/masterdata/Spxx.h"
#include "platform/db/Database.h"
#include "platform/db/RecordsetModel.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>


namespace {

constexpr int Goods = 50000;

QString code(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
QString barcode(int n) { return QStringLiteral("69%1").arg(n, 11, 10, QLatin1Char('0')); }

struct Shop : LaidOutShop {
    Shop()
    {
        db::Database db = db::Database::open(mis);
        db::Transaction t(db);
        for (int g = 0; g < Goods; ++g)
            db.execute(QStringLiteral("insert into 商品信息 (编码,条码,品名,品名2,品种类别,供应商,库存编码,折合数量,单价1) "
                                      "values (?,?,?,?,'01','0001',?,1,12.5)"),
                       {code(g), barcode(g), QStringLiteral("商品%1").arg(g), QStringLiteral("商品全名%1").arg(g), code(g)});
        t.commit();
        AppInfo.DataPath = folders.data;
        AppInfo.GoodsCodeLength = 6;
    }
};

// What the form's list and its look-up cost the database itself: every row of the list read in
// code order, then the barcode found.
void rawFloor(const QString &mis, const QString &wanted)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(mis.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(db, "select rowid from 商品信息 order by 编码", -1, &list, nullptr);
    std::int64_t sum = 0;
    while (sqlite3_step(list) == SQLITE_ROW)
        sum += sqlite3_column_int64(list, 0);
    sqlite3_finalize(list);
    sqlite3_stmt *find = nullptr;
    sqlite3_prepare_v2(db, "select 编码 from 商品信息 where 条码 = ?", -1, &find, nullptr);
    const QByteArray key = wanted.toUtf8();
    sqlite3_bind_text(find, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(find);
    sqlite3_finalize(find);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
}

void OpenGoodsFormAndFindByBarcode(benchmark::State &state)
{
    static Shop shop;
    const QString &mis = shop.mis;
    PathAndFloor timing;
    int n = 0;
    for (auto _ : state) {
        const QString wanted = barcode((n++ * 7919) % Goods);
        timing.time(
            [&] {
                Spxx form;
                auto *list = form.findChild<db::RecordsetModel *>(QStringLiteral("datSpxx"));
                if (!FindGoods(*list->recordset(), wanted, AppInfo.GoodsCodeLength))
                    state.SkipWithError("barcode not found");
                benchmark::DoNotOptimize(list->currentRow());
            },
            [&] { rawFloor(mis, wanted); });
    }
    timing.report(state, "form");
}

} // namespace

BENCHMARK(OpenGoodsFormAndFindByBarcode)->Unit(benchmark::kMillisecond)->Iterations(10);
