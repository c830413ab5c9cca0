/*
 * Script members that set and read a cell's text, colours, font, alignment, borders, fixed flag,
 * kind and format, by row and column or by a cell reference string. Most setters go through
 * changeCell, setAreaBorder or setAreaFrame. Each of these takes the grid's lock, finds the cell,
 * applies a lambda to it and repaints as much of the grid as that change needs; a cell outside the
 * table makes them return false. Readers also take the lock, and they answer a fixed fallback
 * outside the table. Text goes to the grid's formulas, and reference strings go through
 * names::parseCellRef.
 */
#include "reportcontrol/grid/window/CellMembers.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace vorlyn::members {
namespace {

// How much a setter repaints: colours, kind and number format repaint the cell; font and alignment
// repaint the whole area; mask and list button repaint nothing.
enum class Repaint {
    None,
    Cell, // the cell's merged area, when the cell is in view
    Area, // the same area, from its master to its far corner
};

void repaint(CTableCtrl &grid, int row, int col, Repaint how)
{
    if (how == Repaint::None || !grid.IsCellInView(row, col))
        return;
    if (how == Repaint::Cell) {
        grid.RedrawCell(row, col);
        return;
    }
    const CellTable &t = grid.table();
    const TableCell *master = t.masterOf(*t.cellAt(row, col));
    grid.InvalidateRange(master->row(), master->col(), master->areaLastRow(), master->areaLastCol());
}

// Applies a change to a cell in the table and repaints it; false outside the table.
bool changeCell(CTableCtrl &grid, int row, int col, Repaint how, const std::function<void(TableCell &)> &change)
{
    // The lock covers both the change and the repaint, and the change runs only on a cell that
    // exists.
    auto lock = grid.Lock();
    TableCell *cell = grid.table().cellAt(row, col);
    if (!cell)
        return false;
    change(*cell);
    repaint(grid, row, col, how);
    return true;
}

// The cell's own font record, made with the default cell font when it has none.
CellFontRecord &ownFont(TableCell &cell)
{
    // The record is made on first use, so colour and font setters always edit a record private to
    // the cell.
    if (!cell.m_pLogFont) {
        cell.m_pLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*cell.m_pLogFont);
    }
    return *cell.m_pLogFont;
}

// The font a cell is drawn with: its own record, else the table's default one; false outside the
// table and when it has neither (the default record comes with the grid's first paint).
bool drawnFont(const CTableCtrl &grid, int row, int col, CellFontRecord &font)
{
    auto lock = grid.Lock();
    const TableCell *cell = grid.table().cellAt(row, col);
    if (!cell)
        return false;
    if (cell->m_pLogFont) {
        font = *cell->m_pLogFont;
        return true;
    }
    return grid.DefaultFontRecord(font);
}

// Every cell of the merged area the cell belongs to.
void forEachInArea(CellTable &t, const TableCell &cell, const std::function<void(TableCell &)> &change)
{
    const TableCell *master = t.masterOf(cell);
    // A master at 2,3 whose area ends at 3,4 visits four cells; positions with no cell are
    // skipped.
    for (int r = master->row(); r <= master->areaLastRow(); ++r)
        for (int c = master->col(); c <= master->areaLastCol(); ++c)
            if (TableCell *each = t.cellAt(r, c))
                change(*each);
}

bool setAreaBorder(CTableCtrl &grid, int row, int col, const std::function<void(TableCell &)> &change)
{
    // The border goes on every cell of the area, not only on the one named.
    auto lock = grid.Lock();
    CellTable &t = grid.table();
    const TableCell *cell = t.cellAt(row, col);
    if (!cell)
        return false;
    forEachInArea(t, *cell, change);
    repaint(grid, row, col, Repaint::Area);
    return true;
}

// The area's right and bottom borders, and its top and left edges: the bottom borders of the body
// cells above it and the right borders of those to its left.
bool setAreaFrame(CTableCtrl &grid, int row, int col, const std::function<void(TableCell &)> &right,
                  const std::function<void(TableCell &)> &bottom)
{
    auto lock = grid.Lock();
    CellTable &t = grid.table();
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
    // Row and column 0 are never touched. An area starting at row 3 sets the bottom borders of row
    // 2 from its left to its last column; one starting at row 1 sets none above.
    if (top - 1 > 0)
        for (int c = left; c <= lastCol; ++c)
            bottom(*t.cellAt(top - 1, c));
    if (left - 1 > 0)
        for (int r = top; r <= last; ++r)
            right(*t.cellAt(r, left - 1));
    if (grid.IsCellInView(row, col))
        grid.InvalidateRange(std::max(top - 1, 1), std::max(left - 1, 1), last, lastCol);
    return true;
}

} // namespace

// --- Text and names -------------------------------------------------------------------------------

