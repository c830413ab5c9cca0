/*
 * Names cells, fields and the record range of a grid's table, and walks the range record by
 * record. Parsing and formatting of "B3"-style names go through names::, and storage and lookup go
 * through the CellTable. The record members share the range's currentRow. The Move members set it,
 * GetFieldValue and SetFieldValue read and write at it, and IsEof and GetFieldValue pull it back
 * to lastRow when it has run past.
 */
#include "reportcontrol/grid/window/GridNames.h"

#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"

#include <algorithm>

namespace vorlyn {

GridNames CTableCtrl::names() { return GridNames(*this); }

// Only the handle's const members can be called on what a const grid gives.
const GridNames CTableCtrl::names() const { return GridNames(const_cast<CTableCtrl &>(*this)); }

// --- Cell names -------------------------------------------------------------------------------------

int GridNames::RowOfName(const QString &rowCol)
{
    int row = 0, col = 0;
    // Only parsing is checked here, not the table bounds, so "Z999" gives 999 even in a small
    // table.
    return names::parseCellRef(rowCol, row, col) ? row : 0;
}

int GridNames::ColOfName(const QString &rowCol)
{
    int row = 0, col = 0;
    return names::parseCellRef(rowCol, row, col) ? col : 0;
}

QString GridNames::CellName(int row, int col) const { return names::cellName(table_, row, col); }

QString GridNames::ColumnName(int col) const
{
    // Row 1 is used as the probe, so a column counts as existing only if the table has at least
    // one row past the ruler.
    return table_.isValidCell(1, col) ? names::columnToLetters(col) : QString();
}

QString GridNames::SelectionStartCell() const
{
    const CellRange sel = grid_.Selection();
    // The selection is read through the grid window, and the column letters come from the table.
    return names::columnLetters(table_, sel.startCol) + QString::number(sel.startRow);
}

QString GridNames::SelectionEndCell() const
{
    const CellRange sel = grid_.Selection();
    return names::columnLetters(table_, sel.endCol) + QString::number(sel.endRow);
}

// --- Named cells ----------------------------------------------------------------------------------

bool GridNames::AddCellAlias(int row, int col, const QString &name, const QString &description)
{
    modified();
    return table_.addCellAlias(row, col, name, description);
}

bool GridNames::AddCellAlias(const QString &rowCol, const QString &name, const QString &description)
{
    modified();
    int row = 0, col = 0;
    // Parses the name and then takes the row/column overload; an unparsable name fails before
    // anything is added.
    return names::parseCellRef(rowCol, row, col) && AddCellAlias(row, col, name, description);
}

bool GridNames::DeleteCellAlias(const QString &name)
{
    modified();
    return table_.deleteCellAlias(name);
}

bool GridNames::EditCellAlias(const QString &name, const QString &newName)
{
    modified();
    return table_.editCellAlias(name, newName);
}

QString GridNames::GetAliasCell(const QString &name) const
{
    const TableCell *cell = table_.aliasCell(name);
    // Returns the stored cell text as it is, not a computed display text.
    return cell ? cell->m_strText : QString();
}

bool GridNames::SetAliasCell(const QString &name, const QString &value)
{
    modified();
    const TableCell *cell = table_.aliasCell(name);
    // Writes at the row and column the alias cell reports, so it follows the cell when rows or
    // columns move.
    return cell && table_.setCellText(cell->row(), cell->col(), value);
}

QString GridNames::GetCellAlias(int row, int col) const
{
    return table_.isValidCell(row, col) ? table_.cellAlias(row, col) : QString();
}

QString GridNames::GetAliasRowColStr(const QString &name) const { return table_.aliasRowColStr(name); }
int GridNames::GetAliasCount() const { return int(table_.aliases().size()); }

QString GridNames::GetAliasName(int index) const
{
    const auto &aliases = table_.aliases();
    // Indexes are positions in the table's alias list; negative or past-the-end indexes give an
    // empty string.
    return index >= 0 && index < aliases.size() ? aliases[index].name : QString();
}

QString GridNames::GetAliasRowCol(int index) const
{
    const auto &aliases = table_.aliases();
    if (index < 0 || index >= aliases.size())
        return {};
    const TableCell *cell = table_.cellById(aliases[index].cell);
    // Aliases hold a cell id. The name reported is the master cell of that cell's merged area, so
    // an alias on a merged block reads as its top-left.
    return cell ? names::cellName(cell->m_nMasterRow, cell->m_nMasterCol) : QString();
}

// --- Fields ---------------------------------------------------------------------------------------

bool GridNames::AddFieldName(int col, const QString &name, const QString &description)
{
    modified();
    // The column is checked by probing (1, col). The field is stored with an empty linked field
    // and 0 for the last argument.
    return table_.isValidCell(1, col) && table_.addFieldName(col, name, description, QString(), 0);
}

bool GridNames::DeleteFieldName(const QString &name)
{
    modified();
    return table_.deleteFieldName(name);
}

bool GridNames::EditFieldName(const QString &name, const QString &newName)
{
    modified();
    return table_.editFieldName(name, newName);
}

int GridNames::GetFieldCount() const { return int(table_.fieldNames().size()); }

namespace {

// Entry min(index, count - 1); null for an empty list or a negative index.
const FieldNameEntry *fieldAt(const CellTable &table, int index)
{
    const auto &fields = table.fieldNames();
    if (fields.isEmpty() || index < 0)
        return nullptr;
    // Clamps past-the-end indexes to the last entry; with three fields, index 7 returns field 2.
    return &fields[std::min<qsizetype>(index, fields.size() - 1)];
}

} // namespace

QString GridNames::GetFieldName(int index) const
{
    const FieldNameEntry *field = fieldAt(table_, index);
    return field ? field->name : QString();
}

QString GridNames::GetFieldColStr(int index) const
{
    const FieldNameEntry *field = fieldAt(table_, index);
    return field ? names::columnToLetters(field->column) : QString();
}

int GridNames::GetFieldCol(const QString &name) const
{
    // Without a record range every name answers -1, even one that is registered.
    return table_.recordRangeSet() ? table_.fieldCol(name) : -1;
}

bool GridNames::ADOFieldLinkToVoField(const QString &adoField, const QString &voField)
{
    modified();
    // Looks the field up by its own name, not the database name; the link is just stored text.
    FieldNameEntry *field = table_.findField(voField);
    if (!field)
        return false;
    field->linkedField = adoField;
    return true;
}

bool GridNames::DeleteLinkToVoField(const QString &voField)
{
    modified();
    FieldNameEntry *field = table_.findField(voField);
    if (!field)
        return false;
    field->linkedField.clear();
    return true;
}

// --- The record range -----------------------------------------------------------------------------

bool GridNames::SetVoRecordRange(const QString &startRowCol, const QString &endRowCol)
{
    modified();
    RecordRange &range = table_.recordRange();
    // Clearing sets only lastRow to -1, leaving firstRow and the other corners as they were, and
    // drops every field name.
    if (startRowCol.isEmpty() && endRowCol.isEmpty()) {
        range.lastRow = -1;
        table_.clearFieldNames();
        return true;
    }
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!names::parseCellRef(startRowCol, r1, c1) || !names::parseCellRef(endRowCol, r2, c2))
        return false;
    range.firstRow = r1;
    range.firstCol = c1;
    range.lastRow = r2;
    range.lastCol = c2;
    // A new range always starts at its first row as the current record.
    range.currentRow = r1;
    return true;
}

