// The members of _DVorlyn over single cells and over printing; the grid carries them out with the
// checks and results of the interface.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/grid/window/GridCells.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridPrinting.h"

namespace vorlyn {

// --- Text and names -------------------------------------------------------------------------------

bool CVorlynCtrl::SetCell(qint16 row, qint16 col, const QString &text)
{
    // Each member here passes its arguments through to a part of m_grid, mostly cells(), and
    // returns that part's result unchanged.
    return m_grid.cells().SetCell(row, col, text);
}

QString CVorlynCtrl::GetCell(qint16 row, qint16 col) { return m_grid.cells().GetCell(row, col); }

bool CVorlynCtrl::SetCell2(const QString &rowCol, const QString &text)
{
    return m_grid.cells().SetCell2(rowCol, text);
}

QString CVorlynCtrl::GetCell2(const QString &rowCol) { return m_grid.cells().GetCell2(rowCol); }
// Cell names come from the grid's names() part rather than cells(); this is the reverse of
// ChToRowCol below.
QString CVorlynCtrl::ChRowColStr(qint16 row, qint16 col) { return m_grid.names().CellName(row, col); }
bool CVorlynCtrl::ChToRowCol(const QString &rowCol, qint16 &row, qint16 &col)
{
    // A static GridCells call, so parsing a row-column string does not touch this control's grid;
    // the results return through the row and col references.
    return GridCells::ChToRowCol(rowCol, row, col);
}

// --- Colours, fonts and alignment -----------------------------------------------------------------

bool CVorlynCtrl::SetCellTransParent1(qint16 row, qint16 col)
{
    return m_grid.cells().SetCellTransParent1(row, col);
}

bool CVorlynCtrl::SetCellTransParent(const QString &rowCol)
{
    return m_grid.cells().SetCellTransParent(rowCol);
}

bool CVorlynCtrl::SetAliasCellTransParent(const QString &alias)
{
    return m_grid.cells().SetAliasCellTransParent(alias);
}

bool CVorlynCtrl::SetCellColor(qint16 row, qint16 col, com::OleColor colour)
{
    // The interface colour is unwrapped to its raw value for the grid; the getters below wrap the
    // grid's raw value back into com::OleColor.
    return m_grid.cells().SetCellColor(row, col, colour.value);
}

bool CVorlynCtrl::SetCellBkColor(qint16 row, qint16 col, com::OleColor colour)
{
    return m_grid.cells().SetCellBkColor(row, col, colour.value);
}

com::OleColor CVorlynCtrl::GetCellColor(qint16 row, qint16 col)
{
    return com::OleColor{m_grid.cells().GetCellColor(row, col)};
}

com::OleColor CVorlynCtrl::GetCellBkColor(qint16 row, qint16 col)
{
    return com::OleColor{m_grid.cells().GetCellBkColor(row, col)};
}

bool CVorlynCtrl::SetCellFont(qint16 row, qint16 col, const QString &face, qint16 size)
{
    return m_grid.cells().SetCellFont(row, col, face, size);
}

bool CVorlynCtrl::SetCellFontStyle(qint16 row, qint16 col, qint16 style)
{
    return m_grid.cells().SetCellFontStyle(row, col, style);
}

qint16 CVorlynCtrl::GetCellFontStyle(qint16 row, qint16 col) { return m_grid.cells().GetCellFontStyle(row, col); }
QString CVorlynCtrl::GetCellFontName(qint16 row, qint16 col) { return m_grid.cells().GetCellFontName(row, col); }
qint16 CVorlynCtrl::GetCellFontSize(qint16 row, qint16 col) { return m_grid.cells().GetCellFontSize(row, col); }

bool CVorlynCtrl::SetCellAlign(qint16 row, qint16 col, qint16 align)
{
    return m_grid.cells().SetCellAlign(row, col, align);
}

// --- Borders --------------------------------------------------------------------------------------

bool CVorlynCtrl::SetCellRightLineWidth(qint16 row, qint16 col, qint16 width)
{
    return m_grid.cells().SetCellRightLineWidth(row, col, width);
}

bool CVorlynCtrl::SetCellRightLineColor(qint16 row, qint16 col, com::OleColor colour)
{
    return m_grid.cells().SetCellRightLineColor(row, col, colour.value);
}

bool CVorlynCtrl::SetCellBottomLineWidth(qint16 row, qint16 col, qint16 width)
{
    return m_grid.cells().SetCellBottomLineWidth(row, col, width);
}

bool CVorlynCtrl::SetCellBottomLineColor(qint16 row, qint16 col, com::OleColor colour)
{
    return m_grid.cells().SetCellBottomLineColor(row, col, colour.value);
}

bool CVorlynCtrl::SetCellLineWidth(qint16 row, qint16 col, qint16 width)
{
    return m_grid.cells().SetCellLineWidth(row, col, width);
}

bool CVorlynCtrl::SetCellLineColor(qint16 row, qint16 col, com::OleColor colour)
{
    return m_grid.cells().SetCellLineColor(row, col, colour.value);
}

// --- Fixed cells, kind, number format and place ---------------------------------------------------

bool CVorlynCtrl::SetCellFixed(qint16 minRow, qint16 minCol, qint16 maxRow, qint16 maxCol, bool fixed)
{
    return m_grid.cells().SetCellFixed(minRow, minCol, maxRow, maxCol, fixed);
}

bool CVorlynCtrl::SetCellEnable(qint16 minRow, qint16 minCol, qint16 maxRow, qint16 maxCol, bool enable)
{
    // Enabling is the inverse of fixing: SetCellEnable with enable true clears the fixed flag on
    // that range and false sets it, so GetCellFixed reads back the opposite of the enable state.
    return m_grid.cells().SetCellFixed(minRow, minCol, maxRow, maxCol, !enable);
}

bool CVorlynCtrl::GetCellFixed(qint16 row, qint16 col) { return m_grid.cells().GetCellFixed(row, col); }

bool CVorlynCtrl::SetCellType(qint16 row, qint16 col, qint16 kind)
{
    // The kind is cast to quint16, so a negative value wraps, e.g. -1 reaches the grid as 65535.
    return m_grid.cells().SetCellType(row, col, quint16(kind));
}

void CVorlynCtrl::SetCellNumType(qint16 row, qint16 col, qint16 kind, qint16 decimals, const QString &format)
{
    // Both kind and decimals wrap the same way when negative; this setter gives the caller no
    // result.
    m_grid.cells().SetCellNumType(row, col, quint16(kind), quint16(decimals), format);
}

bool CVorlynCtrl::SetCellMask(qint16 nRow, qint16 nCol, const QString &sMask)
{
    return m_grid.cells().SetCellMask(nRow, nCol, sMask);
}

QString CVorlynCtrl::GetCellMask(qint16 nRow, qint16 nCol) { return m_grid.cells().GetCellMask(nRow, nCol); }

// Asks the grid itself rather than a cell, so no row or column is needed.
bool CVorlynCtrl::ClickedInCellPlaceButton() { return m_grid.ClickedInCellPlaceButton(); }

bool CVorlynCtrl::AddInCellListButton(qint16 row, qint16 col) { return m_grid.cells().AddInCellListButton(row, col); }

bool CVorlynCtrl::DeleteInCellListButton(qint16 row, qint16 col)
{
    return m_grid.cells().DeleteInCellListButton(row, col);
}

// Forwards to the grid itself rather than cells(); nIndex and nColumn are passed unchanged.
QString CVorlynCtrl::GetItemString(qint16 nIndex, qint16 nColumn) { return m_grid.GetItemString(nIndex, nColumn); }

bool CVorlynCtrl::GetCellRect(qint16 row, qint16 col, qint16 &x, qint16 &y, qint16 &width, qint16 &height)
{
    // An invalid cell returns false and leaves x, y, width and height untouched.
    if (!m_grid.IsValidCell(row, col))
        return false;
    QRect rect;
    // A valid cell whose rectangle cannot be had zeroes all four outputs before returning false.
    if (!m_grid.CellRect(row, col, rect)) {
        x = y = width = height = 0;
        return false;
    }
    // With the 3D border on, x moves right by 3; e.g. a rect left of 10 gives x 13, otherwise 10.
    x = qint16(rect.left() + (m_bBorder3D ? 3 : 0));
    // y is the bottom edge of the cell, not its top.
    y = qint16(rect.bottom());
    // QRect's right() is inclusive, so right minus left is one less than rect.width(): a cell at
    // left 10 and 50 wide has right 59 and yields width 49; height works the same way from top and
    // bottom. Each result is cut to qint16.
    width = qint16(rect.right() - rect.left());
    height = qint16(rect.bottom() - rect.top());
    return true;
}

// --- Printing -------------------------------------------------------------------------------------

void CVorlynCtrl::Print(bool showDialog)
{
    // The document name is set from the current file name before every print and every preview, so
    // the job carries the report's file name.
    m_grid.SetPrintDocumentName(GetCurFileName());
    m_grid.PrintTable(showDialog);
}

bool CVorlynCtrl::PrintPreview()
{
    m_grid.SetPrintDocumentName(GetCurFileName());
    m_grid.ShowPrintPreview();
    // Returns true whatever the preview did.
    return true;
}

// Zoom, margins, line printing, paper size and preview options go to printSetup(); not-print cells
// and page breaks go to printing().
bool CVorlynCtrl::SetPrintZoom(qint16 percent) { return m_grid.printSetup().SetPrintZoom(percent); }

void CVorlynCtrl::SetPrintMargin(qint16 left, qint16 top, qint16 right, qint16 bottom)
{
    m_grid.printSetup().SetPrintMargin(left, top, right, bottom);
}

void CVorlynCtrl::SetPrintLine(bool printLines) { m_grid.printSetup().SetPrintLine(printLines); }

void CVorlynCtrl::SetPrintPaperSize(qint16 code, qint16 height, qint16 width)
{
    m_grid.printSetup().SetPrintPaperSize(code, height, width);
}

bool CVorlynCtrl::AddNotPrintCell(qint16 row, qint16 col) { return m_grid.printing().AddNotPrintCell(row, col); }
bool CVorlynCtrl::DeleteAllNotPrintCell() { return m_grid.printing().DeleteAllNotPrintCell(); }
bool CVorlynCtrl::SetSupportNotPrint(bool supported) { return m_grid.printing().SetSupportNotPrint(supported); }
bool CVorlynCtrl::IsNotPrintCell(qint16 row, qint16 col) { return m_grid.printing().IsNotPrintCell(row, col); }
bool CVorlynCtrl::SetPageBreak(qint16 row, bool breakToNextPage)
{
    return m_grid.printing().SetPageBreak(row, breakToNextPage);
}

bool CVorlynCtrl::IsPageBreakRow(qint16 row) { return m_grid.printing().IsPageBreakRow(row); }
void CVorlynCtrl::RemoveAllPageBreak() { m_grid.printing().RemoveAllPageBreak(); }
void CVorlynCtrl::SetPreviewOption(qint32 option) { m_grid.printSetup().SetPreviewOption(option); }

} // namespace vorlyn
