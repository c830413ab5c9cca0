// What hangs on cells beyond their record: in-cell push buttons, the cell button, list and date
// controls, and hyperlinks. The grid calls these at the points where they act; the cell kinds that
// bring the windows and links along fill them in.
#include "reportcontrol/grid/CTableCtrl_p.h"

#include "reportcontrol/grid/cells/LinkCells.h"

#include <QFontMetrics>

namespace vorlyn {

void CTableCtrlPrivate::placeInCellControls()
{
    for (const QPointer<QWidget> &control : std::as_const(inCellControls))
        if (control)
            control->update();
}

void CTableCtrlPrivate::openCellControl(int, int, int)
{
    // No control window is registered for these kinds yet: the cell keeps its drawn text.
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
