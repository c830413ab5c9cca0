// The grid's side of the control members that read and set single cells: text and "A1" names,
// colours, fonts, alignment, borders, fixed cells, kind and number format, and the cell's place.
// A cell outside the table changes nothing and gives the member's failure answer; a change to a
// cell in view repaints its merged area.
#pragma once

#include "reportcontrol/grid/model/Colorref.h"

#include <QString>
#include <QtGlobal>

namespace vorlyn {
class CTableCtrl;
}

namespace vorlyn::members {

// Text, recomputing the cells whose formulas read it.
bool SetCell(CTableCtrl &grid, int row, int col, const QString &text);
// The cell's own text, also for a cell covered by a merged area.
QString GetCell(const CTableCtrl &grid, int row, int col);
bool SetCell2(CTableCtrl &grid, const QString &rowCol, const QString &text);
QString GetCell2(const CTableCtrl &grid, const QString &rowCol);
// Row and column of a cell name, in or outside the table; false when the text is no name (both
// set to 0 unless the text is empty).
bool ChToRowCol(const QString &rowCol, qint16 &row, qint16 &col);

// Colours. The text colour shows only with a font of the cell's own, so setting it gives the cell
// one. Outside the table the text colour reads white and the background black.
bool SetCellColor(CTableCtrl &grid, int row, int col, Colorref colour);
bool SetCellBkColor(CTableCtrl &grid, int row, int col, Colorref colour);
// The table's background for the cell (by position, name or alias), so it shows no colour of its
// own.
bool SetCellTransParent1(CTableCtrl &grid, int row, int col);
bool SetCellTransParent(CTableCtrl &grid, const QString &rowCol);
bool SetAliasCellTransParent(CTableCtrl &grid, const QString &alias);
Colorref GetCellColor(const CTableCtrl &grid, int row, int col);
Colorref GetCellBkColor(const CTableCtrl &grid, int row, int col);

// Fonts: face (cut to what the font record holds) and pixel height; a style of bits 1 bold,
// 2 italic, 4 underline, 8 strike-out, where none of them returns the cell to the default cell
// font. Reading falls back on the table's default font; -1 (65535) outside the table.
bool SetCellFont(CTableCtrl &grid, int row, int col, const QString &face, int size);
bool SetCellFontStyle(CTableCtrl &grid, int row, int col, int style);
qint16 GetCellFontStyle(const CTableCtrl &grid, int row, int col);
QString GetCellFontName(const CTableCtrl &grid, int row, int col);
qint16 GetCellFontSize(const CTableCtrl &grid, int row, int col);
// 1 left, 2 centre, 3 right; 4 bottom, 5 top, 6 middle; other values change nothing (true).
bool SetCellAlign(CTableCtrl &grid, int row, int col, int align);

// The right and bottom border of every cell of the merged area the cell belongs to. The
// SetCellLine... pair also draws the area's top and left edges, which belong to the body cells
// above and to the left (never to the ruler).
bool SetCellRightLineWidth(CTableCtrl &grid, int row, int col, int width);
bool SetCellRightLineColor(CTableCtrl &grid, int row, int col, Colorref colour);
bool SetCellBottomLineWidth(CTableCtrl &grid, int row, int col, int width);
bool SetCellBottomLineColor(CTableCtrl &grid, int row, int col, Colorref colour);
bool SetCellLineWidth(CTableCtrl &grid, int row, int col, int width);
bool SetCellLineColor(CTableCtrl &grid, int row, int col, Colorref colour);

// Locks (fixed) or unlocks the cells of a rectangle that are not covered by a merged area. The
// rectangle is cut to the table; false when nothing of it lies in the table.
bool SetCellFixed(CTableCtrl &grid, int minRow, int minCol, int maxRow, int maxCol, bool fixed);
bool GetCellFixed(const CTableCtrl &grid, int row, int col);
// The kind alone; no button, chart or picture is made for it.
bool SetCellType(CTableCtrl &grid, int row, int col, int kind);
// Kind, decimals and format text (prefix or mask) at once; nothing outside the table.
void SetCellNumType(CTableCtrl &grid, int row, int col, int kind, int decimals, const QString &format);
// The input mask: the cell becomes a text cell edited through it (an empty mask: a plain text cell
// again). Nothing is repainted and an open editor keeps its mask.
bool SetCellMask(CTableCtrl &grid, int row, int col, const QString &mask);
// The format text whatever the kind (a number cell's prefix); empty outside the table.
QString GetCellMask(const CTableCtrl &grid, int row, int col);
// The list button of a cell (kind 801), shown when the cell next takes the focus; deleting it makes
// the cell a text cell. Nothing is redrawn.
bool AddInCellListButton(CTableCtrl &grid, int row, int col);
bool DeleteInCellListButton(CTableCtrl &grid, int row, int col);

} // namespace vorlyn::members
