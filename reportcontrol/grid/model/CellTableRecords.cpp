// Named cells, field columns and the record range, and how the range follows inserted and deleted
// rows and columns.
#include "reportcontrol/grid/model/CellTable_p.h"

#include "reportcontrol/grid/model/CellNames.h"

namespace vorlyn {
namespace {

// Names are compared as the report's users type them: without regard to case.
bool sameName(const QString &a, const QString &b)
{
    // "Total" and "TOTAL" match. addCellAlias instead matches an existing name by its exact text.
    return a.toUpper() == b.toUpper();
}

} // namespace

// A name already present with exactly this text is moved to the new cell together with the new
// description. Otherwise an empty name is refused. Aliases store the cell's id, so a name stays
// with its cell when rows or columns move.
bool CellTable::addCellAlias(int row, int col, const QString &name, const QString &description)
{
    const TableCell *cell = cellAt(row, col);
    if (!cell)
        return false;
    for (AliasEntry &alias : d->aliases)
        if (alias.name == name) {
            alias.cell = cell->id();
            alias.description = description;
            return true;
        }
    if (name.isEmpty())
        return false;
    d->aliases.append({cell->id(), name, description});
    return true;
}

// Only the first case-insensitive match is removed.
bool CellTable::deleteCellAlias(const QString &name)
{
    for (qsizetype i = 0; i < d->aliases.size(); ++i)
        if (sameName(d->aliases[i].name, name)) {
            d->aliases.removeAt(i);
            return true;
        }
    return false;
}

// Equal texts succeed without looking the name up, and the new name is not checked against names
// already present.
bool CellTable::editCellAlias(const QString &name, const QString &newName)
{
    if (name.isEmpty() || newName.isEmpty())
        return false;
    if (name == newName)
        return true;
    for (AliasEntry &alias : d->aliases)
        if (sameName(alias.name, name)) {
            alias.name = newName;
            return true;
        }
    return false;
}

// Returns null both when no alias matches and when the aliased cell no longer exists.
TableCell *CellTable::aliasCell(const QString &name) const
{
    for (const AliasEntry &alias : d->aliases)
        if (sameName(alias.name, name))
            return cellById(alias.cell);
    return nullptr;
}

// Where isRecordCell holds, the cell is named by its column's field name; every other cell is
// named by its alias.
QString CellTable::cellAlias(int row, int col) const
{
    return isRecordCell(row, col) ? fieldNameOfColumn(col) : aliasOfCell(row, col);
}

QString CellTable::aliasRowColStr(const QString &name) const
{
    const TableCell *cell = aliasCell(name);
    return cell ? names::cellName(cell->m_nMasterRow, cell->m_nMasterCol) : QString();
}

// One entry per column: a second name for the same column replaces the whole entry, name included.
// The column is stored as a 16-bit value.
bool CellTable::addFieldName(int col, const QString &name, const QString &description, const QString &linkedField,
                             quint16 option)
{
    if (name.isEmpty())
        return false;
    const FieldNameEntry entry{option, quint16(col), name, 0, description, linkedField};
    for (FieldNameEntry &field : d->fieldNames)
        if (field.column == col) {
            field = entry;
            return true;
        }
    d->fieldNames.append(entry);
    return true;
}

bool CellTable::deleteFieldName(const QString &name)
{
    for (qsizetype i = 0; i < d->fieldNames.size(); ++i)
        if (sameName(d->fieldNames[i].name, name)) {
            d->fieldNames.removeAt(i);
            return true;
        }
    return false;
}

bool CellTable::editFieldName(const QString &name, const QString &newName)
{
    if (name.isEmpty() || newName.isEmpty())
        return false;
    if (name == newName)
        return true;
    if (FieldNameEntry *field = findField(name)) {
        field->name = newName;
        return true;
    }
    return false;
}

FieldNameEntry *CellTable::findField(const QString &name)
{
    for (FieldNameEntry &field : d->fieldNames)
        if (sameName(field.name, name))
            return &field;
    return nullptr;
}

int CellTable::fieldCol(const QString &name) const
{
    for (const FieldNameEntry &field : d->fieldNames)
        if (sameName(field.name, name))
            return field.column;
    return -1;
}

void CellTable::clearAliases() { d->aliases.clear(); }
void CellTable::clearFieldNames() { d->fieldNames.clear(); }

// A lastRow of -1 marks a range that was never set.
bool CellTable::recordRangeSet() const
{
    const RecordRange &range = d->recordRange;
    return range.lastRow != -1 && range.lastRow >= range.firstRow;
}

// With a fill band, the count is the number of group spans. Otherwise it comes from the first and
// last rows: a range 3..7 holds 5 records, and a last row above the first counts 0.
int CellTable::recordCount() const
{
    if (hasFillBand())
        return int(d->groupSpans.size());
    const RecordRange &range = d->recordRange;
    if (range.firstRow == -1 && range.firstCol == -1)
        return 0;
    return std::max(range.lastRow - range.firstRow + 1, 0);
}

// Inserting before the range shifts it, and inserting at or inside it adds one record. With range
// 3..7, a row at 2 gives 4..8, a row at 3 or 5 gives 3..8, and a row past 7 changes nothing.
void CellTable::adjustRangeForRowInsert(int row)
{
    RecordRange &range = d->recordRange;
    if (row > range.lastRow)
        return;
    if (row < range.firstRow) {
        ++range.firstRow;
        ++range.currentRow;
    }
    ++range.lastRow;
}

// Deleting at or inside the range only shortens it from the end, because the rows below move up.
// With range 3..7 and current row 7, deleting row 7 leaves 3..6 with current row 6. The last row
// is then kept below the row count.
void CellTable::adjustRangeForRowDelete(int row)
{
    RecordRange &range = d->recordRange;
    if (row > range.lastRow)
        return;
    if (row < range.firstRow) {
        --range.firstRow;
        --range.lastRow;
        --range.currentRow;
    } else if (row == range.firstRow) {
        --range.lastRow;
    } else if (row == range.lastRow) {
        --range.lastRow;
        if (range.currentRow == row)
            range.currentRow = range.lastRow;
    } else {
        --range.lastRow;
    }
    range.lastRow = std::min(range.lastRow, d->rows - 1);
}

// Only a column at or left of the range's last column changes anything. The range then widens, and
// every field at or right of the new column moves one column to the right.
void CellTable::adjustFieldsForColInsert(int col)
{
    RecordRange &range = d->recordRange;
    if (col > range.lastCol)
        return;
    if (col <= range.firstCol)
        ++range.firstCol;
    ++range.lastCol;
    for (FieldNameEntry &field : d->fieldNames)
        if (field.column >= col)
            ++field.column;
}

// The field on the deleted column is dropped and those right of it move left. Deleting the first
// column leaves firstCol in place, now on the column that slid into it.
void CellTable::adjustFieldsForColDelete(int col)
{
    RecordRange &range = d->recordRange;
    if (col > range.lastCol)
        return;
    if (col < range.firstCol)
        --range.firstCol;
    --range.lastCol;
    d->fieldNames.removeIf([col](const FieldNameEntry &field) { return field.column == col; });
    for (FieldNameEntry &field : d->fieldNames)
        if (field.column > col)
            --field.column;
}

} // namespace vorlyn
