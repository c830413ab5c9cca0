// The group fill and the multi-row fill: the rows of one SELECT over a sales work table (code,
// name, quantity, category in 500 categories), filled into a goods list that prints each record as
// a row above its totals (the multi-row fill) and into a report grouped by category with a header
// row, a row per record and a footer that sums the group (the group fill), on the model's table
// with no window. Both against the floor of the same SELECT stepped with sqlite3 alone, every
// column read as text, in the same run, in wall and in CPU time (the latter steadier on a loaded
// machine); at three sizes, so that a cost per record that grows with the records shows. After
// each group fill every subtotal is checked against its record rows.
#include "SalesWorkFile.h"

#include "reportcontrol/ado/OpenFillQuery.h"
#include "reportcontrol/control/RecordsetSource.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/GroupFill.h"
#include "reportcontrol/grid/model/MultiRowFill.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <mutex>

using namespace vorlyn;

namespace {

constexpr int kGroups = SalesWorkFile::kCategories;
const QString kSelect = QStringLiteral("select 编码, 品名, 数量, 类别 from 销售明细 order by 类别, 序号");
const char *const kFields[] = {"编码", "品名", "数量", "类别"};

// A heading row, the band row 2 with an alias per field, and the total of the quantities below.
void goodsList(CellTable &t)
{
    std::lock_guard lock(t.mutex());
    t.reset(5, 6, 1, 1);
    for (int col = 1; col <= 4; ++col) {
        t.setCellText(1, col, QString::fromUtf8(kFields[col - 1]));
        t.addCellAlias(2, col, QString::fromUtf8(kFields[col - 1]), QString());
    }
    t.setCellFormula(3, 3, QStringLiteral("SUM(\"数量\")"));
    MultiRowsRecord band;
    band.firstRow = 2;
    band.lastRow = 2;
    t.attachments().multiRows = band;
}

// A heading row, the band rows 2 to 4: the category in the header, the record row, the group's
// sum in the footer; the grand total below.
void groupedReport(CellTable &t)
{
    std::lock_guard lock(t.mutex());
    t.reset(6, 6, 1, 1);
    for (int col = 1; col <= 4; ++col) {
        const QString name = QString::fromUtf8(kFields[col - 1]);
        t.setCellText(1, col, name);
        t.addFieldName(col, name, QString(), name, 0);
    }
    t.addCellAlias(2, 1, QStringLiteral("类别"), QString());
    t.recordRange() = RecordRange{3, 1, 3, 4, 0, 3};
    t.setCellFormula(4, 3, QStringLiteral("SUM(C3:C3)"));
    t.setCellFormula(5, 3, QStringLiteral("SUMG(\"数量\")"));
    SetGroupRange(t, 2, 4);
}

BandFillResult fillRows(CellTable &t, const SalesWorkFile &file)
{
    CADODataBase database;
    std::unique_ptr<CADORecordset> recordset;
    if (!OpenFillQuery(file.connection(), kSelect, database, recordset, [](const QString &) {}))
        return {};
    CMultiRowFill fill(t);
    if (!fill.InitMultiRowFill(2, 2))
        return {};
    RecordsetSource records(*recordset);
    return fill.FillMultiRows(records);
}

BandFillResult fillGroups(CellTable &t, const SalesWorkFile &file)
{
    CADODataBase database;
    std::unique_ptr<CADORecordset> recordset;
    if (!OpenFillQuery(file.connection(), kSelect, database, recordset, [](const QString &) {}))
        return {};
    CGroupFill fill(t);
    if (!fill.InitGroupFill(*t.attachments().group))
        return {};
    RecordsetSource records(*recordset);
    return fill.FillGroup(records, GetOrderField(kSelect));
}

// Every footer shows the sum of its group's record rows; false at the first that does not.
bool subtotalsAddUp(const CellTable &t)
{
    std::lock_guard lock(t.mutex());
    for (const GroupSpan &span : t.groupSpans()) {
        qint64 sum = 0;
        for (int r = span.firstRow + 1; r < span.lastRow; ++r)
            sum += t.cellText(r, 3).toLongLong();
        if (t.cellText(span.lastRow, 3) != QString::number(sum))
            return false;
    }
    return true;
}

void BM_FillBands(benchmark::State &state)
{
    const int n = int(state.range(0));
    SalesWorkFile &file = SalesWorkFile::ofSize(n);
    using Clock = std::chrono::steady_clock;
    double rowsTime = 0, groupsTime = 0, floorTime = 0, rowsCpu = 0, groupsCpu = 0, floorCpu = 0;
    for (auto _ : state) {
        // Each fill on a table of its own, which goes before the next is made: neither works in
        // the heap the other left.
        state.PauseTiming();
        auto list = std::make_unique<CellTable>();
        goodsList(*list);
        state.ResumeTiming();
        auto t0 = Clock::now();
        double cpu0 = threadCpuSeconds();
        const BandFillResult rows = fillRows(*list, file);
        rowsCpu += threadCpuSeconds() - cpu0;
        rowsTime += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        const bool allRows = rows.end == BandFillResult::End::Done && rows.records == n && list->groupSpans().size() == n;
        list.reset();
        auto grouped = std::make_unique<CellTable>();
        groupedReport(*grouped);
        state.ResumeTiming();
        t0 = Clock::now();
        cpu0 = threadCpuSeconds();
        const BandFillResult groups = fillGroups(*grouped, file);
        groupsCpu += threadCpuSeconds() - cpu0;
        groupsTime += std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        cpu0 = threadCpuSeconds();
        const int floorRows = file.readWithSqlite("SELECT 编码, 品名, 数量, 类别 FROM 销售明细 ORDER BY 类别, 序号");
        floorCpu += threadCpuSeconds() - cpu0;
        floorTime += std::chrono::duration<double>(Clock::now() - t0).count();

        state.PauseTiming();
        if (!allRows)
            return state.SkipWithError("the multi-row fill did not place every record");
        if (groups.end != BandFillResult::End::Done || groups.records != n || grouped->groupSpans().size() != kGroups)
            return state.SkipWithError("the group fill did not place every record in its group");
        if (!subtotalsAddUp(*grouped))
            return state.SkipWithError("a subtotal is not the sum of its record rows");
        if (floorRows != n)
            return state.SkipWithError("the floor did not read every record");
        grouped.reset();
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["multirow_ms"] = 1000 * rowsTime / iterations;
    state.counters["group_ms"] = 1000 * groupsTime / iterations;
    state.counters["floor_ms"] = 1000 * floorTime / iterations;
    state.counters["multirow_ns_per_record"] = rowsTime / iterations / n * 1e9;
    state.counters["group_ns_per_record"] = groupsTime / iterations / n * 1e9;
    state.counters["multirow_over_floor"] = rowsTime / floorTime;
    state.counters["group_over_multirow"] = groupsTime / rowsTime;
    state.counters["multirow_over_floor_cpu"] = rowsCpu / floorCpu;
    state.counters["group_over_multirow_cpu"] = groupsCpu / rowsCpu;
}
BENCHMARK(BM_FillBands)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->ArgName("records")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
