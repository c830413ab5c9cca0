/*
 * Implements the GridCells handle over a grid and its CellTable. Most setters look the cell up,
 * apply a small lambda to it through changeCell, setAreaBorder or setAreaFrame, and then
 * invalidate part of the grid widget. Getters read the TableCell directly and return a fixed
 * fallback when the position is outside the table. Font edits go through ownFont, so a cell gets
 * its own record, seeded with the default cell font, before any field is changed. Font reads fall
 * back on the grid's default record. Merged areas are walked from masterOf() to the master's
 * areaLastRow and areaLastCol.
 */
#include "reportcontrol/grid/window/GridCells.h"

#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace vorlyn {
namespace {

// The cell's own font record, made with the default cell font when it has none.
CellFontRecord &ownFont(TableCell &cell)
{
    // The record is created only when absent, so font settings the cell already has survive a
    // later colour or style change.
    if (!cell.m_pLogFont) {
        cell.m_pLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*cell.m_pLogFont);
    }
    return *cell.m_pLogFont;
}

// Every cell of the merged area the cell belongs to.
void forEachInArea(CellTable &t, const TableCell &cell, const std::function<void(TableCell &)> &change)
{
    // The loops cover the rectangle from the master to its far corner. For example, a master at
    // (3,2) whose area ends at (4,3) visits (3,2), (3,3), (4,2) and (4,3). Positions where cellAt
    // gives null are skipped.
    const TableCell *master = t.masterOf(cell);
    for (int r = master->row(); r <= master->areaLastRow(); ++r)
        for (int c = master->col(); c <= master->areaLastCol(); ++c)
            if (TableCell *each = t.cellAt(r, c))
                change(*each);
}

} // namespace

GridCells CTableCtrl::cells() { return GridCells(*this); }

// Only the handle's const members can be called on what a const grid gives.
const GridCells CTableCtrl::cells() const { return GridCells(const_cast<CTableCtrl &>(*this)); }

// For Cell and Area the position must name a cell in the table, because cellAt's result is
// dereferenced unchecked. Both changeCell and setAreaBorder confirm this before calling here.
void GridCells::repaint(int row, int col, Repaint how) const
{
    if (how == Repaint::Cell)
        return repaintCell(row, col);
    if (how == Repaint::None || !grid_.IsCellInView(row, col))
        return;
    const TableCell *master = table_.masterOf(*table_.cellAt(row, col));
    grid_.InvalidateRange(master->row(), master->col(), master->areaLastRow(), master->areaLastCol());
}

// The change runs before the repaint so the invalidated area draws the new state. Outside the
// table nothing is changed or repainted.
bool GridCells::changeCell(int row, int col, Repaint how, const Change &change)
{
    TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    change(*cell);
    repaint(row, col, how);
    return true;
}

// The font a cell is drawn with: its own record, else the table's default one; false outside the
// table and when it has neither (the default record comes with the grid's first paint).
bool GridCells::drawnFont(int row, int col, CellFontRecord &font) const
{
    const TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    if (cell->m_pLogFont) {
        font = *cell->m_pLogFont;
        return true;
    }
    // The grid's default record decides the answer when the cell has no font of its own.
    return grid_.DefaultFontRecord(font);
}

bool GridCells::setAreaBorder(int row, int col, const Change &change)
{
    const TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    forEachInArea(table_, *cell, change);
    // The area is repainted even though the change touched only borders, since each of its cells
    // was edited.
    repaint(row, col, Repaint::Area);
    return true;
}

// The area's right and bottom borders, and its top and left edges: the bottom borders of the body
// cells above it and the right borders of those to its left.
bool GridCells::setAreaFrame(int row, int col, const Change &right, const Change &bottom)
{
    CellTable &t = table_;
    const TableCell *cell = t.cellAt(row, col);
    if (!cell)
        return false;
    forEachInArea(t, *cell, [&](TableCell &each) {
        right(each);
        bottom(each);
    });
    const TableCell *master = t.masterOf(*cell);
    const int top = master->row();
    const int left = master->col();
    const int last = master->areaLastRow();
    const int lastCol = master->areaLastCol();
    // The condition requires the row above to be at least 1. A master at row 1 gives top-1 = 0, so
    // nothing is drawn above it. A master at row 5 sets the bottom borders of row 4 from left to
    // lastCol.
    if (top - 1 > 0)
        for (int c = left; c <= lastCol; ++c)
            bottom(*t.cellAt(top - 1, c));
    if (left - 1 > 0)
        for (int r = top; r <= last; ++r)
            right(*t.cellAt(r, left - 1));
    if (grid_.IsCellInView(row, col))
        grid_.InvalidateRange(std::max(top - 1, 1), std::max(left - 1, 1), last, lastCol);
    return true;
}

// --- Text and names -------------------------------------------------------------------------------

