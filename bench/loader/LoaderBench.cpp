// The table loader: the rows of a SELECT over a sales work table (code, name, quantity, category)
// loaded on a worker thread into a listing whose record range is one row, appended record by record,
// against the floor of the same SELECT stepped with sqlite3 alone, every column read as text. Run
// at several table sizes, so that a cost per row that grows with the table shows. The grid holds at
// most 65 535 rows: one size fills it exactly, and of 100 000 records it fills what fits and says so
// (the floor then steps as many rows as the listing took).
#include "SalesWorkFile.h"

#include "reportcontrol/control/TableLoader.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/TableMembers.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace vorlyn;

namespace {

// The records the listing holds (the grid's 65 535 rows less its ruler row, the heading and the
// footer), and what the load says when there are more.
constexpr int kRecordRows = 65'535 - 3;
const QString kFull = QStringLiteral("报表行数已达上限，其余记录未能载入！");
const QString kSelect = QStringLiteral("select 编码, 品名, 数量, 类别 from 销售明细 order by 序号");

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

void BM_LoadIntoOneRecordRow(benchmark::State &state)
{
    const int n = int(state.range(0));
    SalesWorkFile &file = SalesWorkFile::ofSize(n);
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
        floorRows = file.readWithSqlite("SELECT 编码, 品名, 数量, 类别 FROM 销售明细 ORDER BY 序号", expected);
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
