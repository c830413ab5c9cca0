// What hangs on cells beyond their record: in-cell push buttons, the cell button, list and date
// controls, and hyperlinks. The grid calls these at the points where they act; the cell kinds that
// bring the windows and links along fill them in.
#include "reportcontrol/grid/CTableCtrl_p.h"

#include "reportcontrol/grid/cells/CellFamily.h"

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

bool CTableCtrlPrivate::followLink(const CellPos &pos, const QPoint &pt)
{
    const TableCell *cell = table.cellAt(pos.row, pos.col);
    QRect rect;
    if (!cell || !mergedRect(pos.row, pos.col, rect))
        return false;
    if (familyOf(cell->m_nKind).hitTest(*cell, rect, pt) != CellHit::Link)
        return false;
    // Opening the address is the hyperlink cells' own; until they carry it out, a hit on a link's
    // text is not followed.
    return false;
}

} // namespace vorlyn
