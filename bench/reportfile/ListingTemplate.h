// The listing template both report benchmarks open and save (N rows x 30 columns, a bold heading
// row, number cells in every fourth column) and the counters they report.
#pragma once

#include "reportcontrol/grid/file/ReportFile.h"

#include <benchmark/benchmark.h>

namespace bench_report {

constexpr int kCols = 30;

inline vorlyn::ReportFileData listing(int rows)
{
    using namespace vorlyn;
    ReportFileData d;
    d.header.m_nRows = quint16(rows + 1);
    d.header.m_nCols = quint16(kCols + 1);
    d.rowHeights.assign(size_t(rows + 1), 20);
    d.colWidths.assign(size_t(kCols + 1), 80);
    CellFontRecord bold;
    InitCellLogFont(bold);
    bold.lfWeight = kWeightBold;
    FontBlock heading{bold, 0, {}};
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            d.cells.push_back(CellPropertyRecord::ownCell(r, c));
            d.texts.push_back({{r, c}, QByteArray::number(r * 100 + c)});
            if (c % 4 == 0)
                d.kinds.push_back({{r, c}, 104});
            if (r == 1)
                heading.cells.push_back({r, c});
        }
    }
    d.fonts = {heading};
    return d;
}

// Whether the records hold the listing of `rows` rows: its table, a text in every cell (a middle
// row's checked by value) and no damage. A benchmark whose work did not end in it stops.
inline bool holdsListing(const vorlyn::ReportFileData &d, int rows)
{
    if (d.rows() != rows + 1 || d.cols() != kCols + 1 || !d.problems.isEmpty() || d.texts.size() < size_t(rows) * kCols)
        return false;
    const int middle = rows / 2;
    int found = 0;
    for (const vorlyn::CellTextRecord &t : d.texts)
        if (t.cell.row == middle && t.text == QByteArray::number(middle * 100 + t.cell.col))
            ++found;
    return found == kCols;
}

// Times per iteration beside the floor's, their ratio and the path's time per cell.
inline void report(benchmark::State &state, double path, double floor, int rows)
{
    const double n = double(state.iterations());
    state.counters["path_ms"] = path / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ratio"] = path / floor;
    state.counters["ns_per_cell"] = path / n * 1e9 / (double(rows) * kCols);
}

} // namespace bench_report