bool SetCell(CTableCtrl &grid, int row, int col, const QString &text)
{
    // A null string is passed on as an empty one.
    return grid.formulas().SetCellText(row, col, text.isNull() ? QStringLiteral("") : text);
}

QString GetCell(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const TableCell *cell = grid.table().cellAt(row, col);
    return cell ? cell->m_strText : QString();
}

bool SetCell2(CTableCtrl &grid, const QString &rowCol, const QString &text)
{
    int row = 0, col = 0;
    // A reference that doesn't parse fails before the table is touched.
    return names::parseCellRef(rowCol, row, col) && SetCell(grid, row, col, text);
}

QString GetCell2(const CTableCtrl &grid, const QString &rowCol)
{
    int row = 0, col = 0;
    return names::parseCellRef(rowCol, row, col) ? GetCell(grid, row, col) : QString();
}

bool ChToRowCol(const QString &rowCol, qint16 &row, qint16 &col)
{
    // r and c start from the caller's values. The results are cut to 16 bits, and row and col are
    // written back even when parsing fails.
    int r = row, c = col;
    const bool parsed = names::parseCellRef(rowCol, r, c);
    row = qint16(r);
    col = qint16(c);
    return parsed;
}

// --- Colours --------------------------------------------------------------------------------------

bool SetCellColor(CTableCtrl &grid, int row, int col, Colorref colour)
{
    return changeCell(grid, row, col, Repaint::Cell, [&](TableCell &cell) {
        cell.m_crText = colour;
        // Setting the text colour also gives the cell its own font record if it had none.
        ownFont(cell);
    });
}

bool SetCellBkColor(CTableCtrl &grid, int row, int col, Colorref colour)
{
    return changeCell(grid, row, col, Repaint::Cell, [&](TableCell &cell) { cell.m_crBack = colour; });
}

bool SetCellTransParent1(CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    TableCell *cell = grid.CellRecordAt(row, col);
    if (!cell)
        return false;
    // The back colour becomes the table header's back colour. RedrawCell is called without the
    // view check that repaint() makes.
    cell->m_crBack = grid.table().header().m_crBack;
    grid.RedrawCell(row, col);
    return true;
}

bool SetCellTransParent(CTableCtrl &grid, const QString &rowCol)
{
    int row = 0, col = 0;
    return names::parseCellRef(rowCol, row, col) && SetCellTransParent1(grid, row, col);
}

bool SetAliasCellTransParent(CTableCtrl &grid, const QString &alias)
{
    // The alias becomes a reference string first; one that doesn't parse makes the call fail.
    return SetCellTransParent(grid, grid.names().GetAliasRowColStr(alias));
}

Colorref GetCellColor(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const TableCell *cell = grid.table().cellAt(row, col);
    // Outside the table the text colour reads as kWhite, and the back colour below reads as
    // kBlack.
    return cell ? cell->m_crText : kWhite;
}

Colorref GetCellBkColor(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const TableCell *cell = grid.table().cellAt(row, col);
    return cell ? cell->m_crBack : kBlack;
}

// --- Fonts and alignment --------------------------------------------------------------------------

bool SetCellFont(CTableCtrl &grid, int row, int col, const QString &face, int size)
{
    // An empty face or a size below 1 fails before the lock is taken.
    if (face.isEmpty() || size < 1)
        return false;
    return changeCell(grid, row, col, Repaint::Area, [&](TableCell &cell) {
        CellFontRecord &font = ownFont(cell);
        font.setFaceName(face);
        // The size goes into lfHeight as given, and GetCellFontSize reads it back as an absolute
        // value.
        font.lfHeight = size;
    });
}

