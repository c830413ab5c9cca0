// Recalculation and record-wise filling of the report grid.
// - One input changed in a listing of n rows (quantity * price per row, a SUM of the amounts below):
//   the work follows the dependants (the row's amount, then the total over its range), not the table;
//   an input that only its row formula reads costs the same at every size. Floor: the same numbers
//   read from their texts and summed in a plain loop.
// - 1 000 records appended one by one through the record range (format and formula copy, the totals
//   stretched) and written field by field. Floor: the same texts written into a table built at its
//   final size.
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vorlyn;

namespace {

// Rows 1..n: B quantity, C price, D = B*C, E a mark, F = E*2; row n + 1: SUM of column D.
std::unique_ptr<CTableCtrl> formulaListing(int n)
{
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(n + 2, 7, 1, 1);
    auto lock = grid->Lock();
    CellTable &t = grid->table();
    for (int r = 1; r <= n; ++r) {
        t.cellAt(r, 2)->m_strText = QString::number(r % 7 + 1);
        t.cellAt(r, 3)->m_strText = QString::number(r % 13 + 0.5);
        t.setCellFormula(r, 4, QStringLiteral("B%1*C%1").arg(r));
        t.setCellFormula(r, 6, QStringLiteral("E%1*2").arg(r));
        t.recalcCell(r, 4);
    }
    t.setCellFormula(n + 1, 4, QStringLiteral("SUM(D1:D%1)").arg(n));
    t.recalcCell(n + 1, 4);
    return grid;
}

// One input of the middle row changed: column 3 (a price, read by the row's amount, which the total
// reads) or column 5 (a mark that only its row's formula reads).
void BM_RecalcOneInput(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int col = int(state.range(1));
    auto grid = formulaListing(n);
    const quint64 before = grid->table().recalcCount();
    int value = 0;
    for (auto _ : state)
        grid->formulas().SetCellText(n / 2, col, QString::number(++value % 50));
    state.counters["recalcs_per_change"] = double(grid->table().recalcCount() - before) / double(state.iterations());
}
BENCHMARK(BM_RecalcOneInput)
    ->ArgsProduct({{1'000, 5'000, 20'000}, {3, 5}})
    ->ArgNames({"rows", "col"})
    ->Unit(benchmark::kMicrosecond);

// The grid's change of one price on 5 000 rows against its floor, in one run, with the ratio.
double number(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void BM_RecalcAgainstFloor(benchmark::State &state)
{
    constexpr int n = 5'000;
    auto grid = formulaListing(n);
    std::vector<std::string> quantities, prices;
    for (int r = 1; r <= n; ++r) {
        quantities.push_back(grid->formulas().CellTextAt(r, 2).toStdString());
        prices.push_back(grid->formulas().CellTextAt(r, 3).toStdString());
    }
    using Clock = std::chrono::steady_clock;
    double gridTime = 0, floorTime = 0, sink = 0;
    int value = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        grid->formulas().SetCellText(n / 2, 3, QString::number(++value % 50));
        const auto t1 = Clock::now();
        prices[n / 2 - 1] = std::to_string(value % 50);
        double total = 0;
        for (int i = 0; i < n; ++i)
            total += number(quantities[size_t(i)]) * number(prices[size_t(i)]);
        sink += total;
        const auto t2 = Clock::now();
        gridTime += std::chrono::duration<double>(t1 - t0).count();
        floorTime += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["grid_us"] = gridTime / double(state.iterations()) * 1e6;
    state.counters["floor_us"] = floorTime / double(state.iterations()) * 1e6;
    state.counters["ratio"] = gridTime / floorTime;
}
BENCHMARK(BM_RecalcAgainstFloor)->Unit(benchmark::kMicrosecond);

// A template with two record rows and a totals row, filled with 1 000 records the host's way.
void BM_AppendRecords(benchmark::State &state)
{
    constexpr int records = 1'000;
    // What the totals row must show once the records are in: the sums of the quantities and of the
    // amounts (quantity * price) written below.
    double quantityTotal = 0, amountTotal = 0;
    for (int i = 0; i < records; ++i) {
        quantityTotal += i % 9 + 1;
        amountTotal += (i % 9 + 1) * (i % 5 + 0.25);
    }
    using Clock = std::chrono::steady_clock;
    double gridTime = 0, floorTime = 0, appendTime = 0;
    for (auto _ : state) {
        CTableCtrl grid;
        grid.ResetTable(5, 6, 1, 1);
        grid.names().SetVoRecordRange(QStringLiteral("A2"), QStringLiteral("E3"));
        grid.names().AddFieldName(1, QStringLiteral("Name"), QString());
        grid.names().AddFieldName(2, QStringLiteral("Qty"), QString());
        grid.names().AddFieldName(3, QStringLiteral("Price"), QString());
        for (int r = 2; r <= 3; ++r) {
            grid.formulas().SetCellFormula(r, 4, QStringLiteral("B%1*C%1").arg(r));
            grid.CellRecordAt(r, 3)->m_nKind = 101;
        }
        grid.formulas().SetCellFormula(4, 2, QStringLiteral("SUM(B2:B3)"));
        grid.formulas().SetCellFormula(4, 4, QStringLiteral("SUM(D2:D3)"));

        const auto t0 = Clock::now();
        while (grid.names().GetRecordCount() < records)
            grid.names().AppendRecord();
        const auto appended = Clock::now();
        grid.names().MoveFirst();
        for (int i = 0; i < records; ++i) {
            grid.names().SetFieldValue(QStringLiteral("Name"), QStringLiteral("商品%1").arg(i));
            grid.names().SetFieldValue(QStringLiteral("Qty"), QString::number(i % 9 + 1));
            grid.names().SetFieldValue(QStringLiteral("Price"), QString::number(i % 5 + 0.25));
            grid.names().MoveNext();
        }
        const auto t1 = Clock::now();

        CTableCtrl plain;
        plain.ResetTable(records + 3, 6, 1, 1);
        {
            auto lock = plain.Lock();
            for (int i = 0; i < records; ++i) {
                plain.CellRecordAt(i + 2, 1)->m_strText = QStringLiteral("商品%1").arg(i);
                plain.CellRecordAt(i + 2, 2)->m_strText = QString::number(i % 9 + 1);
                plain.CellRecordAt(i + 2, 3)->m_strText = QString::number(i % 5 + 0.25);
            }
        }
        const auto t2 = Clock::now();
        gridTime += std::chrono::duration<double>(t1 - t0).count();
        floorTime += std::chrono::duration<double>(t2 - t1).count();
        appendTime += std::chrono::duration<double>(appended - t0).count();
        const auto shows = [&grid](int col, double total) {
            bool number = false;
            const double value = grid.formulas().CellTextAt(records + 2, col).toDouble(&number);
            return number && std::abs(value - total) <= 1e-6 * total;
        };
        if (!shows(2, quantityTotal) || !shows(4, amountTotal)) {
            state.SkipWithError("the totals row does not sum the records");
            break;
        }
    }
    state.counters["grid_ms"] = gridTime / double(state.iterations()) * 1e3;
    // Of which the rows themselves; the rest is the synchronous recomputation of the totals that
    // every written quantity and price sets off.
    state.counters["append_ms"] = appendTime / double(state.iterations()) * 1e3;
    state.counters["floor_ms"] = floorTime / double(state.iterations()) * 1e3;
    state.counters["ratio"] = gridTime / floorTime;
}
BENCHMARK(BM_AppendRecords)->Unit(benchmark::kMillisecond);

} // namespace
