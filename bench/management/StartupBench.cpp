// Start-up of the back office up to its login dialog, on a shop with 20 000 goods and a year of
// bills whose last year-long report is still in Query, which start-up compacts. The floor, measured
// in the same iterations, is that compaction alone in raw SQLite: Query written into a new file that
// then replaces it.
#include "bench/support/LaidOutShop.h"
#include "bench/support/PathAndFloor.h"
#include "bench/support/QuietResponder.h"
#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/core/Startup.h"
#include "platform/db/Database.h"
#include "shared/schema/Shop.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// 365 days of 150 bills, three lines each, make 54 750 bills and 164 250 bill lines in Mis, and as
// many detail rows in Query.
constexpr int Goods = 20000;
constexpr int Days = 365;
constexpr int BillsPerDay = 150;
constexpr int LinesPerBill = 3;

// A goods code zero-padded to six digits, e.g. 42 gives "000042"; the bill lines use the same
// function, so their codes match the goods rows.
QString code(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// Mis and Query get the same 20 000 goods in one pair of transactions, then each day's bills in a
// pair of their own, so no single transaction holds the whole year.
void fillShop(const schema::ShopFolders &shop)
{
    db::Database mis = db::Database::open(shop.data + QStringLiteral("/Mis"));
    db::Database query = db::Database::open(shop.backOffice + QStringLiteral("/Query"));
    {
        db::Transaction t(mis);
        db::Transaction tq(query);
        for (int g = 0; g < Goods; ++g) {
            const db::Params row = {code(g), QStringLiteral("商品%1").arg(g), QStringLiteral("500g"), QStringLiteral("袋"),
                                    12.5};
            mis.execute(QStringLiteral("insert into 商品信息 (编码,品名,规格,单位,单价1) values (?,?,?,?,?)"), row);
            query.execute(QStringLiteral("insert into 商品信息 (编码,品名,规格,单位,单价1) values (?,?,?,?,?)"), row);
        }
        t.commit();
        tq.commit();
    }
    // Dates run for 365 days from 2002-05-20, so the last bills fall on 2003-05-19.
    QDate day(2002, 5, 20);
    for (int d = 0; d < Days; ++d, day = day.addDays(1)) {
        const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
        db::Transaction t(mis);
        db::Transaction tq(query);
        for (int b = 0; b < BillsPerDay; ++b) {
            // Bill numbers restart each day, running 0001 to 0150.
            const QString bill = QStringLiteral("%1").arg(b + 1, 4, 10, QLatin1Char('0'));
            mis.execute(QStringLiteral("insert into 帐单头库 (分店编码,记帐日期,记帐时间,POS_ID,序号,合计,实收,结算方式,统计类别,操作员) "
                                       "values ('0001',?,'10:00','01',?,37.5,37.5,'01','1','1002')"),
                        {date, bill});
            for (int l = 0; l < LinesPerBill; ++l) {
                const QString goods = code((d * BillsPerDay * LinesPerBill + b * LinesPerBill + l) % Goods);
                mis.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,单价,数量,小计,销售类别,操作员) "
                                           "values ('0001',?,'10:00','01',?,?,12.5,1,12.5,'零','1002')"),
                            {date, bill, goods});
                // Query gets one detail row per bill line written to Mis, holding only the bill
                // number and goods, the year-long report that start-up compacts.
                query.execute(QStringLiteral("insert into 销售明细查询 (序号,编码,单价,成本,数量,金额,成本小计) "
                                             "values (?,?,12.5,10,1,12.5,10)"),
                              {bill, goods});
            }
        }
        t.commit();
        tq.commit();
    }
}

// What the compaction costs SQLite itself: Query written afresh into a second file, which then
// replaces it.
void rawFloor(const QString &query)
{
    const QByteArray path = QFile::encodeName(query);
    const QByteArray copy = path + ".floor";
    // A copy left by an earlier run is removed first, as VACUUM INTO will not write into an
    // existing non-empty file.
    std::remove(copy.constData());
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *vacuum = nullptr;
    sqlite3_prepare_v2(db, "vacuum into ?", -1, &vacuum, nullptr);
    sqlite3_bind_text(vacuum, 1, copy.constData(), int(copy.size()), SQLITE_TRANSIENT);
    sqlite3_step(vacuum);
    sqlite3_finalize(vacuum);
    sqlite3_close(db);
    // The compacted copy then takes Query's path, so the floor ends with Query in place, as
    // start-up's compaction does.
    std::rename(copy.constData(), path.constData());
}

void StartupToLogin(benchmark::State &state)
{
    // The shop is built and filled once, outside the timed loop; every iteration starts up on the
    // same files.
    const LaidOutShop shop;
    fillShop(shop.folders);

    // The login is cancelled, so start-up ends right after the dialog was shown.
    QuietResponder closer;
    ui::Responder *previous = ui::setResponder(&closer);
    StartupOptions start;
    start.programFolder = shop.folders.backOffice;
    start.forms = lumoraForms();
    start.screenSize = QSize(1024, 768);
    start.lockFolder = shop.dir.path();
    const QString query = shop.folders.backOffice + QStringLiteral("/Query");
    // Measured before the first iteration, so the counter shows Query as filled, before any
    // compaction.
    const double queryMb = double(QFileInfo(query).size()) / (1024.0 * 1024.0);
    PathAndFloor timing;
    for (auto _ : state) {
        // Each iteration runs start-up and then the floor, each over the Query that the step
        // before it left.
        timing.time(
            [&] {
                auto session = startLumora(start);
                benchmark::DoNotOptimize(session);
            },
            [&] { rawFloor(query); });
        if (AppInfo.UserName.isEmpty())
            state.SkipWithError("start-up ended before the login");
    }
    // The earlier responder is put back before the results are reported, so later benchmarks do
    // not keep this one's closer.
    ui::setResponder(previous);
    state.counters["Query MB"] = queryMb;
    timing.report(state, "startup");
}

} // namespace

BENCHMARK(StartupToLogin)->Unit(benchmark::kMillisecond)->Iterations(5);
