// What a family of cell kinds does: how a cell of it is drawn on screen and printed, which in-place
// editor it prefers, what lies over it while it has the focus, what a point on it hits and what
// clearing it takes away. The painter, the printer, the grid's input, its clipboard and its in-cell
// controls ask the cell's family (familyOf) instead of testing kind ranges. A new family is a file of
// its own in this folder and one row of the table in CellFamilies.cpp.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

class QFontMetrics;
class QPainter;

namespace vorlyn {

class CellArt;
class TableCell;
class TablePainter;

// The in-place editor a cell is edited with (the editors of grid/window/editors).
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

// What lies over a cell while it has the focus.
enum class CellFocusControl {
    None,       // nothing: the text editor opens on an edit
    CellButton, // the cell button at the right end
    DropDown,   // the cell's preferred editor, open at once; the text editor never opens
};

// What clearing a cell's text (the Delete key, a cut) does to it.
enum class CellClearing {
    Text,    // the text becomes empty
    Picture, // the picture goes and the cell becomes a text cell
    Keep,    // the cell keeps its text
};

// Where a cell lies on screen.
struct CellBox {
    QRect rect;                         // over its merged area
    int firstRowHeight = 0;             // the height of its first row: the side of a cell button
    const QFontMetrics *font = nullptr; // its font, for where a link's text lies; null: no link is hit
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
    // Whether the text editor takes letters typed into the cell.
    virtual bool takesLetters(const TableCell &cell) const
    {
        (void)cell;
        return true;
    }
    virtual CellFocusControl focusControl() const { return CellFocusControl::None; }
    virtual CellClearing clearing(const TableCell &cell) const = 0;
    // The square of the cell button at the box's right end; empty for a family without one.
    virtual QRect buttonRect(const CellBox &box) const
    {
        (void)box;
        return {};
    }
    // What `point` hits on the cell in `box` (both in the same coordinates): the text of a link
    // first, then the cell button, else the cell.
    CellHit hitTest(const TableCell &cell, const CellBox &box, const QPoint &point) const;
};

// The family of a kind: the registered family whose range holds it, else the text cells.
const CellFamily &familyOf(int kind);
// The family of the financial (ledger) kinds, for the member that turns them back into text.
const CellFamily &ledgerCells();

} // namespace vorlyn
