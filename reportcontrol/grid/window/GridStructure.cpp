/*
 * Carries a grid's structural edits to its cell table and window. Most editing members check their
 * arguments, call the table, call modified() and then repaint: the whole grid, a cell range or the
 * viewport. The table keeps a ruler row 0 and column 0, so counts seen from outside are one less
 * than the table's. A GridStructure is a short-lived handle that structure() builds over a
 * CTableCtrl, and table_ and grid_ come from GridHandle.
 */
#include "reportcontrol/grid/window/GridStructure.h"

#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"

#include <algorithm>

namespace vorlyn {

GridStructure CTableCtrl::structure() { return GridStructure(*this); }
// The handle takes a non-const control, so the const overload casts constness away and hands back
// a const handle instead.
const GridStructure CTableCtrl::structure() const { return GridStructure(const_cast<CTableCtrl &>(*this)); }

// --- The table's shape and sizes ------------------------------------------------------------------

bool GridStructure::BuildColumns(int n)
{
    table_.buildColumns(n);
    return true;
}

// Subtracts the ruler: a table of 11 rows reports 10 data rows.
int GridStructure::GetRowCount() const { return table_.rowCount() - 1; }
int GridStructure::GetColCount() const { return table_.colCount() - 1; }

namespace {

// Rows or columns, ruler included, grown before the last one or shrunk before it until the count
// is `wanted` plus the ruler; never past `limit`.
template <class Count, class Append, class Insert, class Remove>
bool resize(int wanted, int limit, Count count, Append append, Insert insert, Remove remove)
{
    // A `wanted` equal to `limit` is refused too, since the ruler takes one slot: with limit 100
    // at most 99 data rows fit.
    if (wanted < 0 || wanted >= limit)
        return false;
    if (count() == 0)
        append(); // the ruler
    // Trace: with the ruler and 3 data rows (count 4) and wanted 5, this inserts at 3 and then at
    // 4, each time before the current last row, so that row stays last. With only the ruler (count
    // 1) there is no last data row to insert before, so it appends.
    while (count() - 1 < wanted) {
        if (count() >= 2)
            insert(count() - 1);
        else
            append();
    }
    while (count() - 1 > wanted)
        remove(count() >= 3 ? count() - 2 : 1);
    return true;
}

} // namespace

bool GridStructure::SetRows(int rows)
{
    CellTable &t = table_;
    if (!resize(
            rows, t.rowLimit(), [&] { return t.rowCount(); }, [&] { t.appendRow(); }, [&](int i) { t.insertRow(i); },
            [&](int i) { t.deleteRow(i); }))
        return false;
    // Only a resize that was accepted marks the document modified and redraws.
    modified();
    grid_.Redraw();
    return true;
}

bool GridStructure::SetCols(int cols)
{
    CellTable &t = table_;
    // Columns are bounded by the fixed CellTable::kMaxCount, rows by the table's own rowLimit().
    if (!resize(
            cols, CellTable::kMaxCount, [&] { return t.colCount(); }, [&] { t.appendCol(); },
            [&](int i) { t.insertCol(i); }, [&](int i) { t.deleteCol(i); }))
        return false;
    modified();
    grid_.Redraw();
    return true;
}

void GridStructure::SetNotScrollCount(int rows, int cols)
{
    // The counts go to the table as given. Only the viewport repaints, and modified() is not
    // called.
    table_.setNotScrollCount(rows, cols);
    grid_.viewport()->update();
}

int GridStructure::GetRowHeight(int row) const
{
    // Index 0, the ruler, counts as inside the table and returns its own height.
    return row < 0 || row >= table_.rowCount() ? 0 : table_.rowHeight(row);
}

int GridStructure::GetColWidth(int col) const
{
    return col < 0 || col >= table_.colCount() ? 0 : table_.colWidth(col);
}

bool GridStructure::SetRowHeight(int row, int height)
{
    if (height < 0)
        return false;
    table_.setRowHeight(row, height);
    modified();
    grid_.viewport()->update();
    return true;
}

bool GridStructure::SetColWidth(int col, int width)
{
    if (width < 0)
        return false;
    table_.setColWidth(col, width);
    modified();
    grid_.viewport()->update();
    return true;
}

bool GridStructure::SetAutoAdjustTable(int value)
{
    if (value < 0)
        return false;
    // Only the low nibble and bit 0x10 are read. Example: 0x11 fits every row now; 0x10 or 0x12 is
    // refused; 0x01 turns painting-time growth on and repaints; 0x20 has low nibble 0 and turns it
    // off.
    const int low = value & 0x0F;
    if (value & 0x10) {
        if (low != 1)
            return false;
        grid_.AutoFitRowHeights();
        return true;
    }
    if (low == 0) {
        grid_.SetAutoRowHeight(false);
        return true;
    }
    if (low == 1) {
        grid_.SetAutoRowHeight(true);
        grid_.viewport()->update();
        return true;
    }
    return false;
}

// --- Rows and columns in and out, merged areas ----------------------------------------------------

// The table tells the grid of its structural changes (TableObserver), whoever made them: these
// members, a fill on its worker, a host's record appends.
int GridStructure::InsertRow(int row)
{
    modified();
    // Probing with column 1 tests only the row, so the ruler row and rows past the end give -1.
    // modified() runs before the check, so a refused call still marks the document.
    return table_.isValidCell(row, 1) ? table_.insertRow(row) : -1;
}

void GridStructure::AppendRow()
{
    modified();
    table_.appendRow();
}

bool GridStructure::DeleteRow(int row)
{
    modified();
    return table_.isValidCell(row, 1) && table_.deleteRow(row);
}

int GridStructure::InsertCol(int col)
{
    modified();
    return table_.isValidCell(1, col) ? table_.insertCol(col) : -1;
}

bool GridStructure::DeleteCol(int col)
{
    modified();
    return table_.isValidCell(1, col) && table_.deleteCol(col);
}

bool GridStructure::MergeCells(int r1, int c1, int r2, int c2)
{
    modified();
    return table_.isValidCell(r1, c1) && table_.isValidCell(r2, c2) && table_.mergeCells(r1, c1, r2, c2);
}

void GridStructure::MergeSelectedRange()
{
    const CellRange sel = grid_.Selection();
    // The merge's result is discarded.
    MergeCells(sel.startRow, sel.startCol, sel.endRow, sel.endCol);
}

bool GridStructure::UnMergedCell(int row, int col)
{
    modified();
    const TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    // The area's bounds are read before unmerging, while the cell still covers the area. They
    // bound the repaint, clamped to the table's last row and column.
    const int r1 = cell->m_nMasterRow, c1 = cell->m_nMasterCol;
    const int r2 = cell->areaLastRow(), c2 = cell->areaLastCol();
    if (!table_.unMergedCell(row, col))
        return false;
    grid_.InvalidateRange(r1, c1, std::min(r2, table_.rowCount() - 1), std::min(c2, table_.colCount() - 1));
    return true;
}

bool GridStructure::UnMergedAliasCell(const QString &alias)
{
    modified();
    int row = 0, col = 0;
    const TableCell *cell = table_.aliasCell(alias);
    // The alias's row and column text must parse and the alias must name a cell. The unmerge
    // starts from that cell's master, so any cell of an area undoes the whole area.
    return names::parseTableCell(table_, table_.aliasRowColStr(alias), row, col) && cell
           && UnMergedCell(cell->m_nMasterRow, cell->m_nMasterCol);
}

bool GridStructure::SetColHeader(int col, const QString &text)
{
    modified();
    // Headers start at column 1 because column 0 is the ruler. Only the ruler cell above the
    // column, (0, col), repaints.
    if (col < 1 || col >= table_.colCount())
        return false;
    table_.setColumnHeader(col, text);
    grid_.RedrawCell(0, col);
    return true;
}

QString GridStructure::GetColHeader(int col) const { return table_.columnHeader(col); }

bool GridStructure::SetRangeBorder(const QString &startRowCol, const QString &endRowCol, int kind)
{
    modified();
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!names::parseCellRef(startRowCol, r1, c1) || !names::parseCellRef(endRowCol, r2, c2)
        || !table_.isValidCell(r1, c1) || !table_.isValidCell(r2, c2))
        return false;
    const bool changed = table_.setRangeBorder(r1, c1, r2, c2, kind);
    // The repaint reaches one row and column past the range on each side but stays within index 1
    // and the last index. Example: rows 2..5 and columns 2..4 in a large table repaint rows 1..6
    // and columns 1..5. The result is the table's own changed flag.
    grid_.InvalidateRange(std::max(r1 - 1, 1), std::max(c1 - 1, 1), std::min(r2 + 1, table_.rowCount() - 1),
                          std::min(c2 + 1, table_.colCount() - 1));
    return changed;
}

bool GridStructure::SetAutoMerge(int fromRow, int endRow, int col, int option)
{
    modified();
    const int dataRows = table_.rowCount() - 1;
    const int dataCols = table_.colCount() - 1;
    // fromRow must lie strictly above endRow, so a one-row run is refused. option is checked only
    // for sign and is not passed on.
    if (fromRow < 1 || fromRow >= endRow || endRow > dataRows || col < 1 || col > dataCols || option < 0)
        return false;
    const int merged = table_.autoMerge(fromRow, endRow, col);
    if (merged > 0)
        grid_.InvalidateRange(fromRow, col, endRow, col);
    return merged > 0;
}

bool GridStructure::SetAutoMergeField(const QString &field, int option)
{
    modified();
    if (option < 0)
        return false;
    // An empty field clears the setting without a lookup. Otherwise the stored name is the entry's
    // own name from the table's field list.
    if (field.isEmpty()) {
        grid_.SetAutoMergeField(QString());
        return true;
    }
    const FieldNameEntry *entry = table_.findField(field);
    if (!entry)
        return false;
    grid_.SetAutoMergeField(entry->name);
    return true;
}

} // namespace vorlyn
