// The table loader: the rows of a SELECT over a sales work table (code, name, quantity, category)
// loaded on a worker thread into a listing whose record range is one row, appended record by record,
// against the floor of the same SELECT stepped with sqlite3 alone, every column read as text. Run
// at several table sizes, so that a cost per row that grows with the table shows. The grid holds at
// most 65 535 rows: one size fills it exactly, and of 100 000 records it fills what fits and says so
// (the floor then steps as many rows as the listing took).
#include "SalesWorkFile.h"

#include "reportcontrol/control/TableLoader.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridNames.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <sys/resource.h>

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
    grid.names().SetVoRecordRange(QStringLiteral("A2"), QStringLiteral("D2"));
    const char *fields[] = {"编码", "品名", "数量", "类别"};
    for (int col = 1; col <= 4; ++col) {
        const QString name = QString::fromUtf8(fields[col - 1]);
        grid.names().AddFieldName(col, name, QString());
        grid.names().ADOFieldLinkToVoField(name, name);
    }
}

// Minor page faults of the calling thread so far: memory the process takes afresh from the system,
// which on some machines costs a load more than writing its records.
long threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// What one load and its floor took, and what they read.
struct TimedLoad {
    double loadTime = 0, floorTime = 0, loadCpu = 0, floorCpu = 0;
    long loadFaults = 0, floorFaults = 0;
    int rows = 0, floorRows = 0;
    QString failure;
};

// One load of the listing on a worker thread, then its floor on this thread, each timed in wall
// time, CPU time and page faults; `state` (null before the measured loads) leaves the making of the
// listing and the events the load posted out of the benchmark's own time.
TimedLoad loadOnce(benchmark::State *state, SalesWorkFile &file, int expected)
{
    using Clock = std::chrono::steady_clock;
    TimedLoad timed;
    if (state)
        state->PauseTiming();
    CTableCtrl grid;
    makeListing(grid);
    if (state)
        state->ResumeTiming();

    const auto t0 = Clock::now();
    const TableLoadSlot::WorkerPtr self = grid.LoadSlot().Register();
    std::thread worker([&] {
        const double cpu0 = threadCpuSeconds();
        const long faults0 = threadPageFaults();
        TableLoadJob job;
        job.connectionString = file.connection();
        job.source = kSelect;
        job.slot = &grid.LoadSlot();
        job.self = self;
        job.tell = [&timed](const QString &e) { timed.failure = e; };
        LoadTableFromDatabase(grid.table(), job);
        grid.LoadSlot().Unregister(self);
        timed.loadCpu = threadCpuSeconds() - cpu0;
        timed.loadFaults = threadPageFaults() - faults0;
    });
    worker.join();
    const auto t1 = Clock::now();
    const double cpu1 = threadCpuSeconds();
    const long faults1 = threadPageFaults();
    timed.floorRows = file.readWithSqlite("SELECT 编码, 品名, 数量, 类别 FROM 销售明细 ORDER BY 序号", expected);
    timed.floorCpu = threadCpuSeconds() - cpu1;
    timed.floorFaults = threadPageFaults() - faults1;
    const auto t2 = Clock::now();

    timed.loadTime = std::chrono::duration<double>(t1 - t0).count();
    timed.floorTime = std::chrono::duration<double>(t2 - t1).count();
    timed.rows = grid.names().GetRecordCount();
    if (state)
        state->PauseTiming();
    QCoreApplication::processEvents(); // the completion and the repaint the load posted
    if (state)
        state->ResumeTiming();
    return timed;
}

void BM_LoadIntoOneRecordRow(benchmark::State &state)
{
    const int n = int(state.range(0));
    SalesWorkFile &file = SalesWorkFile::ofSize(n);
    // The floor reads as many records as the listing can take.
    const int expected = std::min(n, kRecordRows);
    const QString failure = n > kRecordRows ? kFull : QString();
    // Whether a load did its work: every record fills a row, up to what the grid holds beside its
    // heading and footer rows, and only a full grid says so.
    const auto check = [&](const TimedLoad &load) -> const char * {
        if (load.failure != failure)
            return "the load failed";
        if (load.rows != expected || load.floorRows != expected)
            return "the load or its floor did not take every record";
        return nullptr;
    };
    // The first load of a process takes its cells' memory afresh from the system (the cache of
    // freed cell slabs is empty), and so does the first load of a listing larger than any before
    // it: left in the measured loads, that cost fell on whichever size ran first. Each size is
    // therefore measured after one load of its own, whose ratio is printed apart (first_cpu_ratio).
    const TimedLoad first = loadOnce(nullptr, file, expected);
    if (const char *error = check(first))
        return state.SkipWithError((std::string(error) + ": " + first.failure.toStdString()).c_str());

    TimedLoad sum;
    for (auto _ : state) {
        const TimedLoad load = loadOnce(&state, file, expected);
        if (const char *error = check(load))
            return state.SkipWithError((std::string(error) + ": " + load.failure.toStdString()).c_str());
        sum.loadTime += load.loadTime;
        sum.floorTime += load.floorTime;
        sum.loadCpu += load.loadCpu;
        sum.floorCpu += load.floorCpu;
        sum.loadFaults += load.loadFaults;
        sum.floorFaults += load.floorFaults;
        sum.rows = load.rows;
    }
    const double records = double(state.iterations()) * expected;
    state.counters["rows_filled"] = sum.rows;
    state.counters["load_ns_per_record"] = sum.loadTime / records * 1e9;
    state.counters["floor_ns_per_record"] = sum.floorTime / records * 1e9;
    state.counters["ratio"] = sum.loadTime / sum.floorTime;
    state.counters["cpu_ratio"] = sum.loadCpu / sum.floorCpu;
    state.counters["load_faults_per_record"] = double(sum.loadFaults) / records;
    state.counters["floor_faults_per_record"] = double(sum.floorFaults) / records;
    state.counters["first_cpu_ratio"] = first.loadCpu / first.floorCpu;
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
