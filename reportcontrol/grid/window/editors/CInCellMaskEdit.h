// The masked editor of a text cell with an input mask (kind 0, format parameter 1): every position
// of the text takes only what the mask allows there; literals stay and the caret skips them. The
// keys are its own (Qt's input masks are not used). A mask that does not parse leaves the editor
// disabled with the failure text showing, and the cell's text as it was.
#pragma once

#include "reportcontrol/grid/window/editors/CellEditor.h"
#include "reportcontrol/grid/window/editors/InPlaceWindow.h"
#include "reportcontrol/grid/window/editors/InputMask.h"

#include <QLineEdit>
#include <QPointer>

#include <vector>

namespace vorlyn {

class CInCellMaskEdit final : public QLineEdit, public CellEditor {
public:
    explicit CInCellMaskEdit(const EditorStart &start);

    bool keyDown(int virtualKey, int flags) override;
    void typeCharacter(int character) override;
    void inputMethod(QInputMethodEvent &event) override;

    // Parses the mask and shows the value through it; false, and the editor disabled with the
    // failure text, when the mask does not parse.
    bool InitMask(const QString &mask, const QString &value);
    // The first input position at or after `from` (forward) or at or before it (backward); -1: none.
    int FindInputPosition(int from, bool forward) const;
    int Caret() const { return caret_; }
    int EndKey() const { return session_.endKey; }
    int PositionCount() const { return int(positions_.size()); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void onKey(int key, bool shift, bool ctrl);
    void onCharacter(int character, bool ctrl);
    int lastInputPosition() const;
    QString blankMask() const;
    // The text with position p set to c (the text padded with blanks to reach it).
    void setCharAt(int p, QChar c);
    void blankRange(int from, int to);
    void placeCaret(int p);
    void handBack(int key) { session_.handBack(*this, text(), key); }

    EditSession session_;
    std::vector<MaskPosition> positions_;
    int caret_ = 0;
    QString initial_;
};

} // namespace vorlyn