bool SetCellFontStyle(CTableCtrl &grid, int row, int col, int style)
{
    return changeCell(grid, row, col, Repaint::Area, [&](TableCell &cell) {
        CellFontRecord &font = ownFont(cell);
        // Bits 1, 2, 4 and 8 are bold, italic, underline and strike-out, so style 5 gives bold
        // underlined text. With the low four bits all clear, the record is reset to the default
        // cell font, face and size included.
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

qint16 GetCellFontStyle(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const TableCell *cell = grid.table().cellAt(row, col);
    if (!cell)
        return -1;
    const CellFontRecord *font = cell->m_pLogFont.get();
    // A cell without its own record reads as 0 even when the default font is bold. Bold italic
    // reads as 3, and -1 means outside the table.
    if (!font)
        return 0;
    return qint16((font->lfWeight == kWeightBold ? 1 : 0) | (font->lfItalic ? 2 : 0) | (font->lfUnderline ? 4 : 0)
                  | (font->lfStrikeOut ? 8 : 0));
}

QString GetCellFontName(const CTableCtrl &grid, int row, int col)
{
    CellFontRecord font;
    return drawnFont(grid, row, col, font) ? font.faceName() : QString();
}

qint16 GetCellFontSize(const CTableCtrl &grid, int row, int col)
{
    CellFontRecord font;
    if (!drawnFont(grid, row, col, font))
        return -1;
    // The result is -1 outside the table or while no default record exists; otherwise the sign of
    // lfHeight is dropped.
    return qint16(std::abs(font.lfHeight));
}

bool SetCellAlign(CTableCtrl &grid, int row, int col, int align)
{
    return changeCell(grid, row, col, Repaint::Area, [&](TableCell &cell) {
        // The low byte holds the horizontal alignment and the high byte the vertical. Values 1 to
        // 3 set the low byte to 0, 1 or 2, and 4, 5 and 6 set the high byte to 2, 0 and 1. With
        // m_nAlign 0x0102, align 2 gives 0x0101; any other value changes nothing yet still
        // repaints and returns true.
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

bool SetCellRightLineWidth(CTableCtrl &grid, int row, int col, int width)
{
    return setAreaBorder(grid, row, col, [&](TableCell &cell) { cell.m_nRightLineWidth = quint16(width); });
}

bool SetCellRightLineColor(CTableCtrl &grid, int row, int col, Colorref colour)
{
    return setAreaBorder(grid, row, col, [&](TableCell &cell) { cell.m_crRightLine = colour; });
}

bool SetCellBottomLineWidth(CTableCtrl &grid, int row, int col, int width)
{
    return setAreaBorder(grid, row, col, [&](TableCell &cell) { cell.m_nBottomLineWidth = quint16(width); });
}

bool SetCellBottomLineColor(CTableCtrl &grid, int row, int col, Colorref colour)
{
    return setAreaBorder(grid, row, col, [&](TableCell &cell) { cell.m_crBottomLine = colour; });
}

bool SetCellLineWidth(CTableCtrl &grid, int row, int col, int width)
{
    // One width goes on all four sides of the area through setAreaFrame.
    return setAreaFrame(
        grid, row, col, [&](TableCell &cell) { cell.m_nRightLineWidth = quint16(width); },
        [&](TableCell &cell) { cell.m_nBottomLineWidth = quint16(width); });
}

bool SetCellLineColor(CTableCtrl &grid, int row, int col, Colorref colour)
{
    return setAreaFrame(
        grid, row, col, [&](TableCell &cell) { cell.m_crRightLine = colour; },
        [&](TableCell &cell) { cell.m_crBottomLine = colour; });
}

// --- Fixed cells, kind and number format ----------------------------------------------------------

bool SetCellFixed(CTableCtrl &grid, int minRow, int minCol, int maxRow, int maxCol, bool fixed)
{
    auto lock = grid.Lock();
    CellTable &t = grid.table();
    // The range is clamped to the table, so maxRow 99 on a 10-row table ends at row 9. A range
    // left empty after clamping returns false.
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
    grid.InvalidateRange(top, left, bottom, right);
    return true;
}

bool GetCellFixed(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const TableCell *cell = grid.table().cellAt(row, col);
    return cell && cell->m_bFixed;
}

bool SetCellType(CTableCtrl &grid, int row, int col, int kind)
{
    // Any number is taken as the kind, cut to 16 bits.
    return changeCell(grid, row, col, Repaint::Cell, [&](TableCell &cell) { cell.m_nKind = quint16(kind); });
}

void SetCellNumType(CTableCtrl &grid, int row, int col, int kind, int decimals, const QString &format)
{
    // The result of changeCell is dropped, so the caller cannot tell when a cell lies outside the
    // table.
    changeCell(grid, row, col, Repaint::Cell, [&](TableCell &cell) {
        cell.m_strFormat = format;
        cell.m_nKind = quint16(kind);
        cell.m_nFormatParam = quint16(decimals);
    });
}

bool SetCellMask(CTableCtrl &grid, int row, int col, const QString &mask)
{
    // A mask makes the cell a text cell with masked input, and an empty mask clears the format
    // parameter; nothing is repainted.
    return changeCell(grid, row, col, Repaint::None, [&](TableCell &cell) {
        cell.m_strFormat = mask;
        cell.m_nKind = CellKind::Text;
        cell.m_nFormatParam = mask.isEmpty() ? CellKind::NoFormatParam : CellKind::MaskedInput;
    });
}

QString GetCellMask(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const TableCell *cell = grid.CellRecordAt(row, col);
    // Any m_strFormat comes back, so for a number cell this is its number format, not a mask.
    return cell ? cell->m_strFormat : QString();
}

bool AddInCellListButton(CTableCtrl &grid, int row, int col)
{
    return changeCell(grid, row, col, Repaint::None, [](TableCell &cell) { cell.m_nKind = CellKind::ListButton; });
}

bool DeleteInCellListButton(CTableCtrl &grid, int row, int col)
{
    // The cell becomes a text cell whatever kind it had, list button or not.
    return changeCell(grid, row, col, Repaint::None, [](TableCell &cell) { cell.m_nKind = CellKind::Text; });
}

} // namespace vorlyn::members
