// What hangs on cells beyond their record: in-cell push buttons, the cell button, list and date
// controls, and hyperlinks. The grid calls these at the points where they act; the cell kinds that
// bring the windows and links along fill them in.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"
#include "reportcontrol/grid/window/editors/CellEditor.h"

#include <QFontMetrics>

#include <optional>

namespace vorlyn {

void CTableCtrlPrivate::placeInCellControls() { q->RepositionCellControls(); }

void CTableCtrlPrivate::closeDropDown()
{
    if (dropDown) {
        dropDown->hide();
        dropDown->deleteLater();
        dropDown = nullptr;
    }
}

void CTableCtrlPrivate::openCellControl(int row, int col)
{
    TableCell *cell = table.cellAt(row, col);
    if (!cell)
        return;
    const CellFamily &family = familyOf(cell->m_nKind);
    const CellFocusControl control = family.focusControl();
    if (control == CellFocusControl::CellButton)
        return openCellButton(row, col);
    if (control != CellFocusControl::DropDown)
        return;
    // A list or date control of the cell the focus left closes first.
    closeDropDown();
    QRect rect;
    if (!hasWindow() || !mergedRect(row, col, rect))
        return;
    dropDown = openCellEditor(family.preferredEditor(*cell), EditorStart{*q, rect, 0, kDropDownChildId, *cell, 0});
}

CellHit CTableCtrlPrivate::hitTest(const CellPos &pos, const QPoint &pt)
{
    const TableCell *cell = table.cellAt(pos.row, pos.col);
    QRect rect;
    if (!cell || !mergedRect(pos.row, pos.col, rect))
        return CellHit::Body;
    // The font is measured only for a link's text.
    std::optional<QFontMetrics> metrics;
    if (cell->m_pLink)
        metrics.emplace(cellFont(cell->m_pLogFont.get()), q->viewport());
    const CellBox box{rect, table.rowHeight(cell->m_nMasterRow), metrics ? &*metrics : nullptr};
    return familyOf(cell->m_nKind).hitTest(*cell, box, pt);
}

bool CTableCtrlPrivate::followLink(const CellPos &pos, const QPoint &pt)
{
    if (hitTest(pos, pt) != CellHit::Link)
        return false;
    // The window may go while the browser starts: the lock is let go meanwhile.
    TableUnlocker unlocked(table.mutex());
    q->FollowLink(pos.row, pos.col);
    return true;
}

} // namespace vorlyn
