// Member cards in bulk. A batch of 30 000 cards issued, their passwords hashed on every processor
// before one transaction writes them, against raw SQLite writing the same rows (hashes ready) in the
// same run; the hashing alone is timed beside them (hash_ms). And the card register opening on
// 100 000 cards, against raw SQLite reading the list's rows in card order.
#include "bench/cashier/RawSqlite.h"
#include "bench/support/LaidOutShop.h"
#include "bench/support/PathAndFloor.h"
#include "bench/support/QuietResponder.h"
#include "management/cards/ledger/CardLedger.h"
#include "management/cards/Yktgl.h"
#include "management/records/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/RecordsetModel.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

constexpr int Batch = 30000;
constexpr int Register = 100000;

struct Shop : LaidOutShop {
    Shop()
    {
        AppInfo.DataPath = folders.data;
        AppInfo.BusinessDate = QStringLiteral("2003-05-20");
    }
};

// The rows of the batch written by hand: one prepared INSERT in one transaction. Returns the number
// of cards the table holds afterwards.
int rawBatch(const QString &mis, const QStringList &numbers, const QStringList &hashes)
{
    Raw raw(mis);
    raw.exec("BEGIN IMMEDIATE");
    sqlite3_stmt *insert = raw.prepare("insert into 一卡通信息 (卡号,密码,发放日期,有效期,储值,积分,优惠,优惠级别) "
                                       "values (?,?,'2003-05-20','2004-05-20',1,1,0,'')");
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QByteArray number = numbers[i].toUtf8(), hash = hashes[i].toUtf8();
        sqlite3_bind_text(insert, 1, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    raw.exec("COMMIT");
    return raw.count("select count(*) from 一卡通信息");
}

void emptyCards(const QString &mis)
{
    db::Database db = db::Database::open(mis);
    db.execute(QStringLiteral("delete from 一卡通信息"));
}

void IssueBatchOf30000(benchmark::State &state)
{
    static Shop shop;
    const QStringList numbers = *cards::batchNumbers(QStringLiteral("8000000000"), Batch);
    const cards::CardIssue issue{QStringLiteral("2003-05-20"), QStringLiteral("2004-05-20"), true, true, false, QString()};
    PathAndFloor timing;
    double hashing = 0;
    for (auto _ : state) {
        emptyCards(shop.mis);
        const auto t0 = std::chrono::steady_clock::now();
        const QStringList hashes = cards::hashCardPasswords(numbers);
        hashing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        timing.time(
            [&] {
                db::Database mis = db::Database::open(shop.mis);
                const cards::BatchOutcome done = cards::issueBatch(mis, numbers, issue);
                if (done.added != Batch)
                    state.SkipWithError("the batch did not add every card");
            },
            [&] {
                emptyCards(shop.mis);
                if (rawBatch(shop.mis, numbers, hashes) != Batch)
                    state.SkipWithError("the raw batch did not add every card");
            });
    }
    timing.report(state, "batch");
    state.counters["hash_ms"] = 1000 * hashing / double(state.iterations());
    // The batch's own work beside the hashing, against the floor.
    state.counters["write_ratio"] = (state.counters["batch_ms"] - state.counters["hash_ms"]) / state.counters["floor_ms"];
    state.counters["hash_us_each_thread"] =
        1e6 * hashing / double(state.iterations()) / Batch * std::max(1u, std::thread::hardware_concurrency());
    state.counters["threads"] = std::max(1u, std::thread::hardware_concurrency());
}

// What the register's list costs the database itself: every row read in card order.
void rawList(const QString &mis)
{
    Raw raw(mis);
    sqlite3_stmt *list = raw.prepare("select rowid from 一卡通信息 order by 卡号");
    std::int64_t sum = 0;
    while (sqlite3_step(list) == SQLITE_ROW)
        sum += sqlite3_column_int64(list, 0);
    benchmark::DoNotOptimize(sum);
}

void OpenRegisterOn100000Cards(benchmark::State &state)
{
    static Shop shop;
    static const bool filled = [] {
        db::Database mis = db::Database::open(shop.mis);
        db::Transaction t(mis);
        const QString hash = cards::hashCardPassword(QStringLiteral("0"));
        for (int n = 0; n < Register; ++n)
            mis.execute(QStringLiteral("insert into 一卡通信息 (卡号,密码,发放日期,有效期,姓名,储值,积分,储值余额,积分余额) "
                                       "values (?,?,'2003-05-20','2004-05-20','王芳',True,True,100,20)"),
                        {QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')), hash});
        t.commit();
        return true;
    }();
    benchmark::DoNotOptimize(filled);
    QuietResponder quiet;
    ui::Responder *previous = ui::setResponder(&quiet);
    PathAndFloor timing;
    for (auto _ : state) {
        timing.time(
            [&] {
                Yktgl form;
                auto *list = form.findChild<db::RecordsetModel *>(QStringLiteral("datYqk"));
                if (!list || list->rowCount() != Register)
                    state.SkipWithError("the register did not list every card");
            },
            [&] { rawList(shop.mis); });
    }
    ui::setResponder(previous);
    if (!quiet.failure.isEmpty())
        state.SkipWithError(quiet.failure.toStdString().c_str());
    timing.report(state, "form");
}

} // namespace

BENCHMARK(IssueBatchOf30000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenRegisterOn100000Cards)->Unit(benchmark::kMillisecond)->Iterations(10);
