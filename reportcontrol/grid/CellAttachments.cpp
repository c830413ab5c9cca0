// What hangs on cells beyond their record: in-cell push buttons, the cell button, list and date
// controls, and hyperlinks. The grid calls these at the points where they act; the cell kinds that
// bring the windows and links along fill them in.
#include "reportcontrol/grid/CTableCtrl_p.h"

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

bool CTableCtrlPrivate::followLink(const CellPos &, const QPoint &)
{
    // A cell's link object decides whether the point lies on its text; until link objects give
    // that answer, a release never follows a link.
    return false;
}

} // namespace vorlyn
