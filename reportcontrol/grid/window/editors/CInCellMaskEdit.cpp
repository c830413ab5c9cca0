/*
 * Implements a line editor with one character per mask position, where literals stay fixed and
 * input positions are edited. The constructor parses the cell's format through InitMask. On
 * success it shows the cell text, or the blank mask, and replays the starting character. Keys are
 * handled in two steps: onKey takes navigation, Delete, Escape and page keys against the caret_
 * copy of the caret, then onCharacter ends the edit, erases on Backspace, or writes one allowed
 * character and moves to the next input position. placeCaret keeps caret_ and the widget cursor
 * together, and a mouse release copies the cursor back.
 */
#include "reportcontrol/grid/window/editors/CInCellMaskEdit.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/VirtualKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vorlyn {

CInCellMaskEdit::CInCellMaskEdit(const EditorStart &start)
    : QLineEdit(start.grid.viewport()), session_(start.grid, start.cell.id(), start.character)
{
    setObjectName(QStringLiteral("CInCellMaskEdit"));
    setProperty("childId", start.childId);
    setFrame(true);
    // The editor starts disabled and only InitMask enables it, so a mask that fails to parse
    // leaves nothing editable and no session for focusOutEvent to end.
    setEnabled(false);
    setAlignment(start.align == 1 ? Qt::AlignHCenter : start.align == 2 ? Qt::AlignRight : Qt::AlignLeft);
    setGeometry(start.rect);
    applyCellLook(*this, start.cell);
    show();
    if (!InitMask(start.cell.m_strFormat, QString()))
        return; // the failure text stays in view; the cell keeps its text
    // An empty cell opens on the blank mask, so what is stored keeps the literals and no run of
    // blanks.
    initial_ = start.cell.m_strText.isEmpty() ? blankMask() : start.cell.m_strText;
    setText(initial_);
    setFocus(Qt::OtherFocusReason);

    const int c = start.character;
    // A start by 1, Return or Backspace puts the caret after the text. Backspace is then replayed
    // and blanks the last input position.
    if (c == 1 || c == vk::Return || c == vk::Back) {
        placeCaret(int(text().size()));
        if (c == vk::Back)
            typeCharacter(c);
    } else {
        selectAll();
        // Any other start selects all. The values 32 to 40 are vk::Space through vk::Down and are
        // not replayed; any other positive character blanks the selection and is typed.
        if (!(c >= 32 && c <= 40) && c > 0)
            typeCharacter(c);
    }
}

bool CInCellMaskEdit::InitMask(const QString &mask, const QString &value)
{
    const QString failure = ParseMask(mask, positions_);
    if (!failure.isEmpty()) {
        setText(failure);
        setEnabled(false);
        return false;
    }
    setText(ShowMaskedText(positions_, value));
    setEnabled(true);
    setFocus(Qt::OtherFocusReason);
    // The caret goes to the first input position, or to 0 when the mask has none.
    placeCaret(std::max(FindInputPosition(0, true), 0));
    return true;
}

int CInCellMaskEdit::FindInputPosition(int from, bool forward) const
{
    const int count = PositionCount();
    if (forward) {
        // A forward search clamps a negative start to 0. A backward search clamps a start past the
        // end to the last position. An empty mask gives -1 either way.
        for (int p = std::max(from, 0); p < count; ++p)
            if (!positions_[p].literal)
                return p;
        return -1;
    }
    for (int p = std::min(from, count - 1); p >= 0; --p)
        if (!positions_[p].literal)
            return p;
    return -1;
}

int CInCellMaskEdit::lastInputPosition() const { return FindInputPosition(PositionCount() - 1, false); }

QString CInCellMaskEdit::blankMask() const
{
    QString blank;
    for (const MaskPosition &p : positions_)
        blank += p.blank();
    return blank;
}

void CInCellMaskEdit::setCharAt(int p, QChar c)
{
    QString t = text();
    // Padding uses each position's blank inside the mask and a space beyond it. Example: a
    // 3-character text, p = 5 and an 8-position mask append the blanks of positions 3, 4 and 5,
    // then set position 5.
    while (t.size() <= p)
        t += t.size() < PositionCount() ? positions_[t.size()].blank() : QChar(u' ');
    t[p] = c;
    setText(t);
}

void CInCellMaskEdit::blankRange(int from, int to)
{
    QString t = text();
    // Positions past the text's end are left as they are; positions beyond the mask get the prompt
    // character.
    for (int p = from; p < to && p < t.size(); ++p)
        t[p] = p < PositionCount() ? positions_[p].blank() : MaskPosition::kPrompt;
    setText(t);
}

void CInCellMaskEdit::placeCaret(int p)
{
    caret_ = p;
    setCursorPosition(p);
}

bool CInCellMaskEdit::keyDown(int, int) { return false; }

void CInCellMaskEdit::typeCharacter(int character)
{
    // A disabled editor, one whose mask did not parse, ignores every replayed character.
    if (!isEnabled())
        return;
    // The input method's mark types nothing itself; like any typed character it replaces the
    // selection.
    if (character == vk::ProcessKey) {
        if (hasSelectedText()) {
            const int s = selectionStart();
            blankRange(s, s + int(selectedText().size()));
            placeCaret(std::max(FindInputPosition(s, true), s));
        }
        return;
    }
    onCharacter(character, false);
}

