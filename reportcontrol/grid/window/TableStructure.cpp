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

bool CTableCtrl::MergeCells(int r1, int c1, int r2, int c2)
{
    auto lock = Lock();
    return d->table.mergeCells(r1, c1, r2, c2);
}

void CTableCtrl::MergeSelectedRange()
{
    auto lock = Lock();
    const CellRange sel = d->m_sel;
    if (d->table.isValidCell(sel.startRow, sel.startCol) && d->table.isValidCell(sel.endRow, sel.endCol))
        MergeCells(sel.startRow, sel.startCol, sel.endRow, sel.endCol);
}

bool CTableCtrl::UnMergedCell(int row, int col)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return false;
    const int r1 = cell->m_nMasterRow, c1 = cell->m_nMasterCol;
    const int r2 = cell->areaLastRow(), c2 = cell->areaLastCol();
    if (!d->table.unMergedCell(row, col))
        return false;
    if (d->hasWindow())
        InvalidateRange(r1, c1, std::min(r2, RowCount() - 1), std::min(c2, ColCount() - 1));
    return true;
}

bool CTableCtrl::UnMergedAliasCell(const QString &alias)
{
    auto lock = Lock();
    const TableCell *cell = d->table.aliasCell(alias);
    return cell && UnMergedCell(cell->m_nMasterRow, cell->m_nMasterCol);
}

// The table tells the grid of its structural changes (TableObserver), whoever made them: these
// members, a fill on its worker, a host's record appends.
int CTableCtrl::InsertRow(int row)
{
    auto lock = Lock();
    return d->table.insertRow(row);
}

void CTableCtrl::AppendRow()
{
    auto lock = Lock();
    d->table.appendRow();
}

bool CTableCtrl::DeleteRow(int row)
{
    auto lock = Lock();
    return d->table.deleteRow(row);
}

int CTableCtrl::InsertCol(int col)
{
    auto lock = Lock();
    return d->table.insertCol(col);
}

void CTableCtrl::AppendCol()
{
    auto lock = Lock();
    d->table.appendCol();
}

bool CTableCtrl::DeleteCol(int col)
{
    auto lock = Lock();
    return d->table.deleteCol(col);
}

bool CTableCtrl::SetColHeader(int col, const QString &text)
{
    auto lock = Lock();
    if (col < 1 || col >= d->table.colCount())
        return false;
    d->table.setColumnHeader(col, text);
    if (d->hasWindow())
        RedrawCell(0, col);
    return true;
}

QString CTableCtrl::GetColHeader(int col) const
{
    auto lock = Lock();
    return d->table.columnHeader(col);
}

bool CTableCtrl::SetRangeBorder(int r1, int c1, int r2, int c2, int kind)
{
    auto lock = Lock();
    if (!d->table.isValidCell(r1, c1) || !d->table.isValidCell(r2, c2))
        return false;
    const bool changed = d->table.setRangeBorder(r1, c1, r2, c2, kind);
    if (d->hasWindow())
        InvalidateRange(std::max(r1 - 1, 1), std::max(c1 - 1, 1), std::min(r2 + 1, RowCount() - 1),
                        std::min(c2 + 1, ColCount() - 1));
    return changed;
}

int CTableCtrl::AutoMerge(int fromRow, int endRow, int col)
{
    auto lock = Lock();
    const int merged = d->table.autoMerge(fromRow, endRow, col);
    if (merged > 0 && d->hasWindow())
        InvalidateRange(fromRow, col, endRow, col);
    return merged;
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
