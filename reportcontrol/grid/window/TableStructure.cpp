// The grid's side of structural changes: the model changes the table, the grid keeps focus,
// selection and the objects on cells in step and repaints.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include <algorithm>

namespace vorlyn {

void CTableCtrlPrivate::afterCellsFreed()
{
    // The pictures and charts drawn for freed cells would otherwise hang on nothing (the table
    // takes off what it keeps on them itself).
    graphics.removeFreed();
    if (!table.isValidCell(m_focus.row, m_focus.col))
        m_focus = CellPos{};
    if (!table.isValidCell(focusMark.row, focusMark.col))
        focusMark = CellPos{};
    if (!selectionValid())
        m_sel = CellRange{};
    if (onGuiThread())
        dropFreedCellControls();
}

void CTableCtrlPrivate::rowInserted(int row)
{
    if (m_focus.row >= row)
        ++m_focus.row;
    structureChanged(row);
}

void CTableCtrlPrivate::rowDeleted(int row)
{
    if (m_focus.row > row)
        --m_focus.row;
    afterCellsFreed();
    structureChanged();
}

void CTableCtrlPrivate::rowsInserted(int row, int count)
{
    if (m_focus.row >= row)
        m_focus.row += count;
    structureChanged(row);
}

void CTableCtrlPrivate::rowsDeleted(int row, int count)
{
    // A focus on a deleted row stays at its index, on the row that followed the deleted ones.
    if (m_focus.row >= row + count)
        m_focus.row -= count;
    else if (m_focus.row > row)
        m_focus.row = row;
    afterCellsFreed();
    structureChanged();
}

void CTableCtrlPrivate::colDeleted(int)
{
    afterCellsFreed();
    structureChanged();
}

void CTableCtrlPrivate::shapeChanged() { structureChanged(); }

void CTableCtrlPrivate::areaChanged(int r1, int c1, int r2, int c2)
{
    if (hasWindow())
        q->InvalidateRange(r1, c1, r2, c2);
}

void CTableCtrlPrivate::structureChanged(int fromRow)
{
    if (!onGuiThread())
        return refreshLater(RefreshScrollBars | RefreshPaint, fromRow);
    q->UpdateScrollBars();
    if (hasWindow())
        q->viewport()->update();
    // The push buttons follow their cells to where the change moved them.
    q->RepositionCellControls();
}

void CTableCtrl::SetAutoMergeField(const QString &field)
{
    auto lock = Lock();
    d->autoMergeField = field;
}

QString CTableCtrl::AutoMergeField() const
{
    auto lock = Lock();
    return d->autoMergeField;
}

} // namespace vorlyn