QString GridNames::GetVoRecordRangeStartCell() const
{
    const RecordRange &range = table_.recordRange();
    return names::cellName(table_, range.firstRow, range.firstCol);
}

QString GridNames::GetVoRecordRangeEndCell() const
{
    const RecordRange &range = table_.recordRange();
    return names::cellName(table_, range.lastRow, range.lastCol);
}

bool GridNames::IsRecordCell(int row, int col) const
{
    return table_.isValidCell(row, col) && table_.isRecordCell(row, col);
}

int GridNames::GetRecordCount() const { return table_.recordCount(); }
int GridNames::GetCurRecordRow() const { return table_.recordRange().currentRow; }

bool GridNames::IsBof() const
{
    const RecordRange &range = table_.recordRange();
    // A firstRow of -1 means no range was ever set.
    return range.firstRow != -1 && range.currentRow == range.firstRow;
}

bool GridNames::IsEof()
{
    RecordRange &range = table_.recordRange();
    // Pulls a current row that ran past the end back to lastRow. With lastRow 10 and currentRow 12
    // it becomes 10 and answers true. With lastRow -1 after clearing, currentRow becomes -1 and it
    // also answers true.
    range.currentRow = std::min(range.currentRow, range.lastRow);
    return range.currentRow == range.lastRow;
}

