/*
 * Free functions that answer the control's members on a grid by forwarding to the grid and its
 * handles. They narrow results to qint16, subtract the ruler row and column from counts, and
 * refuse or clamp arguments as the control's interface expects. Sizes, focus and selection names
 * go straight to the grid. Clipboard calls go through a GridClipboard handle that lives only for
 * that one call.
 */
#include "reportcontrol/grid/window/GridMembers.h"

#include "reportcontrol/grid/window/GridClipboard.h"
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellNames.h"

#include <QScrollBar>

namespace vorlyn::members {

qint16 ChToRow(const QString &rowCol)
{
    int row = 0, col = 0;
    // A text that does not parse gives 0, which is also the ruler's index, so callers cannot tell
    // "no name" from row 0.
    return names::parseCellRef(rowCol, row, col) ? qint16(row) : qint16(0);
}

qint16 ChToCol(const QString &rowCol)
{
    int row = 0, col = 0;
    return names::parseCellRef(rowCol, row, col) ? qint16(col) : qint16(0);
}

QString ChToColStr(const CTableCtrl &grid, int col)
{
    return grid.IsValidCell(1, col) ? names::columnToLetters(col) : QString();
}

// RowCount includes the ruler row, so a grid with 11 rows reports 10.
qint16 GetRowCount(const CTableCtrl &grid) { return qint16(grid.RowCount() - 1); }
qint16 GetColCount(const CTableCtrl &grid) { return qint16(grid.ColCount() - 1); }

qint16 GetColWidth(const CTableCtrl &grid, int col)
{
    // Valid indexes run from 0 to the count inclusive, ruler included; with 10 columns, 11 gives 0
    // without asking the structure handle.
    return col < 0 || col > GetColCount(grid) ? qint16(0) : qint16(grid.structure().GetColWidth(col));
}

qint16 GetRowHeight(const CTableCtrl &grid, int row)
{
    return row < 0 || row > GetRowCount(grid) ? qint16(0) : qint16(grid.structure().GetRowHeight(row));
}

bool SetColWidth(CTableCtrl &grid, int col, int width)
{
    if (width < 0)
        return false;
    if (col >= 0 && col <= GetColCount(grid))
        grid.structure().SetColWidth(col, width);
    // Repaints even when the index was out of range and nothing was stored, and still returns
    // true.
    grid.viewport()->update();
    return true;
}

bool SetRowHeight(CTableCtrl &grid, int row, int height)
{
    if (height < 0)
        return false;
    if (row >= 0 && row <= GetRowCount(grid))
        grid.structure().SetRowHeight(row, height);
    grid.viewport()->update();
    return true;
}

void Redraw(CTableCtrl &grid)
{
    grid.UpdateScrollBars();
    grid.viewport()->update();
}

bool SetAutoAdjustTable(CTableCtrl &grid, int value)
{
    if (value < 0)
        return false;
    // Only the low four bits pick the mode; bits above 0x10 are ignored. So 0x11 fits every row
    // now, 0x10 and 0x12 are refused, 0x21 turns painting-time growth on, and 2 is refused.
    const int low = value & 0x0F;
    if (value & 0x10) {
        if (low != 1)
            return false;
        grid.AutoFitRowHeights();
        return true;
    }
    if (low == 0) {
        grid.SetAutoRowHeight(false);
        return true;
    }
    if (low == 1) {
        grid.SetAutoRowHeight(true);
        grid.viewport()->update();
        return true;
    }
    return false;
}

qint16 GetCellTextHeight(const CTableCtrl &grid, int row, int col) { return qint16(grid.GetCellTextHeight(row, col)); }
qint16 GetRowMaxHeight(const CTableCtrl &grid, int row) { return qint16(grid.GetRowMaxHeight(row, false)); }
qint16 GetCurRow(const CTableCtrl &grid) { return qint16(grid.GetCurCell().row); }
qint16 GetCurCol(const CTableCtrl &grid) { return qint16(grid.GetCurCell().col); }

bool SetCellFocus(CTableCtrl &grid, int row, int col)
{
    if (!grid.IsValidCell(row, col) || row == 0 || col == 0)
        return false;
    // This runs before SetCurCell, so it compares against the previous focus row; moving within
    // that row sets Enter to move right.
    grid.SetEnterRight(row == grid.GetCurCell().row);
    grid.SetCurCell(row, col);
    grid.SelectRange(row, col, row, col);
    return true;
}

QString GetSelectStartCell(const CTableCtrl &grid)
{
    // The lock keeps the selection and the table's column letters consistent while the name is
    // built.
    auto lock = grid.Lock();
    const CellRange sel = grid.Selection();
    return names::columnLetters(grid.table(), sel.startCol) + QString::number(sel.startRow);
}

QString GetSelectEndCell(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    const CellRange sel = grid.Selection();
    return names::columnLetters(grid.table(), sel.endCol) + QString::number(sel.endRow);
}

// Always true; each corner takes and releases the lock on its own.
bool GetSelectRange(const CTableCtrl &grid, QString &start, QString &end)
{
    start = GetSelectStartCell(grid);
    end = GetSelectEndCell(grid);
    return true;
}

void EditCopy(CTableCtrl &grid) { GridClipboard(grid).copy(); }
void EditCut(CTableCtrl &grid) { GridClipboard(grid).cut(); }
void EditPaste(CTableCtrl &grid) { GridClipboard(grid).paste(); }

} // namespace vorlyn::members
