#include "reportcontrol/grid/window/GridNames.h"

#include "reportcontrol/grid/window/CTableCtrl_p.h"
#include "reportcontrol/grid/model/CellNames.h"

namespace vorlyn {

GridNames CTableCtrl::names() { return GridNames(*this); }

// Only the handle's const members can be called on what a const grid gives.
const GridNames CTableCtrl::names() const { return GridNames(const_cast<CTableCtrl &>(*this)); }

bool GridNames::AddCellAlias(int row, int col, const QString &name, const QString &description)
{
    auto lock = grid_.Lock();
    return grid_.d->table.addCellAlias(row, col, name, description);
}

bool GridNames::DeleteCellAlias(const QString &name)
{
    auto lock = grid_.Lock();
    return grid_.d->table.deleteCellAlias(name);
}

bool GridNames::EditCellAlias(const QString &name, const QString &newName)
{
    auto lock = grid_.Lock();
    return grid_.d->table.editCellAlias(name, newName);
}

QString GridNames::GetAliasCell(const QString &name) const
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.aliasCell(name);
    return cell ? cell->m_strText : QString();
}

bool GridNames::SetAliasCell(const QString &name, const QString &value)
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.aliasCell(name);
    return cell && grid_.formulas().SetCellText(cell->row(), cell->col(), value);
}

QString GridNames::AliasOfCell(int row, int col, QString *description) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.aliasOfCell(row, col, description);
}

QString GridNames::GetCellAlias(int row, int col) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.cellAlias(row, col);
}

QString GridNames::GetAliasRowColStr(const QString &name) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.aliasRowColStr(name);
}

bool GridNames::CellOfName(const QString &name, int &row, int &col) const
{
    auto lock = grid_.Lock();
    return names::parseTableCell(grid_.d->table, name, row, col);
}

bool GridNames::AddFieldName(int col, const QString &name, const QString &description, const QString &linkedField,
                             int option)
{
    auto lock = grid_.Lock();
    return grid_.d->table.addFieldName(col, name, description, linkedField, quint16(option));
}

bool GridNames::DeleteFieldName(const QString &name)
{
    auto lock = grid_.Lock();
    return grid_.d->table.deleteFieldName(name);
}

bool GridNames::EditFieldName(const QString &name, const QString &newName)
{
    auto lock = grid_.Lock();
    return grid_.d->table.editFieldName(name, newName);
}

int GridNames::GetFieldCol(const QString &name) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.fieldCol(name);
}

bool GridNames::IsRecordCell(int row, int col) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.isRecordCell(row, col);
}

bool GridNames::AppendRecordRow()
{
    auto lock = grid_.Lock();
    return grid_.d->table.appendRecordRow();
}

int GridNames::GetRecordCount() const
{
    auto lock = grid_.Lock();
    return grid_.d->table.recordCount();
}

void GridNames::ClearAliases()
{
    auto lock = grid_.Lock();
    grid_.d->table.clearAliases();
}

void GridNames::ClearFieldNames()
{
    auto lock = grid_.Lock();
    grid_.d->table.clearFieldNames();
}

void GridNames::ClearAliasesAndFields()
{
    auto lock = grid_.Lock();
    grid_.d->table.clearAliases();
    grid_.d->table.clearFieldNames();
}

} // namespace vorlyn
