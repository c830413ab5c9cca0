// Saving and opening a report template of N rows x 30 columns in memory, each held against its
// floor measured in the same iterations: the same section bytes written to (read from) a compound
// file without the records being encoded (decoded). The ratio is the record layer's share; the
// time per cell shows that both grow linearly with the cells.
#include "bench/reportfile/ListingTemplate.h"
#include "reportcontrol/grid/file/ReportFile.h"

#include "platform/storage/CompoundFile.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vorlyn;

namespace {

using bench_report::holdsListing;
using bench_report::kCols;
using bench_report::report;
using bench_report::listing;

// Each encoded section's bytes become one stream under its own sub-storage, named by
// reportSectionName. No records are encoded here, which makes this the floor for the save.
QByteArray containerOf(const std::vector<std::pair<ReportSection, QByteArray>> &sections)
{
    storage::CompoundWriter file;
    storage::StorageWriter root = file.root();
    for (const auto &[section, bytes] : sections) {
        const ReportSectionName &name = reportSectionName(section);
        storage::StorageWriter sub = root.createStorage(QLatin1String(name.storage));
        sub.createStream(QLatin1String(name.stream)).write(bytes);
    }
    return file.finish();
}

// The compound file is opened from memory, and the sizes of the streams named in kReportReadOrder
// are summed. A missing storage or stream adds nothing.
size_t streamBytes(const QByteArray &file)
{
    const storage::StorageReader root = storage::StorageReader::openMemory(file);
    size_t total = 0;
    for (const ReportSectionName &name : kReportReadOrder)
        if (const auto sub = root.storage(QLatin1String(name.storage)))
            if (const auto bytes = sub->stream(QLatin1String(name.stream)))
                total += size_t(bytes->size());
    return total;
}

using Clock = std::chrono::steady_clock;


void BM_SaveTemplate(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const ReportFileData d = listing(rows);
    // The sections are encoded once, before the loop, so each iteration's floor does only the
    // container writing.
    const auto sections = encodeReportSections(d);
    double path = 0, floor = 0;
    QByteArray saved, floorFile;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The last outputs are kept so they can be checked after the loop, where their reading is
        // not timed.
        saved = writeReportMemory(d);
        const auto t1 = Clock::now();
        floorFile = containerOf(sections);
        const auto t2 = Clock::now();
        path += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!holdsListing(readReportMemory(saved), rows))
        return state.SkipWithError("the saved template does not read back as the listing");
    if (!holdsListing(readReportMemory(floorFile), rows))
        return state.SkipWithError("the floor's file does not read back as the listing");
    report(state, path, floor, rows);
}

void BM_OpenTemplate(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray file = writeReportMemory(listing(rows));
    double path = 0, floor = 0;
    ReportFileData opened;
    size_t floorBytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The last opened records are kept for the check after the loop.
        opened = readReportMemory(file);
        const auto t1 = Clock::now();
        floorBytes = streamBytes(file);
        const auto t2 = Clock::now();
        path += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!holdsListing(opened, rows))
        return state.SkipWithError("the template did not open as the listing");
    // The floor must read at least a byte per cell: for 500 rows, 500 × 30 = 15 000 bytes.
    if (floorBytes < size_t(rows) * kCols)
        return state.SkipWithError("the floor read less than a byte a cell");
    report(state, path, floor, rows);
}

} // namespace

BENCHMARK(BM_SaveTemplate)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTemplate)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// BENCHMARK_MAIN supplies main, which runs the registered benchmarks.
BENCHMARK_MAIN();
