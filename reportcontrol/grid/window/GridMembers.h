// The grid's side of the control members that the cell model, geometry, drawing, input and
// clipboard answer, with the argument checks and results the control's interface gives them.
// Members that return `modified` tell the control to mark itself modified.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlyn {
class CTableCtrl;
}

namespace vorlyn::members {

// Row and column of a cell name; 0 when the text is no cell name.
qint16 ChToRow(const QString &rowCol);
qint16 ChToCol(const QString &rowCol);
// The letters of a column when (1, col) lies in the table.
QString ChToColStr(const CTableCtrl &grid, int col);

// Counts without the ruler row and column.
qint16 GetRowCount(const CTableCtrl &grid);
qint16 GetColCount(const CTableCtrl &grid);
// 0 outside the table.
qint16 GetColWidth(const CTableCtrl &grid, int col);
qint16 GetRowHeight(const CTableCtrl &grid, int row);
// A negative size changes nothing; otherwise the size is stored for an index in the table and the
// grid repaints either way. Returns whether the control counts as modified.
bool SetColWidth(CTableCtrl &grid, int col, int width);
bool SetRowHeight(CTableCtrl &grid, int row, int height);
void Redraw(CTableCtrl &grid);

// Bit 0x10 with 1: grow every row now. Without it: 0 stops and 1 starts growing rows while
// painting. Anything else is refused.
bool SetAutoAdjustTable(CTableCtrl &grid, int value);
qint16 GetCellTextHeight(const CTableCtrl &grid, int row, int col);
qint16 GetRowMaxHeight(const CTableCtrl &grid, int row);

qint16 GetCurRow(const CTableCtrl &grid);
qint16 GetCurCol(const CTableCtrl &grid);
// Refuses the ruler and positions outside the table; a cell in the focus row makes Enter move right.
bool SetCellFocus(CTableCtrl &grid, int row, int col);
// Names of the selection's corners; "-1" when there is no selection.
QString GetSelectStartCell(const CTableCtrl &grid);
QString GetSelectEndCell(const CTableCtrl &grid);
bool GetSelectRange(const CTableCtrl &grid, QString &start, QString &end);

// Whatever ReadOnly says.
void EditCopy(CTableCtrl &grid);
void EditCut(CTableCtrl &grid);
void EditPaste(CTableCtrl &grid);

} // namespace vorlyn::members
