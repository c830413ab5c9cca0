// The in-place editors of the grid: one interface the grid hands the keys, characters and input
// method text of an edit through, whatever editor is open, and the table that makes the editor a
// cell's family prefers. An editor is a window over the cell (a child of the grid) that implements
// CellEditor; it ends the edit itself (the edited text to the grid, then UM_ENDEDIT) and deletes
// its own window. A new editor is a file of its own in this folder and one row in CellEditors.cpp.
#pragma once

#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include <QRect>

class QInputMethodEvent;
class QWidget;

namespace vorlyn {

class CTableCtrl;
class TableCell;

class CellEditor {
public:
    virtual ~CellEditor() = default;
    // A key pressed while the editor is open that reached the grid (a Windows virtual-key code and
    // the key-down flags); true when the editor took it.
    virtual bool keyDown(int virtualKey, int flags) = 0;
    // A character typed while the editor is open: editing started again by typing.
    virtual void typeCharacter(int character) = 0;
    // Text the input method composes.
    virtual void inputMethod(QInputMethodEvent &event) = 0;
};

// What an editor opens with: the grid (its parent), the cell's rectangle in the grid's client
// coordinates, the cell's alignment word, the child id (8 for the text editors, 2000 for the list
// and the date picker), the cell, and the character or key that started the edit (1 the mouse, 13
// Enter).
struct EditorStart {
    CTableCtrl &grid;
    QRect rect;
    int align = 0;
    int childId = 0;
    TableCell &cell;
    int character = 0;
};

// The editor of that kind opened over the cell: its window, which also implements CellEditor; null
// when no editor of that kind is there to open.
QWidget *openCellEditor(CellEditorKind kind, const EditorStart &start);

// The editor interface of an open editor window; null for none.
CellEditor *cellEditorOf(QWidget *window);

} // namespace vorlyn