template <class Target>
bool GridNames::moveRecord(Target target)
{
    if (!table_.recordRangeSet())
        return false;
    RecordRange &range = table_.recordRange();
    // The lambda sees the range before the change, so MoveNext and MovePrev build on the old
    // currentRow.
    range.currentRow = target(range);
    return true;
}

bool GridNames::MoveFirst()
{
    return moveRecord([](const RecordRange &r) { return r.firstRow; });
}

bool GridNames::MoveLast()
{
    return moveRecord([](const RecordRange &r) { return r.lastRow; });
}

bool GridNames::MoveNext()
{
    // Stays at the end: with rows 5 to 9 and currentRow 9, clamp(10, 5, 9) keeps 9.
    return moveRecord([](const RecordRange &r) { return std::clamp(r.currentRow + 1, r.firstRow, r.lastRow); });
}

bool GridNames::MovePrev()
{
    return moveRecord([](const RecordRange &r) { return std::clamp(r.currentRow - 1, r.firstRow, r.lastRow); });
}

bool GridNames::MoveTo(int recordId)
{
    if (!table_.recordRangeSet())
        return false;
    RecordRange &range = table_.recordRange();
    // recordId counts from the first record row, 0 being firstRow. It is added in 64 bits so a
    // huge id cannot wrap into the range. With rows 5 to 9, MoveTo(3) gives 8 and MoveTo(5) gives
    // 10, which is refused.
    const qint64 target = qint64(range.firstRow) + recordId;
    if (target < range.firstRow || target > range.lastRow)
        return false;
    range.currentRow = int(target);
    return true;
}

QString GridNames::GetFieldValue(const QString &field)
{
    const int col = table_.fieldCol(field);
    if (!table_.recordRangeSet() || col < 0)
        return {};
    RecordRange &range = table_.recordRange();
    // The same pull-back as IsEof, so reading after running past the end returns the last record.
    range.currentRow = std::min(range.currentRow, range.lastRow);
    return table_.cellText(range.currentRow, col);
}

bool GridNames::SetFieldValue(const QString &field, const QString &value)
{
    modified();
    const int col = table_.fieldCol(field);
    if (!table_.recordRangeSet() || col < 0)
        return false;
    return table_.setCellText(table_.recordRange().currentRow, col, value);
}

bool GridNames::AppendRecord()
{
    modified();
    if (!table_.appendRecordRow())
        return false;
    // Appending changes row layout, so the whole grid is redrawn rather than one cell.
    grid_.Redraw();
    return true;
}

bool GridNames::InsertRecord()
{
    modified();
    // insertRow returns the new row's index, and a negative value means it failed.
    return table_.recordRangeSet() && table_.insertRow(table_.recordRange().currentRow) >= 0;
}

bool GridNames::DeleteRecord()
{
    modified();
    return table_.recordRangeSet() && table_.deleteRow(table_.recordRange().currentRow);
}

bool GridNames::SetCellFromDB(int row, int col, const QString &text)
{
    modified();
    if (!table_.isValidCell(row, col))
        return false;
    // A null text means the database had no value and counts as success. An empty but non-null
    // text clears the cell.
    return text.isNull() || table_.setCellText(row, col, text);
}

} // namespace vorlyn
