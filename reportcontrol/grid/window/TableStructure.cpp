// The grid's structural operations, named cells and record rows: the model changes the table, the
// grid keeps focus, selection and the objects on cells in step and repaints.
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
    structureChanged();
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
    structureChanged();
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

void CTableCtrlPrivate::structureChanged()
{
    if (!onGuiThread())
        return refreshLater(RefreshScrollBars | RefreshPaint);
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

// --- Named cells, fields and the record range ------------------------------------------------------

bool CTableCtrl::AddCellAlias(int row, int col, const QString &name, const QString &description)
{
    auto lock = Lock();
    return d->table.addCellAlias(row, col, name, description);
}

bool CTableCtrl::DeleteCellAlias(const QString &name)
{
    auto lock = Lock();
    return d->table.deleteCellAlias(name);
}

bool CTableCtrl::EditCellAlias(const QString &name, const QString &newName)
{
    auto lock = Lock();
    return d->table.editCellAlias(name, newName);
}

QString CTableCtrl::GetAliasCell(const QString &name) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.aliasCell(name);
    return cell ? cell->m_strText : QString();
}

bool CTableCtrl::SetAliasCell(const QString &name, const QString &value)
{
    auto lock = Lock();
    const TableCell *cell = d->table.aliasCell(name);
    return cell && SetCellText(cell->row(), cell->col(), value);
}

QString CTableCtrl::AliasOfCell(int row, int col, QString *description) const
{
    auto lock = Lock();
    return d->table.aliasOfCell(row, col, description);
}

QString CTableCtrl::GetCellAlias(int row, int col) const
{
    auto lock = Lock();
    return d->table.cellAlias(row, col);
}

QString CTableCtrl::GetAliasRowColStr(const QString &name) const
{
    auto lock = Lock();
    return d->table.aliasRowColStr(name);
}

bool CTableCtrl::AddFieldName(int col, const QString &name, const QString &description, const QString &linkedField,
                              int option)
{
    auto lock = Lock();
    return d->table.addFieldName(col, name, description, linkedField, quint16(option));
}

bool CTableCtrl::DeleteFieldName(const QString &name)
{
    auto lock = Lock();
    return d->table.deleteFieldName(name);
}

bool CTableCtrl::EditFieldName(const QString &name, const QString &newName)
{
    auto lock = Lock();
    return d->table.editFieldName(name, newName);
}

int CTableCtrl::GetFieldCol(const QString &name) const
{
    auto lock = Lock();
    return d->table.fieldCol(name);
}

bool CTableCtrl::IsRecordCell(int row, int col) const
{
    auto lock = Lock();
    return d->table.isRecordCell(row, col);
}

bool CTableCtrl::AppendRecordRow()
{
    auto lock = Lock();
    return d->table.appendRecordRow();
}

int CTableCtrl::GetRecordCount() const
{
    auto lock = Lock();
    return d->table.recordCount();
}

void CTableCtrl::ClearAliases()
{
    auto lock = Lock();
    d->table.clearAliases();
}

void CTableCtrl::ClearFieldNames()
{
    auto lock = Lock();
    d->table.clearFieldNames();
}

void CTableCtrl::ClearAliasesAndFields()
{
    auto lock = Lock();
    d->table.clearAliases();
    d->table.clearFieldNames();
}

} // namespace vorlyn
