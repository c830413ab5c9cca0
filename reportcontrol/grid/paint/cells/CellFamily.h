// What a family of cell kinds does: how a cell of it is drawn on screen and printed, which in-place
// editor it prefers, and what a point on it hits. The painter, the printer and the grid's input
// ask the cell's family (familyOf) instead of testing kind ranges. A new family is a file of its own
// in this folder and one row of the table in CellFamilies.cpp.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

class QPainter;

namespace vorlyn {

class CellArt;
class TableCell;
class TablePainter;

// The in-place editor a cell is edited with (the editors of grid/editors).
enum class CellEditorKind {
    None,   // the cell is not edited in place
    Text,   // the text editor
    Masked, // the editor of a text cell with an input mask
    List,   // the drop-down list of a combo-box cell
    Date,   // the date picker of a date cell
};

// What a point on a cell hits.
enum class CellHit {
    Body,   // the cell itself: focus and selection
    Link,   // the text of a hyperlink: it is followed
    Button, // the cell's own button
};

// One cell being drawn: where, how, and the painter's shared pieces (fonts, pictures, the text of
// the text kinds).
struct CellPaint {
    QPainter &painter;
    const TableCell &cell;
    QRect rect;           // the cell's rectangle, over its merged area unless keepRect
    bool selected = false;
    bool keepRect = false;
    QPoint textShift;     // how much of a merged area lies out of view, up and left
    const TablePainter &table;
};

// A cell's text as the text kinds draw it (TablePainter::drawCellText).
struct CellText {
    CellText(QString displayText, bool redNegative = false) : text(std::move(displayText)), red(redNegative) {}

    QString text;              // the display text
    bool red = false;          // a negative number of a red kind
    bool zeroWhenEmpty = false; // the financial kinds show "0" for no text
    // The shown text made from the display text (amounts in capital numerals); null: as it is.
    std::function<QString(const QString &)> shown;
    // Draws the text in a form of its own (ledger paper) instead of the text box; null: the box.
    std::function<void(QPainter &, const QString &)> form;
};

class CellFamily {
public:
    virtual ~CellFamily() = default;
    // Its name, for a person reading a table of families.
    virtual QString name() const = 0;
    // Draws the cell on screen.
    virtual void paint(const CellPaint &p) const = 0;
    // Draws the cell on paper; as on screen unless the family says otherwise.
    virtual void print(const CellPaint &p) const { paint(p); }
    // Whether a cell of the family is drawn though its text is empty: on screen, and in the body of
    // a printed page (pageBody).
    virtual bool drawnWhenEmpty(bool pageBody) const
    {
        (void)pageBody;
        return false;
    }
    virtual CellEditorKind preferredEditor(const TableCell &cell) const = 0;
    // What `point` hits on the cell drawn at `rect` (both in the same coordinates).
    virtual CellHit hitTest(const TableCell &cell, const QRect &rect, const QPoint &point) const
    {
        (void)cell, (void)rect, (void)point;
        return CellHit::Body;
    }
};

// The family of a kind: the registered family whose range holds it, else the text cells.
const CellFamily &familyOf(int kind);

} // namespace vorlyn
