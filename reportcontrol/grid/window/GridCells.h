// A grid's single cells as the control's members read and set them: text and "A1" names, colours,
// fonts, alignment, borders, fixed cells, kind and number format. A handle on the grid (GridHandle),
// made by CTableCtrl::cells(). A cell outside the table changes nothing and gives the member's
// failure answer; a change to a cell in view repaints its merged area.
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

#include "reportcontrol/grid/model/Colorref.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace vorlyn {

struct CellFontRecord;
class TableCell;

class GridCells : public GridHandle {
public:
    explicit GridCells(CTableCtrl &grid) : GridHandle(grid) {}

    // --- Text and names ---
    // Text, recomputing the cells whose formulas read it.
    bool SetCell(int row, int col, const QString &text);
    // The cell's own text, also for a cell covered by a merged area.
    QString GetCell(int row, int col) const;
    bool SetCell2(const QString &rowCol, const QString &text);
    QString GetCell2(const QString &rowCol) const;
    // Row and column of a cell name, in or outside the table; false when the text is no name (both
    // set to 0 unless the text is empty).
    static bool ChToRowCol(const QString &rowCol, qint16 &row, qint16 &col);

    // --- Colours ---
    // The text colour shows only with a font of the cell's own, so setting it gives the cell one.
    // Outside the table the text colour reads white and the background black.
    bool SetCellColor(int row, int col, Colorref colour);
    bool SetCellBkColor(int row, int col, Colorref colour);
    // The table's background for the cell (by position, name or alias), so it shows no colour of
    // its own. The document counts as changed whatever the answer.
    bool SetCellTransParent1(int row, int col);
    bool SetCellTransParent(const QString &rowCol);
    bool SetAliasCellTransParent(const QString &alias);
    Colorref GetCellColor(int row, int col) const;
    Colorref GetCellBkColor(int row, int col) const;

    // --- Fonts and alignment ---
    // Face (cut to what the font record holds) and pixel height; a style of bits 1 bold, 2 italic,
    // 4 underline, 8 strike-out, where none of them returns the cell to the default cell font.
    // Reading falls back on the table's default font; -1 (65535) outside the table.
    bool SetCellFont(int row, int col, const QString &face, int size);
    bool SetCellFontStyle(int row, int col, int style);
    qint16 GetCellFontStyle(int row, int col) const;
    QString GetCellFontName(int row, int col) const;
    qint16 GetCellFontSize(int row, int col) const;
    // 1 left, 2 centre, 3 right; 4 bottom, 5 top, 6 middle; other values change nothing (true).
    bool SetCellAlign(int row, int col, int align);

    // --- Borders ---
    // The right and bottom border of every cell of the merged area the cell belongs to. The
    // SetCellLine... pair also draws the area's top and left edges, which belong to the body cells
    // above and to the left (never to the ruler).
    bool SetCellRightLineWidth(int row, int col, int width);
    bool SetCellRightLineColor(int row, int col, Colorref colour);
    bool SetCellBottomLineWidth(int row, int col, int width);
    bool SetCellBottomLineColor(int row, int col, Colorref colour);
    bool SetCellLineWidth(int row, int col, int width);
    bool SetCellLineColor(int row, int col, Colorref colour);

    // --- Fixed cells, kind and number format ---
    // Locks (fixed) or unlocks the cells of a rectangle that are not covered by a merged area. The
    // rectangle is cut to the table; false when nothing of it lies in the table.
    bool SetCellFixed(int minRow, int minCol, int maxRow, int maxCol, bool fixed);
    bool GetCellFixed(int row, int col) const;
    // The kind alone; no button, chart or picture is made for it.
    bool SetCellType(int row, int col, int kind);
    // Kind, decimals and format text (prefix or mask) at once; nothing outside the table.
    void SetCellNumType(int row, int col, int kind, int decimals, const QString &format);
    // The input mask: the cell becomes a text cell edited through it (an empty mask: a plain text
    // cell again). Nothing is repainted and an open editor keeps its mask.
    bool SetCellMask(int row, int col, const QString &mask);
    // The format text whatever the kind (a number cell's prefix); empty outside the table.
    QString GetCellMask(int row, int col) const;
    // The list button of a cell (kind 801), shown when the cell next takes the focus; deleting it
    // makes the cell a text cell. Nothing is redrawn.
    bool AddInCellListButton(int row, int col);
    bool DeleteInCellListButton(int row, int col);

private:
    enum class Repaint {
        None,
        Cell, // the cell's merged area, when the cell is in view
        Area, // the same area, from its master to its far corner
    };
    using Change = std::function<void(TableCell &)>;

    void repaint(int row, int col, Repaint how) const;
    // Applies a change to a cell in the table and repaints it; false outside the table.
    bool changeCell(int row, int col, Repaint how, const Change &change);
    bool setAreaBorder(int row, int col, const Change &change);
    bool setAreaFrame(int row, int col, const Change &right, const Change &bottom);
    bool drawnFont(int row, int col, CellFontRecord &font) const;
};

} // namespace vorlyn
