// The counts that shape a paint and every geometry question, with the stored counts brought into
// the table's bounds (a host may set more non-scrolling rows than the table has).
#pragma once

#include "reportcontrol/grid/model/CellTable.h"

#include <algorithm>
#include <limits>

namespace vorlyn {

// A position or length summed over many rows or columns, as a widget's int: clamped, not wrapped.
inline int saturateToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct GridLayout {
    int rows = 0;
    int cols = 0;
    int fixedRows = 0;
    int fixedCols = 0;
    int notScrollRows = 0;
    int notScrollCols = 0;

    explicit GridLayout(const CellTable &t)
        : rows(t.rowCount()), cols(t.colCount()), fixedRows(std::clamp(t.fixedRowCount(), 0, rows)),
          fixedCols(std::clamp(t.fixedColCount(), 0, cols)),
          notScrollRows(std::clamp(t.notScrollRows(), 0, rows - fixedRows)),
          notScrollCols(std::clamp(t.notScrollCols(), 0, cols - fixedCols))
    {
    }
    // Counts taken as they are, for a layout made without a table.
    GridLayout(int rowCount, int colCount, int fixedRowCount, int fixedColCount)
        : rows(rowCount), cols(colCount), fixedRows(fixedRowCount), fixedCols(fixedColCount)
    {
    }

    int frozenRowEnd() const { return fixedRows + notScrollRows; } // first row that scrolls
    int frozenColEnd() const { return fixedCols + notScrollCols; }
};

} // namespace vorlyn
