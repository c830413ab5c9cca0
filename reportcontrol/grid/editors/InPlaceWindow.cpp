/*
 * Helpers for the grid's in-place editor windows. They give an editor its cell's colours and font,
 * turn Qt key events into the grid's KeyStroke, and keep shortcut keys inside the editor. They
 * also tell which characters end an edit and close an editor. The closing helpers hide the window
 * and schedule its deletion first, then reach the grid through a QPointer. The grid is told only
 * if it still exists.
 */
#include "reportcontrol/grid/editors/InPlaceWindow.h"

#include "reportcontrol/grid/CTableCtrl.h"
#include "reportcontrol/grid/CellTable.h"
#include "reportcontrol/grid/DrawingTools.h"
#include "reportcontrol/grid/PrivateMessages.h"
#include "reportcontrol/grid/TableCell.h"
#include "reportcontrol/grid/VirtualKeys.h"

#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

namespace vorlyn {

void applyCellLook(QWidget &window, const TableCell &cell)
{
    QPalette palette = window.palette();
    // Both the active and inactive groups get the cell's colours, so the look stays the same when
    // the editor loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, toQColor(cell.m_crText));
        palette.setColor(group, QPalette::WindowText, toQColor(cell.m_crText));
        palette.setColor(group, QPalette::Base, toQColor(cell.m_crBack));
        palette.setColor(group, QPalette::Window, toQColor(cell.m_crBack));
    }
    window.setPalette(palette);
    // Without auto fill, the Window colour would not paint the widget's background.
    window.setAutoFillBackground(true);
    // A cell with no font of its own leaves the window's current font in place.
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
    // With Ctrl, Alt or Delete, no character is filled in, so the stroke carries only its key and
    // KeyStroke's default character.
    if (stroke.ctrl || stroke.alt || stroke.key == vk::Delete)
        return stroke;
    switch (event.key()) {
    case Qt::Key_Tab: stroke.character = vk::Tab; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: stroke.character = vk::Return; break;
    case Qt::Key_Escape: stroke.character = vk::Escape; break;
    case Qt::Key_Backspace: stroke.character = vk::Back; break;
    default:
        // Only the first character of the text counts, and control characters below 0x20 and DEL
        // give none; typing "a" yields 'a'.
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

void finishCellEdit(const QPointer<CTableCtrl> &grid, QWidget *editor, CellId cell, const QString &text, int endKey)
{
    editor->hide();
    // Deletion is deferred to the event loop, so an editor whose own handler called this can still
    // return through it.
    editor->deleteLater();
    // When the grid is gone, the editor is still removed, but nobody is notified.
    if (!grid)
        return;
    // The grid receives the edited text before UM_ENDEDIT, which carries the key that ended the
    // edit.
    grid->OnCellEditNotify(editor, cell, text);
    grid->SendPrivateMessage(UM_ENDEDIT, quintptr(endKey), 0xC01C);
}

void closeInPlaceWindow(const QPointer<CTableCtrl> &grid, QWidget *window, CellId cell)
{
    window->hide();
    window->deleteLater();
    if (!grid)
        return;
    int row = -1, col = -1;
    {
        // The lock covers only the lookup. A cell that no longer exists leaves row at -1, and no
        // redraw follows.
        auto lock = grid->Lock();
        if (const TableCell *edited = grid->table().cellById(cell)) {
            row = edited->row();
            col = edited->col();
        }
    }
    if (row >= 0)
        grid->RedrawCell(row, col);
}

} // namespace vorlyn
