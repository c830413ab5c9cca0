// Draws a region of a report table onto any QPainter, from the cells, a layout of the rows and
// columns shown and a clip: the grid window, a printed page, the print preview and a PDF file all
// paint through it.
#pragma once

#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QFontMetrics;
class QPainter;

namespace vorlyn {

class CellGraphic;
class CellTable;
class TableCell;

// A run of rows or columns [first, last] laid one after the other from the position start.
struct Band {
    int first = 0;
    int last = -1;
    int start = 0;
};

// Where the shown rows and columns lie: bands in index order, rulers first. Rows and columns
// between two bands are hidden (scrolled out of view, on another page) and take no room; those
// after the last band continue it.
struct TableLayout {
    QList<Band> rows;
    QList<Band> cols;
};

// What drawing needs beyond the cells: fonts, the objects of chart and image cells, and the
// colours of the ruler.
class CellArt {
public:
    virtual ~CellArt() = default;
    // The font of a cell's record; null: the grid's default font.
    virtual QFont cellFont(const CellFontRecord *record) = 0;
    // The chart or picture of a chart or image cell; null when it has none.
    virtual CellGraphic *cellGraphic(const TableCell &cell) = 0;
    virtual QColor rulerColour(QPalette::ColorRole role) const = 0;
};

struct PaintOptions {
    // A page: ruler cells get no face colour but an outline, and a merged area whose master is not
    // on the page is not drawn.
    bool printing = false;
    // Backgrounds that differ from the table background are filled.
    bool backgrounds = true;
    bool lines = true;
    // The first row of the first row band shows the bottom border of the row above it, which
    // is not drawn (the row ended the previous page).
    bool topLineFromAbove = false;
    // The body of a printed page: the families that print without text there (charts, pictures)
    // are drawn without it.
    bool pageBody = false;
    // Null: nothing is selected.
    std::function<bool(int row, int col)> selected;
    // Cells that stay off the paper; null: none.
    std::function<bool(const TableCell &cell)> leftOut;
};

class TablePainter {
public:
    TablePainter(const CellTable &table, CellArt &art, TableLayout layout = {});

    // Draws every shown cell that meets the clip: ruler cells, backgrounds, contents, then the
    // border lines over them.
    void paint(QPainter &painter, const QRect &clip, const PaintOptions &options) const;

    // Where the layout puts a cell, and the rectangle from a cell to the end of its merged area
    // (an end hidden between two bands stops at the next band). False outside the table.
    bool cellOrigin(int row, int col, QPoint &origin) const;
    bool areaRect(int row, int col, QRect &rect) const;
    bool rowShown(int row) const;
    bool colShown(int col) const;
    // Whether the cell shows: its row and its column lie in bands.
    bool cellShown(int row, int col) const { return rowShown(row) && colShown(col); }

    // The pieces of one cell.
    void drawRulerCell(QPainter &painter, int row, int col, const QRect &rect, bool printing) const;
    // Draws a cell into rect as its family draws it (on paper as it prints); textShift moves the text
    // box up and left by the part of a merged area that lies out of view.
    void drawCell(QPainter &painter, const TableCell &cell, const QRect &rect, bool selected, bool keepRect,
                  const QPoint &textShift = QPoint(), bool printing = false) const;
    // The text of a cell as the text kinds draw it: in the cell's font and colour (red when asked),
    // over the selection shading, aligned in the cell less its right and bottom pixel.
    void drawCellText(const CellPaint &p, const CellText &text) const;
    // What the cells draw with.
    CellArt &art() const { return art_; }
    // Fills rect with the cell's background unless it is the table background.
    void fillBackground(QPainter &painter, const TableCell &cell, const QRect &rect) const;
    // A border line from penPos to (x, y) with the cell's pen for the edge: 1 and 3 right, 2 bottom,
    // 4 the bottom width with the right colour. penPos moves to (x, y).
    static void drawBorderSegment(QPainter &painter, QPoint &penPos, int x, int y, const TableCell &cell, int edge);
    // Height of a text wrapped into the rectangle's width: whole lines of the text's width, 6 pixels
    // between lines. 0 without metrics; 1 for a rectangle without width.
    static int measureTextLines(const QFontMetrics *metrics, const QString &text, const QRect &rect);
    static int measureTextLines(int textWidth, int lineHeight, const QRect &rect);

private:
    const Band *rowBandOf(int row) const;
    const Band *colBandOf(int col) const;
    int rowPos(int row) const;
    int colPos(int col) const;
    bool isRuler(int row, int col) const;
    bool drawnWhenEmpty(const TableCell &cell, const PaintOptions &options) const;
    void paintBorders(QPainter &painter, const QRect &clip, const PaintOptions &options) const;

    const CellTable &table_;
    CellArt &art_;
    TableLayout layout_;
};

} // namespace vorlyn
