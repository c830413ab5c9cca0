/*
 * Implements the multi-line text editor laid over a cell. The constructor copies the cell's look
 * and converts its CR LF text to line feeds. It places the caret or a selection according to the
 * character that started the edit, and types that character when it counts as input. Key presses
 * pass through keyPressEvent and onCharacter, which hand ending keys to the EditSession, drop
 * letters for families that refuse them, and call widen as the text grows. Focus loss and key
 * release also report to the session, with WindowText converting the text back to CR LF.
 */
#include "reportcontrol/grid/window/editors/CInCellEdit.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"
#include "reportcontrol/grid/window/VirtualKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace vorlyn {
namespace {

// Converting a text to the editor and back does not always give the original; a lone LF in the
// cell text comes back as CR LF. That is why WindowText returns initial_ itself when nothing
// changed.
QString toEditor(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString fromEditor(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

Qt::Alignment alignmentOf(int align)
{
    // Only the low byte of the cell's alignment is read: 1 centres, 2 aligns right and anything
    // else aligns left.
    switch (align & 0xFF) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// A key press that types one character.
QKeyEvent typed(int character)
{
    // Backspace and Return get their Qt keys so the text edit deletes or breaks the line. Any
    // other character is sent as Key_unknown carrying its text.
    const int key = character == vk::Back ? Qt::Key_Backspace : character == vk::Return ? Qt::Key_Return : Qt::Key_unknown;
    return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(char16_t(character))));
}

} // namespace

CInCellEdit::CInCellEdit(const EditorStart &start)
    : QPlainTextEdit(start.grid.viewport()), session_(start.grid, start.cell.id(), start.character),
      letters_(familyOf(start.cell.m_nKind).takesLetters(start.cell)), initial_(start.cell.m_strText)
{
    setObjectName(QStringLiteral("CInCellEdit"));
    setProperty("childId", start.childId);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    document()->setDocumentMargin(1);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignmentOf(start.align));
    document()->setDefaultTextOption(option);
    setGeometry(start.rect);
    applyCellLook(*this, start.cell);
    setPlainText(toEditor(initial_));
    show();
    setFocus(Qt::OtherFocusReason);

    const int c = start.character;
    QTextCursor cursor = textCursor();
    // A start by 1, Return or Backspace keeps the text and puts the caret at its end. Any other
    // start selects the whole text, so a typed character replaces it.
    if (c == 1 || c == vk::Return || c == vk::Back) {
        cursor.movePosition(QTextCursor::End);
    } else {
        cursor.select(QTextCursor::Document);
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    // Only a real typed character is replayed. 1, Return, the input-method mark and values of 0 or
    // below type nothing. Backspace is replayed and deletes the last character before the end
    // caret.
    if (c != 1 && c != vk::Return && c != vk::ProcessKey && c > 0)
        typeCharacter(c);
}

QString CInCellEdit::WindowText() const
{
    const QString text = toPlainText();
    // Untouched text goes back as the cell had it.
    return text == toEditor(initial_) ? initial_ : fromEditor(text);
}

bool CInCellEdit::keyDown(int, int) { return false; }

void CInCellEdit::typeCharacter(int character)
{
    QKeyEvent event = typed(character);
    onCharacter(character, event);
}

void CInCellEdit::inputMethod(QInputMethodEvent &event) { inputMethodEvent(&event); }

bool CInCellEdit::event(QEvent *event)
{
    // keepKeysInEditor sees each event first; when it returns true, the text edit never receives
    // that event.
    return keepKeysInEditor(event) || QPlainTextEdit::event(event);
}

void CInCellEdit::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    const KeyStroke stroke = keyStrokeOf(*event);
    // With Alt held, nothing is typed or handled, and because the event is already accepted it
    // goes no further.
    if (stroke.alt)
        return;
    if (stroke.key == vk::Return && stroke.ctrl) {
        // Ctrl+Enter becomes a plain Return typed into the text, which gives a line break instead
        // of ending the edit.
        QKeyEvent enter = typed('\r');
        QPlainTextEdit::keyPressEvent(&enter);
        widen();
        return;
    }
    // Page keys end the edit only when the session allows it or Ctrl is held. Otherwise they fall
    // through to the text edit.
    if ((stroke.key == vk::Prior || stroke.key == vk::Next) && (session_.exitOnPageKeys || stroke.ctrl))
        return handBack(stroke.key);
    if (stroke.key == vk::Escape) {
        // The original text is restored before handing back, so WindowText then returns the cell's
        // own text unchanged.
        setPlainText(toEditor(initial_));
        return handBack(vk::Escape);
    }
    // A physical key press means no composition is running, so ime is cleared before endsEdit is
    // consulted.
    session_.ime = false;
    if (stroke.character) {
        onCharacter(stroke.character, *event);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CInCellEdit::onCharacter(int character, QKeyEvent &event)
{
    // During a composition, an ending character is typed like any other instead of ending the
    // edit.
    if (!session_.ime && endsEdit(character))
        return handBack(character);
    // Letters are dropped when the cell's family does not take them; other characters still pass.
    if (!letters_ && QChar(char16_t(character)).isLetter())
        return;
    QPlainTextEdit::keyPressEvent(&event);
    widen();
}

void CInCellEdit::keyReleaseEvent(QKeyEvent *event)
{
    // When the session treats the release as ending the edit, the text edit never sees the
    // release.
    if (!session_.releaseEnds(*event, *this, WindowText()))
        QPlainTextEdit::keyReleaseEvent(event);
}

void CInCellEdit::inputMethodEvent(QInputMethodEvent *event)
{
    session_.noteComposition(*event);
    QPlainTextEdit::inputMethodEvent(event);
    // Only a commit adds text, so widening waits for one; preedit updates leave the width alone.
    if (!event->commitString().isEmpty())
        widen();
}

void CInCellEdit::widen()
{
    if (!session_.grid)
        return;
    int textWidth = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        textWidth = std::max(textWidth, fontMetrics().horizontalAdvance(block.text()));
    const int client = viewport()->width();
    if (textWidth + 5 <= client)
        return;
    const int edge = session_.grid->viewport()->width() - 1;
    const int right = std::min(x() + width() + (textWidth + 5 - client), edge);
    // The editor never shrinks. A cap at or left of its current right edge leaves the size as it
    // is.
    if (right > x() + width() - 1)
        resize(right - x() + 1, height());
    ensureCursorVisible();
}

void CInCellEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup of the editor's own (its context menu) keeps the edit open.
    if (event->reason() != Qt::PopupFocusReason)
        session_.end(*this, WindowText());
}

} // namespace vorlyn
