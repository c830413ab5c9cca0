#include "reportcontrol/grid/window/GridStructure.h"

#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include <algorithm>

namespace vorlyn {

GridStructure CTableCtrl::structure() { return GridStructure(*this); }
const GridStructure CTableCtrl::structure() const { return GridStructure(const_cast<CTableCtrl &>(*this)); }

// --- The table's shape and sizes ------------------------------------------------------------------

bool GridStructure::BuildRows(int n)
{
    auto lock = grid_.Lock();
    grid_.d->table.buildRows(n);
    return true;
}

bool GridStructure::BuildColumns(int n)
{
    auto lock = grid_.Lock();
    grid_.d->table.buildColumns(n);
    return true;
}

void GridStructure::SetFixedRowCount(int n)
{
    auto lock = grid_.Lock();
    grid_.d->table.setFixedRowCount(n);
}

void GridStructure::SetFixedColCount(int n)
{
    auto lock = grid_.Lock();
    grid_.d->table.setFixedColCount(n);
}

int GridStructure::FixedRowCount() const { return grid_.d->table.fixedRowCount(); }
int GridStructure::FixedColCount() const { return grid_.d->table.fixedColCount(); }

void GridStructure::ResetTable(int rows, int cols, int fixedRows, int fixedCols)
{
    // A load still writing records would write them into the new table.
    if (grid_.IsLoadRunning())
        grid_.StopTableLoad();
    auto lock = grid_.Lock();
    grid_.d->forgetDocument();
    grid_.d->table.reset(rows, cols, fixedRows, fixedCols);
    grid_.d->m_nTotalHeight = grid_.GetTotalHeight();
    grid_.d->m_nTotalWidth = grid_.GetTotalWidth();
    grid_.d->m_bEnterRight = true;
}

void GridStructure::ResetTableProperty()
{
    auto lock = grid_.Lock();
    grid_.d->table.resetProperties();
    grid_.d->resetGridProperties();
}

void GridStructure::ClearTableContents()
{
    auto lock = grid_.Lock();
    grid_.DestroyCellObjects();
    grid_.d->table.clear();
}

void GridStructure::SetNotScrollCount(int rows, int cols)
{
    auto lock = grid_.Lock();
    grid_.d->table.setNotScrollCount(rows, cols);
    grid_.viewport()->update();
}

bool GridStructure::SetRowHeight(int row, int height)
{
    auto lock = grid_.Lock();
    return grid_.d->table.setRowHeight(row, height);
}

bool GridStructure::SetColWidth(int col, int width)
{
    auto lock = grid_.Lock();
    return grid_.d->table.setColWidth(col, width);
}

int GridStructure::GetRowHeight(int row) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.rowHeight(row);
}

int GridStructure::GetColWidth(int col) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.colWidth(col);
}

// --- Merged areas, rows and columns in and out ---------------------------------------------------

bool GridStructure::MergeCells(int r1, int c1, int r2, int c2)
{
    auto lock = grid_.Lock();
    return grid_.d->table.mergeCells(r1, c1, r2, c2);
}

void GridStructure::MergeSelectedRange()
{
    auto lock = grid_.Lock();
    const CellRange sel = grid_.d->m_sel;
    if (grid_.d->table.isValidCell(sel.startRow, sel.startCol) && grid_.d->table.isValidCell(sel.endRow, sel.endCol))
        MergeCells(sel.startRow, sel.startCol, sel.endRow, sel.endCol);
}

bool GridStructure::UnMergedCell(int row, int col)
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.cellAt(row, col);
    if (!cell)
        return false;
    const int r1 = cell->m_nMasterRow, c1 = cell->m_nMasterCol;
    const int r2 = cell->areaLastRow(), c2 = cell->areaLastCol();
    if (!grid_.d->table.unMergedCell(row, col))
        return false;
    if (grid_.d->hasWindow())
        grid_.InvalidateRange(r1, c1, std::min(r2, grid_.RowCount() - 1), std::min(c2, grid_.ColCount() - 1));
    return true;
}

bool GridStructure::UnMergedAliasCell(const QString &alias)
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.aliasCell(alias);
    return cell && UnMergedCell(cell->m_nMasterRow, cell->m_nMasterCol);
}

// The table tells the grid of its structural changes (TableObserver), whoever made them: these
// members, a fill on its worker, a host's record appends.
int GridStructure::InsertRow(int row)
{
    auto lock = grid_.Lock();
    return grid_.d->table.insertRow(row);
}

void GridStructure::AppendRow()
{
    auto lock = grid_.Lock();
    grid_.d->table.appendRow();
}

bool GridStructure::DeleteRow(int row)
{
    auto lock = grid_.Lock();
    return grid_.d->table.deleteRow(row);
}

int GridStructure::InsertCol(int col)
{
    auto lock = grid_.Lock();
    return grid_.d->table.insertCol(col);
}

void GridStructure::AppendCol()
{
    auto lock = grid_.Lock();
    grid_.d->table.appendCol();
}

bool GridStructure::DeleteCol(int col)
{
    auto lock = grid_.Lock();
    return grid_.d->table.deleteCol(col);
}

bool GridStructure::SetColHeader(int col, const QString &text)
{
    auto lock = grid_.Lock();
    if (col < 1 || col >= grid_.d->table.colCount())
        return false;
    grid_.d->table.setColumnHeader(col, text);
    if (grid_.d->hasWindow())
        grid_.RedrawCell(0, col);
    return true;
}

QString GridStructure::GetColHeader(int col) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.columnHeader(col);
}

bool GridStructure::SetRangeBorder(int r1, int c1, int r2, int c2, int kind)
{
    auto lock = grid_.Lock();
    if (!grid_.d->table.isValidCell(r1, c1) || !grid_.d->table.isValidCell(r2, c2))
        return false;
    const bool changed = grid_.d->table.setRangeBorder(r1, c1, r2, c2, kind);
    if (grid_.d->hasWindow())
        grid_.InvalidateRange(std::max(r1 - 1, 1), std::max(c1 - 1, 1), std::min(r2 + 1, grid_.RowCount() - 1),
                        std::min(c2 + 1, grid_.ColCount() - 1));
    return changed;
}

int GridStructure::AutoMerge(int fromRow, int endRow, int col)
{
    auto lock = grid_.Lock();
    const int merged = grid_.d->table.autoMerge(fromRow, endRow, col);
    if (merged > 0 && grid_.d->hasWindow())
        grid_.InvalidateRange(fromRow, col, endRow, col);
    return merged;
}

} // namespace vorlyn
