// What hangs on cells beyond their record: in-cell push buttons, the cell button, list and date
// controls, and hyperlinks. The grid calls these at the points where they act; the cell kinds that
// bring the windows and links along fill them in.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"
#include "reportcontrol/grid/paint/cells/LinkCells.h"
#include "reportcontrol/grid/window/editors/CellEditor.h"

#include <QFontMetrics>

namespace vorlyn {

void CTableCtrlPrivate::placeInCellControls() { q->RepositionCellControls(); }

void CTableCtrlPrivate::openCellControl(int row, int col, int kind)
{
    if (CellKind::isButtonText(kind))
        return openCellButton(row, col);
    // A list or date control of the cell the focus left closes first.
    if (dropDown) {
        dropDown->hide();
        dropDown->deleteLater();
        dropDown = nullptr;
    }
    TableCell *cell = table.cellAt(row, col);
    QRect rect;
    if (!cell || !hasWindow() || !mergedRect(row, col, rect))
        return;
    dropDown = openCellEditor(familyOf(kind).preferredEditor(*cell), EditorStart{*q, rect, 0, kDropDownChildId, *cell, 0});
}

bool CTableCtrlPrivate::onLinkText(const CellPos &pos, const QPoint &pt)
{
    const TableCell *cell = table.cellAt(pos.row, pos.col);
    QRect rect;
    if (!cell || !cell->m_pLink || !mergedRect(pos.row, pos.col, rect))
        return false;
    const QFontMetrics metrics(cellFont(cell->m_pLogFont.get()), q->viewport());
    return OnLinkText(*cell, rect, pt, metrics);
}

bool CTableCtrlPrivate::followLink(const CellPos &pos, const QPoint &pt)
{
    if (!onLinkText(pos, pt))
        return false;
    // The window may go while the browser starts: the lock is let go meanwhile.
    TableUnlocker unlocked(table.mutex());
    q->FollowLink(pos.row, pos.col);
    return true;
}

} // namespace vorlyn