void CInCellMaskEdit::inputMethod(QInputMethodEvent &event) { inputMethodEvent(&event); }

bool CInCellMaskEdit::event(QEvent *event) { return keepKeysInEditor(event) || QLineEdit::event(event); }

void CInCellMaskEdit::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    const KeyStroke stroke = keyStrokeOf(*event);
    if (stroke.alt)
        return;
    session_.ime = false;
    // onKey runs first for every key, and the character is processed only if that key did not end
    // the session. Escape and an ending page key therefore type nothing.
    onKey(stroke.key, event->modifiers() & Qt::ShiftModifier, stroke.ctrl);
    if (!session_.ended && stroke.character)
        onCharacter(stroke.character, stroke.ctrl);
}

void CInCellMaskEdit::onKey(int key, bool shift, bool ctrl)
{
    // last is -1 when the mask has no input positions; End then places the caret at 0.
    const int last = lastInputPosition();
    switch (key) {
    case vk::Prior:
    case vk::Next:
        if (session_.exitOnPageKeys || ctrl)
            handBack(key);
        break;
    case vk::Escape:
        setText(initial_);
        handBack(vk::Escape);
        break;
    case vk::End:
        if (shift)
            setSelection(caret_, last + 1 - caret_);
        else
            placeCaret(last + 1);
        break;
    case vk::Home:
        if (shift)
            setSelection(caret_, -caret_);
        else
            placeCaret(std::max(FindInputPosition(0, true), 0));
        break;
    case vk::Left:
        // Left moves to the nearest input position before the caret, and stays put when there is
        // none.
        if (const int p = FindInputPosition(caret_ - 1, false); p >= 0)
            placeCaret(p);
        break;
    case vk::Right: {
        const int p = FindInputPosition(caret_ + 1, true);
        // Right past the last input position leaves the caret just after it.
        placeCaret(p >= 0 ? p : last + 1);
        break;
    }
    case vk::Delete:
        if (hasSelectedText()) {
            const int s = selectionStart();
            blankRange(s, s + int(selectedText().size()));
            placeCaret(std::max(FindInputPosition(s, true), s));
        } else if (caret_ <= last) {
            setCharAt(caret_, MaskPosition::kPrompt);
            const int next = FindInputPosition(caret_ + 1, true);
            placeCaret(next >= 0 ? next : caret_ + 1);
        }
        break;
    default: break;
    }
}

void CInCellMaskEdit::onCharacter(int character, bool ctrl)
{
    // An ending character never types. It ends the edit only outside a composition and without
    // Ctrl.
    if (endsEdit(character)) {
        if (!session_.ime && !ctrl)
            handBack(character);
        return;
    }
    if (character == vk::Back) {
        // Backspace skips literals, blanks the nearest input position before the caret and leaves
        // the caret on it. With "(99)" and caret 3, position 2 is blanked and the caret goes to 2.
        if (caret_ == 0)
            return;
        const int p = FindInputPosition(caret_ - 1, false);
        if (p < 0)
            return;
        setCharAt(p, MaskPosition::kPrompt);
        placeCaret(p);
        return;
    }
    // Typing over a selection blanks the selection alone, as Delete does.
    if (hasSelectedText()) {
        const int s = selectionStart();
        blankRange(s, s + int(selectedText().size()));
        placeCaret(std::max(FindInputPosition(s, true), s));
    }
    const QChar c{char16_t(character)};
    // A caret outside the mask, or a character its position refuses, leaves text and caret
    // unchanged, although any selection is already blanked.
    if (caret_ < 0 || caret_ >= PositionCount() || !positions_[caret_].allows(c))
        return;
    setCharAt(caret_, c);
    const int next = FindInputPosition(caret_ + 1, true);
    // After the last input position, the caret moves to one past the written position.
    placeCaret(next >= 0 ? next : caret_ + 1);
}

void CInCellMaskEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (!session_.releaseEnds(*event, *this, text()))
        QLineEdit::keyReleaseEvent(event);
}

void CInCellMaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // A composition shows nothing until it is committed; its characters are then typed one by one.
    session_.noteComposition(*event);
    // Each committed character goes through onCharacter like a typed one, so the mask checks every
    // character.
    for (QChar c : event->commitString())
        onCharacter(c.unicode(), false);
    event->accept();
}

void CInCellMaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Every focus gain selects the whole text, so the next typed character first blanks all of it.
    selectAll();
}

void CInCellMaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (!hasSelectedText())
        caret_ = cursorPosition();
}

void CInCellMaskEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    // The base handling is skipped, so a double-click always selects the whole text.
    selectAll();
}

void CInCellMaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A disabled editor, one whose mask did not parse, ends no session when it loses the focus.
    if (event->reason() != Qt::PopupFocusReason && isEnabled())
        session_.end(*this, text());
}

} // namespace vorlyn
