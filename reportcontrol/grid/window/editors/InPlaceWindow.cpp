/*
 * Implements what the in-place editors share: colouring a window like its cell, splitting a Qt key
 * event into a virtual key and a typed character, and ending an edit. An EditSession carries one
 * text or masked edit to a single end: handBack moves the focus to the grid, then end hands the
 * text to the cell, schedules the editor's deletion and posts UM_ENDEDIT. The list and date
 * controls use handBackOnEnter and closeInPlaceWindow instead, which close the window and repaint
 * the cell without passing any text.
 */
#include "reportcontrol/grid/window/editors/InPlaceWindow.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/DrawingTools.h"
#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/VirtualKeys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace vorlyn {

void applyCellLook(QWidget &window, const TableCell &cell)
{
    QPalette palette = window.palette();
    // Both the active and inactive groups get the colours, so the editor keeps the cell's look
    // when its window stops being the active one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, toQColor(cell.m_crText));
        palette.setColor(group, QPalette::WindowText, toQColor(cell.m_crText));
        palette.setColor(group, QPalette::Base, toQColor(cell.m_crBack));
        palette.setColor(group, QPalette::Window, toQColor(cell.m_crBack));
    }
    window.setPalette(palette);
    // Without auto-fill the window would not paint the Window colour set above behind its
    // contents.
    window.setAutoFillBackground(true);
    if (cell.m_pLogFont)
        window.setFont(toQFont(*cell.m_pLogFont));
}

KeyStroke keyStrokeOf(const QKeyEvent &event)
{
    KeyStroke stroke;
    stroke.key = vk::fromKeyEvent(event);
    stroke.ctrl = event.modifiers() & Qt::ControlModifier;
    stroke.alt = event.modifiers() & Qt::AltModifier;
    const QString text = event.text();
    // Ctrl, Alt and Delete return a key with no character, so Ctrl+A types nothing.
    if (stroke.ctrl || stroke.alt || stroke.key == vk::Delete)
        return stroke;
    switch (event.key()) {
    case Qt::Key_Tab: stroke.character = vk::Tab; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: stroke.character = vk::Return; break;
    case Qt::Key_Escape: stroke.character = vk::Escape; break;
    case Qt::Key_Backspace: stroke.character = vk::Back; break;
    default:
        // Control characters below 0x20 and DEL give no character; typing "a" gives 'a'.
        if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0) != QChar(0x7F))
            stroke.character = text.at(0).unicode();
        break;
    }
    return stroke;
}

bool keepKeysInEditor(QEvent *event)
{
    // Accepting the override hands every key, Alt+key included, to the editor's key handling.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    event->accept();
    return true;
}

bool endsEdit(int character)
{
    return character == vk::Tab || character == vk::Return || character == vk::Escape;
}

// Only a start by the mouse (character 1) keeps PgUp and PgDn inside the edit.
EditSession::EditSession(CTableCtrl &grid, CellId cell, int startCharacter)
    : grid(&grid), cell(cell), exitOnPageKeys(startCharacter != 1)
{
}

bool EditSession::releaseEnds(const QKeyEvent &event, QWidget &editor, const QString &text)
{
    const KeyStroke stroke = keyStrokeOf(event);
    // Only the key is tested, so Shift+Tab ends the edit just as Tab does; a noted composition or
    // Ctrl keeps the release in the editor.
    if (ime || stroke.ctrl || !(stroke.key == vk::Tab || stroke.key == vk::Return || stroke.key == vk::Escape))
        return false;
    handBack(editor, text, stroke.key);
    return true;
}

void EditSession::noteComposition(const QInputMethodEvent &event)
{
    if (!event.preeditString().isEmpty() || !event.commitString().isEmpty())
        ime = true;
}

void EditSession::handBack(QWidget &editor, const QString &text, int key)
{
    endKey = key;
    if (grid)
        grid->setFocus(Qt::OtherFocusReason);
    end(editor, text);
}

void EditSession::end(QWidget &editor, const QString &text)
{
    // A second path to the end, such as the focus-out that follows handBack, must not send the
    // text or UM_ENDEDIT a second time.
    if (ended)
        return;
    ended = true;
    editor.hide();
    // deleteLater, because end runs inside the editor's own event handling.
    editor.deleteLater();
    if (!grid)
        return;
    // The text reaches the grid before UM_ENDEDIT, so the end message finds the cell already
    // updated.
    grid->OnCellEditNotify(&editor, cell, text);
    grid->SendPrivateMessage(UM_ENDEDIT, quintptr(endKey), 0xC01C);
}

bool handBackOnEnter(const QKeyEvent &event, const QPointer<CTableCtrl> &grid)
{
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    if (grid)
        grid->setFocus(Qt::OtherFocusReason);
    // True for Enter even when the grid is gone; the caller still closes its control.
    return true;
}

void closeInPlaceWindow(const QPointer<CTableCtrl> &grid, QWidget *window, CellId cell)
{
    window->hide();
    window->deleteLater();
    if (!grid)
        return;
    int row = -1, col = -1;
    {
        // The lock is held only while the cell's position is read; RedrawCell runs after it is
        // released.
        auto lock = grid->Lock();
        if (const TableCell *edited = grid->table().cellById(cell)) {
            row = edited->row();
            col = edited->col();
        }
    }
    // A cell no longer in the table leaves row at -1, and nothing is repainted.
    if (row >= 0)
        grid->RedrawCell(row, col);
}

} // namespace vorlyn
