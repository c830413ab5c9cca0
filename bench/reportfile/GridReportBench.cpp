// Opening a report template of N rows x 30 columns into a shown grid, and saving it from the grid,
// each held against its floor measured in the same iterations: the report file layer alone (the
// same bytes decoded into records; the same records written to a file). The ratio is the grid's
// share; the time per cell over 500, 1 000 and 2 000 rows shows that both grow linearly.
#include "bench/reportfile/ListingTemplate.h"
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"
#include "reportcontrol/grid/file/ReportFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vorlyn;

namespace {

using bench_report::holdsListing;
using bench_report::kCols;
using bench_report::report;

// The listing with a total row whose cells sum their columns.
ReportFileData listing(int rows)
{
    ReportFileData d = bench_report::listing(rows);
    for (int c = 1; c <= kCols; c += 5) {
        const QByteArray column = QByteArray(1, char('A' + c - 1));
        d.formulas.push_back({{rows, c}, "SUM(" + column + "2:" + column + QByteArray::number(rows - 1) + ")"});
    }
    return d;
}

using Clock = std::chrono::steady_clock;


void BM_OpenTemplateIntoGrid(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray file = writeReportMemory(listing(rows));
    CTableCtrl grid;
    grid.resize(800, 600);
    grid.show();
    double path = 0, floor = 0;
    ReportFileData floorRecords;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!grid.files().OpenReportFromMemory(file))
            return state.SkipWithError("the template did not open");
        const auto t1 = Clock::now();
        floorRecords = readReportMemory(file);
        const auto t2 = Clock::now();
        path += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!holdsListing(grid.files().SnapshotReport(), rows))
        return state.SkipWithError("the grid does not hold the listing");
    if (!holdsListing(floorRecords, rows))
        return state.SkipWithError("the floor did not read the listing");
    report(state, path, floor, rows);
}

void BM_SaveTemplateFromGrid(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.vO"));
    const QString floorPath = dir.filePath(QStringLiteral("floor.vO"));
    CTableCtrl grid;
    grid.resize(800, 600);
    grid.show();
    if (!grid.files().OpenReportFromMemory(writeReportMemory(listing(rows))))
        return state.SkipWithError("the template did not open");
    const ReportFileData records = grid.files().SnapshotReport();
    double gridTime = 0, floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!grid.files().SaveReport(path).get().ok)
            return state.SkipWithError("the template was not saved");
        const auto t1 = Clock::now();
        writeReportFile(floorPath, records);
        const auto t2 = Clock::now();
        gridTime += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!holdsListing(readReportFile(path), rows) || !holdsListing(readReportFile(floorPath), rows))
        return state.SkipWithError("a saved file does not read back as the listing");
    report(state, gridTime, floor, rows);
}

} // namespace

BENCHMARK(BM_OpenTemplateIntoGrid)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTemplateFromGrid)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
