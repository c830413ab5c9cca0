// What the in-place windows over a cell share: the cell's colours and font, the key of a key event
// split into its key-down and its typed character, keeping host shortcuts and Alt+key out of an
// edit, and the end of an edit (the text to the cell, the window closed, UM_ENDEDIT to the grid).
#pragma once

#include "reportcontrol/grid/model/CellId.h"

#include <QPointer>
#include <QString>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace vorlyn {

class CTableCtrl;
class TableCell;

// The window takes the cell's text colour, background colour and (when the cell has one) font.
void applyCellLook(QWidget &window, const TableCell &cell);

// A key press as the platform's edit controls see it: the virtual key, then the character typed
// (0: none). Ctrl+key and Alt+key type nothing.
struct KeyStroke {
    int key = 0;
    int character = 0;
    bool ctrl = false;
    bool alt = false;
};
KeyStroke keyStrokeOf(const QKeyEvent &event);

// For an editor's event(): a shortcut of the host or the dialog does not fire while the editor
// has the keys (the editor keeps Tab by refusing focusNextPrevChild). True when the event was
// taken.
bool keepKeysInEditor(QEvent *event);

// Whether the character is one of those that end an edit: Tab, Enter, Esc.
bool endsEdit(int character);

// What the text and masked editors share about ending an edit: the key that ended it, whether the
// input method is composing, and the end itself, which comes once: the text goes to the cell the
// edit started on, the editor is no longer the grid's open one and closes after the current event,
// and the grid gets UM_ENDEDIT with the end key (0: the focus went elsewhere).
class EditSession {
public:
    EditSession(CTableCtrl &grid, CellId cell, int startCharacter);

    // A key release of Tab, Enter or Esc outside a composition and without Ctrl ends the edit;
    // true when it did.
    bool releaseEnds(const QKeyEvent &event, QWidget &editor, const QString &text);
    // Like the input method's process key: until the next key of the keyboard itself, Tab, Enter
    // and Esc belong to the composition.
    void noteComposition(const QInputMethodEvent &event);
    // The focus goes back to the grid, which ends the edit (at once when the focus stays put, as in
    // a window that is not active).
    void handBack(QWidget &editor, const QString &text, int endKey);
    void end(QWidget &editor, const QString &text);

    QPointer<CTableCtrl> grid;
    CellId cell;
    int endKey = 0;
    bool ime = false;
    bool exitOnPageKeys = true; // PgUp and PgDn end the edit unless the mouse started it
    bool ended = false;
};

// For the list and date controls: Enter hands the focus back to the grid and closes the control;
// true when the key was Enter.
bool handBackOnEnter(const QKeyEvent &event, const QPointer<CTableCtrl> &grid);

// A list or date control closes itself: it goes after the current event, and the grid repaints the
// cell it lay over.
void closeInPlaceWindow(const QPointer<CTableCtrl> &grid, QWidget *window, CellId cell);

} // namespace vorlyn
