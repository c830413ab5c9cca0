// The text editor laid over a cell while it is edited: text, number, ledger digit and amount, and
// button text cells. It takes the cell's colours and font, ends the edit on Tab, Enter or Esc (not
// while the input method composes), on PgUp and PgDn when the edit was not started by the mouse
// (or with Ctrl), and when it loses the focus; Ctrl+Enter is a line break. It widens itself as the
// text grows, up to the grid's edge.
#pragma once

#include "reportcontrol/grid/window/editors/CellEditor.h"
#include "reportcontrol/grid/window/editors/InPlaceWindow.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace vorlyn {

class CInCellEdit final : public QPlainTextEdit, public CellEditor {
public:
    explicit CInCellEdit(const EditorStart &start);

    bool keyDown(int virtualKey, int flags) override;
    void typeCharacter(int character) override;
    void inputMethod(QInputMethodEvent &event) override;

    // The key that ended the edit (9, 13, 27, 33, 34), 0 while none did.
    int EndKey() const { return session_.endKey; }
    // The text as the cell keeps it (line breaks as CR LF).
    QString WindowText() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void onCharacter(int character, QKeyEvent &event);
    void widen();
    void handBack(int key) { session_.handBack(*this, WindowText(), key); }

    EditSession session_;
    bool letters_ = true; // the cell's family takes letters typed into it
    QString initial_;
};

} // namespace vorlyn
