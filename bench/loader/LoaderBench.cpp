// The table loader: the rows of a SELECT over a sales work table (code, name, quantity, category)
// loaded on a worker thread into a listing whose record range is one row, appended record by record,
// against the floor of the same SELECT stepped with sqlite3 alone, every column read as text. Run
// at several table sizes, so that a cost per row that grows with the table shows. The grid holds at
// most 65 535 rows: one size fills it exactly, and of 100 000 records it fills what fits and says so
// (the floor then steps as many rows as the listing took).
#include "reportcontrol/control/TableLoader.h"

#include "reportcontrol/grid/CTableCtrl.h"
#include "reportcontrol/grid/TableMembers.h"

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <thread>

using namespace vorlyn;

namespace {

// The records the listing holds (the grid's 65 535 rows less its ruler row, the heading and the
// footer), and what the load says when there are more.
constexpr int kRecordRows = 65'535 - 3;
const QString kFull = QStringLiteral("报表行数已达上限，其余记录未能载入！");
const QString kSelect = QStringLiteral("select 编码, 品名, 数量, 类别 from 销售明细 order by 序号");

// A work file with n sales lines, made once per size.
class WorkFile {
public:
    explicit WorkFile(int n) : path_(dir_.path() + QStringLiteral("/Query"))
    {
        db::Database db = db::Database::create(path_);
        db.execute(QStringLiteral("create table 销售明细 (序号 long, 编码 text(13), 品名 text(30), 数量 long, 类别 text(10))"));
        db::Transaction tx(db);
        for (int i = 0; i < n; ++i)
            db.execute(QStringLiteral("insert into 销售明细 values (?, ?, ?, ?, ?)"),
                       {i, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i % 997),
                        i % 12 + 1, QStringLiteral("类别%1").arg(i / 500)});
        tx.commit();
    }

    QString path() const { return path_; }
    QString connection() const
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(path_);
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

WorkFile &workFile(int n)
{
    static std::map<int, std::unique_ptr<WorkFile>> files;
    auto &file = files[n];
    if (!file)
        file = std::make_unique<WorkFile>(n);
    return *file;
}

// A heading row, one record row A2:D2 with four linked fields, and a footer row below it, so that
// every record row is inserted above the footer.
void makeListing(CTableCtrl &grid)
{
    grid.ResetTable(4, 6, 1, 1);
    members::SetVoRecordRange(grid, QStringLiteral("A2"), QStringLiteral("D2"));
    const char *fields[] = {"编码", "品名", "数量", "类别"};
    for (int col = 1; col <= 4; ++col) {
        const QString name = QString::fromUtf8(fields[col - 1]);
        members::AddFieldName(grid, col, name, QString());
        members::ADOFieldLinkToVoField(grid, name, name);
    }
}

// The CPU time of the calling thread, in seconds: on a loaded machine the two sides of the ratio
// wait for a core differently, so the ratio of CPU times is printed beside that of wall times.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The SELECT stepped with sqlite3 alone, up to `limit` rows, each column read as text; the rows read.
int readWithSqlite(const QString &path, int limit)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "SELECT 编码, 品名, 数量, 类别 FROM 销售明细 ORDER BY 序号", -1, &st, nullptr);
    qint64 bytes = 0;
    int rows = 0;
    for (; rows < limit && sqlite3_step(st) == SQLITE_ROW; ++rows)
        for (int c = 0; c < 4; ++c)
            bytes += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                       sqlite3_column_bytes(st, c)).size();
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

void BM_LoadIntoOneRecordRow(benchmark::State &state)
{
    const int n = int(state.range(0));
    WorkFile &file = workFile(n);
    using Clock = std::chrono::steady_clock;
    double loadTime = 0, floorTime = 0, loadCpu = 0, floorCpu = 0;
    // The floor reads as many records as the listing can take.
    const int expected = std::min(n, kRecordRows);
    int rows = 0, floorRows = 0;
    QString failure;
    for (auto _ : state) {
        state.PauseTiming();
        CTableCtrl grid;
        makeListing(grid);
        state.ResumeTiming();

        const auto t0 = Clock::now();
        const TableLoadSlot::WorkerPtr self = grid.LoadSlot().Register();
        std::thread worker([&] {
            const double cpu0 = threadCpuSeconds();
            TableLoadJob job;
            job.connectionString = file.connection();
            job.source = kSelect;
            job.slot = &grid.LoadSlot();
            job.self = self;
            job.tell = [&failure](const QString &e) { failure = e; };
            LoadTableFromDatabase(grid.table(), job);
            grid.LoadSlot().Unregister(self);
            loadCpu += threadCpuSeconds() - cpu0;
        });
        worker.join();
        const auto t1 = Clock::now();
        const double cpu1 = threadCpuSeconds();
        floorRows = readWithSqlite(file.path(), expected);
        floorCpu += threadCpuSeconds() - cpu1;
        const auto t2 = Clock::now();

        loadTime += std::chrono::duration<double>(t1 - t0).count();
        floorTime += std::chrono::duration<double>(t2 - t1).count();
        rows = grid.GetRecordCount();
        state.PauseTiming();
        QCoreApplication::processEvents(); // the completion and the repaint the load posted
        state.ResumeTiming();
        if (failure != (n > kRecordRows ? kFull : QString()))
            return state.SkipWithError(("the load failed: " + failure).toStdString().c_str());
        // Every record fills a row, up to what the grid holds beside its heading and footer rows.
        if (rows != expected || floorRows != expected)
            return state.SkipWithError("the load or its floor did not take every record");
    }
    const double iterations = double(state.iterations());
    state.counters["rows_filled"] = rows;
    state.counters["load_ns_per_record"] = loadTime / iterations / expected * 1e9;
    state.counters["floor_ns_per_record"] = floorTime / iterations / expected * 1e9;
    state.counters["ratio"] = loadTime / floorTime;
    state.counters["cpu_ratio"] = loadCpu / floorCpu;
}
BENCHMARK(BM_LoadIntoOneRecordRow)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Arg(kRecordRows)
    ->Arg(100'000)
    ->ArgName("records")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