bool GridCells::SetCell(int row, int col, const QString &text)
{
    // A null QString is turned into an empty one, so setCellText never receives null.
    return table_.setCellText(row, col, text.isNull() ? QStringLiteral("") : text);
}

QString GridCells::GetCell(int row, int col) const { return table_.cellText(row, col); }

bool GridCells::SetCell2(const QString &rowCol, const QString &text)
{
    int row = 0, col = 0;
    // SetCell runs only when the name parses; otherwise the answer is false.
    return names::parseCellRef(rowCol, row, col) && SetCell(row, col, text);
}

QString GridCells::GetCell2(const QString &rowCol) const
{
    int row = 0, col = 0;
    return names::parseCellRef(rowCol, row, col) ? GetCell(row, col) : QString();
}

bool GridCells::ChToRowCol(const QString &rowCol, qint16 &row, qint16 &col)
{
    // r and c start from the caller's values, so whatever parseCellRef leaves in them is written
    // back. Each is narrowed to 16 bits.
    int r = row, c = col;
    const bool parsed = names::parseCellRef(rowCol, r, c);
    row = qint16(r);
    col = qint16(c);
    return parsed;
}

// --- Colours --------------------------------------------------------------------------------------

bool GridCells::SetCellColor(int row, int col, Colorref colour)
{
    return changeCell(row, col, Repaint::Cell, [&](TableCell &cell) {
        cell.m_crText = colour;
        // Only ensures a record exists; an existing record is left unchanged.
        ownFont(cell);
    });
}

bool GridCells::SetCellBkColor(int row, int col, Colorref colour)
{
    return changeCell(row, col, Repaint::Cell, [&](TableCell &cell) { cell.m_crBack = colour; });
}

bool GridCells::SetCellTransParent1(int row, int col)
{
    // Called before validation. Through the alias and name overloads it is reached once per level
    // of the chain.
    modified();
    TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    // The table header's background is copied, and the cell is redrawn whether or not it is in
    // view.
    cell->m_crBack = table_.header().m_crBack;
    grid_.RedrawCell(row, col);
    return true;
}

bool GridCells::SetCellTransParent(const QString &rowCol)
{
    modified();
    int row = 0, col = 0;
    return names::parseCellRef(rowCol, row, col) && SetCellTransParent1(row, col);
}

bool GridCells::SetAliasCellTransParent(const QString &alias)
{
    modified();
    return SetCellTransParent(table_.aliasRowColStr(alias));
}

Colorref GridCells::GetCellColor(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell ? cell->m_crText : kWhite;
}

Colorref GridCells::GetCellBkColor(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell ? cell->m_crBack : kBlack;
}

// --- Fonts and alignment --------------------------------------------------------------------------

bool GridCells::SetCellFont(int row, int col, const QString &face, int size)
{
    // Empty faces and sizes below 1 are rejected before the cell is looked up.
    if (face.isEmpty() || size < 1)
        return false;
    return changeCell(row, col, Repaint::Area, [&](TableCell &cell) {
        CellFontRecord &font = ownFont(cell);
        font.setFaceName(face);
        // A positive height is stored. GetCellFontSize reads the absolute value, so a negative
        // height also reads as its magnitude.
        font.lfHeight = size;
    });
}

bool GridCells::SetCellFontStyle(int row, int col, int style)
{
    return changeCell(row, col, Repaint::Area, [&](TableCell &cell) {
        CellFontRecord &font = ownFont(cell);
        // Only the low four bits count. For example, style 5 gives bold and underline, while style
        // 16 masks to 0 and resets the record to the default cell font.
        if ((style & 0x0F) == 0) {
            InitCellLogFont(font);
            return;
        }
        font.lfWeight = style & 1 ? kWeightBold : kWeightNormal;
        font.lfItalic = style & 2 ? 1 : 0;
        font.lfUnderline = style & 4 ? 1 : 0;
        font.lfStrikeOut = style & 8 ? 1 : 0;
    });
}

qint16 GridCells::GetCellFontStyle(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return -1;
    const CellFontRecord *font = cell->m_pLogFont.get();
    // A cell without its own record reads 0 even if the table's default font is bold.
    if (!font)
        return 0;
    // Bold is reported only when lfWeight equals kWeightBold exactly.
    return qint16((font->lfWeight == kWeightBold ? 1 : 0) | (font->lfItalic ? 2 : 0) | (font->lfUnderline ? 4 : 0)
                  | (font->lfStrikeOut ? 8 : 0));
}

QString GridCells::GetCellFontName(int row, int col) const
{
    CellFontRecord font;
    return drawnFont(row, col, font) ? font.faceName() : QString();
}

qint16 GridCells::GetCellFontSize(int row, int col) const
{
    CellFontRecord font;
    if (!drawnFont(row, col, font))
        return -1;
    return qint16(std::abs(font.lfHeight));
}

bool GridCells::SetCellAlign(int row, int col, int align)
{
    return changeCell(row, col, Repaint::Area, [&](TableCell &cell) {
        // The low byte holds the horizontal code and the high byte the vertical one, and each case
        // keeps the other half. For example, 0x0102 with align 5 becomes 0x0002.
        const int horizontal = cell.m_nAlign & 0x00FF;
        const int vertical = cell.m_nAlign & 0xFF00;
        switch (align) {
        case 1: cell.m_nAlign = quint16(vertical | 0); break;
        case 2: cell.m_nAlign = quint16(vertical | 1); break;
        case 3: cell.m_nAlign = quint16(vertical | 2); break;
        case 4: cell.m_nAlign = quint16(horizontal | (2 << 8)); break;
        case 5: cell.m_nAlign = quint16(horizontal | (0 << 8)); break;
        case 6: cell.m_nAlign = quint16(horizontal | (1 << 8)); break;
        default: break;
        }
    });
}

// --- Borders --------------------------------------------------------------------------------------

bool GridCells::SetCellRightLineWidth(int row, int col, int width)
{
    return setAreaBorder(row, col, [&](TableCell &cell) { cell.m_nRightLineWidth = quint16(width); });
}

bool GridCells::SetCellRightLineColor(int row, int col, Colorref colour)
{
    return setAreaBorder(row, col, [&](TableCell &cell) { cell.m_crRightLine = colour; });
}

bool GridCells::SetCellBottomLineWidth(int row, int col, int width)
{
    return setAreaBorder(row, col, [&](TableCell &cell) { cell.m_nBottomLineWidth = quint16(width); });
}

bool GridCells::SetCellBottomLineColor(int row, int col, Colorref colour)
{
    return setAreaBorder(row, col, [&](TableCell &cell) { cell.m_crBottomLine = colour; });
}

bool GridCells::SetCellLineWidth(int row, int col, int width)
{
    return setAreaFrame(
        row, col, [&](TableCell &cell) { cell.m_nRightLineWidth = quint16(width); },
        [&](TableCell &cell) { cell.m_nBottomLineWidth = quint16(width); });
}

bool GridCells::SetCellLineColor(int row, int col, Colorref colour)
{
    return setAreaFrame(
        row, col, [&](TableCell &cell) { cell.m_crRightLine = colour; },
        [&](TableCell &cell) { cell.m_crBottomLine = colour; });
}

// --- Fixed cells, kind and number format ----------------------------------------------------------

bool GridCells::SetCellFixed(int minRow, int minCol, int maxRow, int maxCol, bool fixed)
{
    CellTable &t = table_;
    // The rectangle is clamped to 0..count-1. For example, rows -3..100 in a 10-row table become
    // 0..9, so every cellAt below names a real cell.
    const int top = std::max(minRow, 0);
    const int left = std::max(minCol, 0);
    const int bottom = std::min(maxRow, t.rowCount() - 1);
    const int right = std::min(maxCol, t.colCount() - 1);
    if (top > bottom || left > right)
        return false;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (TableCell *cell = t.cellAt(r, c); !cell->m_bCovered)
                cell->m_bFixed = fixed ? 1 : 0;
    // The clamped rectangle is invalidated whether or not it is in view.
    grid_.InvalidateRange(top, left, bottom, right);
    return true;
}

bool GridCells::GetCellFixed(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell && cell->m_bFixed;
}

bool GridCells::SetCellType(int row, int col, int kind)
{
    return changeCell(row, col, Repaint::Cell, [&](TableCell &cell) { cell.m_nKind = quint16(kind); });
}

void GridCells::SetCellNumType(int row, int col, int kind, int decimals, const QString &format)
{
    // changeCell's answer is dropped, so callers cannot tell whether the position existed.
    changeCell(row, col, Repaint::Cell, [&](TableCell &cell) {
        cell.m_strFormat = format;
        cell.m_nKind = quint16(kind);
        cell.m_nFormatParam = quint16(decimals);
    });
}

bool GridCells::SetCellMask(int row, int col, const QString &mask)
{
    return changeCell(row, col, Repaint::None, [&](TableCell &cell) {
        cell.m_strFormat = mask;
        cell.m_nKind = CellKind::Text;
        // The format parameter records whether the text cell edits through a mask.
        cell.m_nFormatParam = mask.isEmpty() ? CellKind::NoFormatParam : CellKind::MaskedInput;
    });
}

QString GridCells::GetCellMask(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell ? cell->m_strFormat : QString();
}

bool GridCells::AddInCellListButton(int row, int col)
{
    // Only the kind changes. With Repaint::None the button appears on the grid's next own redraw
    // of the cell.
    return changeCell(row, col, Repaint::None, [](TableCell &cell) { cell.m_nKind = CellKind::ListButton; });
}

bool GridCells::DeleteInCellListButton(int row, int col)
{
    return changeCell(row, col, Repaint::None, [](TableCell &cell) { cell.m_nKind = CellKind::Text; });
}

} // namespace vorlyn
