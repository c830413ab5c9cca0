/*
 * Thin entry points that check a control call's arguments and pass it to the grid's formula,
 * structure or naming helpers. Many of them hold the grid's lock (grid.Lock()) while they read or
 * change the table directly. Record-wise access shares one RecordRange kept by the table:
 * SetVoRecordRange sets its bounds and puts the current row on the first row, the Move functions
 * shift currentRow inside those bounds, and GetFieldValue and SetFieldValue read or write the
 * current row at a field's column. Row and column counts include a ruler at index 0, so the data
 * count is the count minus one.
 */
#include "reportcontrol/grid/window/TableMembers.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridMembers.h"
#include "reportcontrol/grid/model/RecordFill.h"

#include <algorithm>
#include <functional>

namespace vorlyn::members {
namespace {

// Gives one cell the header's background colour and repaints it; false when the grid has no cell
// record at that position.
bool makeTransparent(CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    TableCell *cell = grid.CellRecordAt(row, col);
    if (!cell)
        return false;
    cell->m_crBack = grid.table().header().m_crBack;
    grid.RedrawCell(row, col);
    return true;
}

} // namespace

// No lock is taken here; the formula helper evaluates the text on its own.
double CalcFormula(CTableCtrl &grid, const QString &formula) { return grid.formulas().CalcFormula(formula); }

void SetCellFormula(CTableCtrl &grid, int row, int col, const QString &formula)
{
    auto lock = grid.Lock();
    if (grid.IsValidCell(row, col))
        grid.formulas().SetCellFormula(row, col, formula);
}

QString GetCellFormula(const CTableCtrl &grid, int row, int col)
{
    return grid.formulas().GetCellFormula(row, col);
}

bool AddCellLinkNode(CTableCtrl &grid, int row, int col, int fatherRow, int fatherCol, bool add)
{
    return grid.formulas().AddCellLinkNode(row, col, fatherRow, fatherCol, add);
}

qint16 InsertRow(CTableCtrl &grid, int row)
{
    // The row is checked by pairing it with column 1; a refused row gives -1, and the model's
    // result is narrowed to qint16.
    return qint16(grid.IsValidCell(row, 1) ? grid.structure().InsertRow(row) : -1);
}

void AppendRow(CTableCtrl &grid) { grid.structure().AppendRow(); }

bool DeleteRow(CTableCtrl &grid, int row)
{
    return grid.IsValidCell(row, 1) && grid.structure().DeleteRow(row);
}

qint16 InsertCol(CTableCtrl &grid, int col)
{
    // The column is checked by pairing it with row 1, the same way InsertRow checks its row.
    return qint16(grid.IsValidCell(1, col) ? grid.structure().InsertCol(col) : -1);
}

bool DeleteCol(CTableCtrl &grid, int col)
{
    return grid.IsValidCell(1, col) && grid.structure().DeleteCol(col);
}

namespace {

// The change handler of Rows and Cols over one dimension: count() includes the ruler, and never
// passes limit.
struct Dimension {
    // Highest total count refused: wanted must stay below it.
    int limit;
    // Current count including the ruler.
    std::function<int()> count;
    std::function<void()> append;
    std::function<void(int)> insert;
    // Removes the row or column at the given index.
    std::function<void(int)> remove;
};

// Grows by inserting just before the last entry and shrinks by removing the one before the last,
// so the last data entry stays last. Example: count 5 (ruler plus 4) and wanted 2 removes index 3
// and then index 2, leaving 3. From count 1 with wanted 2, it appends once to reach 2, then
// inserts at 1 to reach 3.
bool resize(CTableCtrl &grid, const Dimension &dim, int wanted)
{
    // Refused before the lock, so a rejected count changes nothing and repaints nothing.
    if (wanted < 0 || wanted >= dim.limit)
        return false;
    auto lock = grid.Lock();
    // A table with no entries gets its ruler first, so count() - 1 is a data count in the loops
    // below.
    if (dim.count() == 0)
        dim.append(); // the ruler
    while (dim.count() - 1 < wanted) {
        // With only the ruler there is no last data entry to insert before, so the first data
        // entry is appended.
        if (dim.count() >= 2)
            dim.insert(dim.count() - 1);
        else
            dim.append();
    }
    while (dim.count() - 1 > wanted)
        dim.remove(dim.count() >= 3 ? dim.count() - 2 : 1);
    // Repaints once after the whole change, still under the lock.
    Redraw(grid);
    return true;
}

} // namespace

bool SetRows(CTableCtrl &grid, int rows)
{
    // The lambdas capture grid by reference, so they are only valid during this call. Rows take
    // their limit from the table, while columns use a fixed CellTable maximum.
    return resize(grid,
                  {grid.table().rowLimit(), [&] { return grid.RowCount(); }, [&] { grid.structure().AppendRow(); },
                   [&](int i) { grid.structure().InsertRow(i); }, [&](int i) { grid.structure().DeleteRow(i); }},
                  rows);
}

bool SetCols(CTableCtrl &grid, int cols)
{
    return resize(grid,
                  {CellTable::kMaxCount, [&] { return grid.ColCount(); }, [&] { grid.structure().AppendCol(); },
                   [&](int i) { grid.structure().InsertCol(i); }, [&](int i) { grid.structure().DeleteCol(i); }},
                  cols);
}

void MergeCells(CTableCtrl &grid, int fromRow, int fromCol, int toRow, int toCol)
{
    if (grid.IsValidCell(fromRow, fromCol) && grid.IsValidCell(toRow, toCol))
        grid.structure().MergeCells(fromRow, fromCol, toRow, toCol);
}

void MergeSelectedRange(CTableCtrl &grid) { grid.structure().MergeSelectedRange(); }

bool UnMergedCell(CTableCtrl &grid, int row, int col)
{
    return grid.IsValidCell(row, col) && grid.structure().UnMergedCell(row, col);
}

bool UnMergedAliasCell(CTableCtrl &grid, const QString &alias)
{
    int row = 0, col = 0;
    // The alias must resolve to a cell reference the names helper can parse. The row and column it
    // yields are not used; the model then unmerges by the alias itself.
    return grid.names().CellOfName(grid.names().GetAliasRowColStr(alias), row, col)
           && grid.structure().UnMergedAliasCell(alias);
}

bool IsCellMerge(const CTableCtrl &grid, int row, int col) { return grid.IsCellMerge(row, col); }

bool SetColHeader(CTableCtrl &grid, int col, const QString &header) { return grid.structure().SetColHeader(col, header); }

bool SetRangeBorder(CTableCtrl &grid, const QString &startRowCol, const QString &endRowCol, int kind)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!names::parseCellRef(startRowCol, r1, c1) || !names::parseCellRef(endRowCol, r2, c2))
        return false;
    return grid.structure().SetRangeBorder(r1, c1, r2, c2, kind);
}

bool SetAutoMerge(CTableCtrl &grid, int fromRow, int endRow, int col, int option)
{
    // Example: RowCount 11 gives 10 data rows, so fromRow may be 1 to 9 and endRow up to 10, with
    // endRow strictly after fromRow.
    const int dataRows = grid.RowCount() - 1;
    const int dataCols = grid.ColCount() - 1;
    // The option is only checked for sign and is not passed on.
    if (fromRow < 1 || fromRow >= endRow || endRow > dataRows || col < 1 || col > dataCols || option < 0)
        return false;
    // AutoMerge returns a count of merges, and zero counts as failure.
    return grid.structure().AutoMerge(fromRow, endRow, col) > 0;
}

bool SetAutoMergeField(CTableCtrl &grid, const QString &field, int option)
{
    if (option < 0)
        return false;
    // An empty field name switches field-based merging off and needs no lookup. The grid setter
    // takes its own lock.
    if (field.isEmpty()) {
        grid.SetAutoMergeField(QString());
        return true;
    }
    auto lock = grid.Lock();
    const FieldNameEntry *entry = grid.table().findField(field);
    if (!entry)
        return false;
    // Stores the name as the table keeps it rather than the caller's text.
    grid.SetAutoMergeField(entry->name);
    return true;
}

// --- Named cells ---------------------------------------------------------------------------------

bool AddCellAlias(CTableCtrl &grid, const QString &rowCol, const QString &name, const QString &description)
{
    int row = 0, col = 0;
    // Fails without adding when the text is not a cell reference.
    return names::parseCellRef(rowCol, row, col) && grid.names().AddCellAlias(row, col, name, description);
}

bool DeleteCellAlias(CTableCtrl &grid, const QString &name) { return grid.names().DeleteCellAlias(name); }

bool EditCellAlias(CTableCtrl &grid, const QString &name, const QString &newName)
{
    return grid.names().EditCellAlias(name, newName);
}

QString GetAliasCell(const CTableCtrl &grid, const QString &alias) { return grid.names().GetAliasCell(alias); }

bool SetAliasCell(CTableCtrl &grid, const QString &alias, const QString &value)
{
    return grid.names().SetAliasCell(alias, value);
}

QString GetCellAlias(const CTableCtrl &grid, int row, int col)
{
    return grid.IsValidCell(row, col) ? grid.names().GetCellAlias(row, col) : QString();
}

QString GetAliasRowColStr(const CTableCtrl &grid, const QString &alias)
{
    return grid.names().GetAliasRowColStr(alias);
}

qint16 GetAliasCount(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    return qint16(grid.table().aliases().size());
}

QString GetAliasName(const CTableCtrl &grid, int index)
{
    auto lock = grid.Lock();
    const auto &aliases = grid.table().aliases();
    // Index is zero-based; out of range gives an empty string.
    return index >= 0 && index < aliases.size() ? aliases[index].name : QString();
}

QString GetAliasRowCol(const CTableCtrl &grid, int index)
{
    auto lock = grid.Lock();
    const auto &aliases = grid.table().aliases();
    if (index < 0 || index >= aliases.size())
        return {};
    // The alias keeps a cell id, and the name returned is that cell's master position, so an alias
    // on a merged cell reports the merge's top cell.
    const TableCell *cell = grid.table().cellById(aliases[index].cell);
    return cell ? names::cellName(cell->m_nMasterRow, cell->m_nMasterCol) : QString();
}

bool SetCellTransParent1(CTableCtrl &grid, int row, int col) { return makeTransparent(grid, row, col); }

bool SetCellTransParent(CTableCtrl &grid, const QString &rowCol)
{
    int row = 0, col = 0;
    return names::parseCellRef(rowCol, row, col) && makeTransparent(grid, row, col);
}

bool SetAliasCellTransParent(CTableCtrl &grid, const QString &alias)
{
    // Resolves the alias to its cell text and goes through the same parse as SetCellTransParent.
    return SetCellTransParent(grid, grid.names().GetAliasRowColStr(alias));
}

// --- Fields ----------------------------------------------------------------------------------------

bool AddFieldName(CTableCtrl &grid, int col, const QString &name, const QString &description)
{
    // The field is added with an empty fourth argument and 0 as the last one.
    return grid.IsValidCell(1, col) && grid.names().AddFieldName(col, name, description, QString(), 0);
}

bool EditFieldName(CTableCtrl &grid, const QString &name, const QString &newName)
{
    return grid.names().EditFieldName(name, newName);
}

bool DeleteFieldName(CTableCtrl &grid, const QString &name) { return grid.names().DeleteFieldName(name); }

qint16 GetFieldCount(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    return qint16(grid.table().fieldNames().size());
}

namespace {

// Entry min(index, count - 1); null for an empty list or a negative index.
const FieldNameEntry *fieldAt(const CTableCtrl &grid, int index)
{
    const auto &fields = grid.table().fieldNames();
    if (fields.isEmpty() || index < 0)
        return nullptr;
    // Example: with 3 fields, index 7 returns the entry at 2.
    return &fields[std::min<qsizetype>(index, fields.size() - 1)];
}

} // namespace

QString GetFieldName(const CTableCtrl &grid, int index)
{
    auto lock = grid.Lock();
    const FieldNameEntry *field = fieldAt(grid, index);
    return field ? field->name : QString();
}

QString GetFieldColStr(const CTableCtrl &grid, int index)
{
    auto lock = grid.Lock();
    const FieldNameEntry *field = fieldAt(grid, index);
    // The field's column is returned as letters, not as a number.
    return field ? names::columnToLetters(field->column) : QString();
}

qint16 GetFieldCol(const CTableCtrl &grid, const QString &name)
{
    auto lock = grid.Lock();
    // Without a record range this is -1 even for a known field name.
    return qint16(grid.table().recordRangeSet() ? grid.names().GetFieldCol(name) : -1);
}

bool ADOFieldLinkToVoField(CTableCtrl &grid, const QString &adoField, const QString &voField)
{
    auto lock = grid.Lock();
    FieldNameEntry *field = grid.table().findField(voField);
    if (!field)
        return false;
    // Replaces any earlier link of this field; only one linked name is kept.
    field->linkedField = adoField;
    return true;
}

bool DeleteLinkToVoField(CTableCtrl &grid, const QString &voField)
{
    auto lock = grid.Lock();
    FieldNameEntry *field = grid.table().findField(voField);
    if (!field)
        return false;
    field->linkedField.clear();
    return true;
}

// --- The record range ----------------------------------------------------------------------------

bool SetVoRecordRange(CTableCtrl &grid, const QString &startRowCol, const QString &endRowCol)
{
    auto lock = grid.Lock();
    RecordRange &range = grid.table().recordRange();
    // Two empty references clear the range by setting lastRow to -1 and dropping all field names.
    // The other bounds keep their old values.
    if (startRowCol.isEmpty() && endRowCol.isEmpty()) {
        range.lastRow = -1;
        grid.names().ClearFieldNames();
        return true;
    }
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!names::parseCellRef(startRowCol, r1, c1) || !names::parseCellRef(endRowCol, r2, c2))
        return false;
    range.firstRow = r1;
    range.firstCol = c1;
    range.lastRow = r2;
    range.lastCol = c2;
    // A new range starts on its first row. The bounds are stored as parsed, with no check that the
    // start comes before the end.
    range.currentRow = r1;
    return true;
}

QString GetVoRecordRangeStartCell(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    const RecordRange &range = grid.table().recordRange();
    return names::cellName(grid.table(), range.firstRow, range.firstCol);
}

QString GetVoRecordRangeEndCell(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    const RecordRange &range = grid.table().recordRange();
    return names::cellName(grid.table(), range.lastRow, range.lastCol);
}

qint16 GetRecordCount(const CTableCtrl &grid) { return qint16(grid.names().GetRecordCount()); }

qint16 GetCurRecordRow(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    return qint16(grid.table().recordRange().currentRow);
}

bool IsRecordCell(const CTableCtrl &grid, int row, int col)
{
    return grid.IsValidCell(row, col) && grid.names().IsRecordCell(row, col);
}

bool IsBof(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    const RecordRange &range = grid.table().recordRange();
    // A firstRow of -1 reports false rather than beginning-of-range.
    return range.firstRow != -1 && range.currentRow == range.firstRow;
}

bool IsEof(CTableCtrl &grid)
{
    auto lock = grid.Lock();
    RecordRange &range = grid.table().recordRange();
    // Clamps a current row past the end back onto the last row, which is why this query takes a
    // non-const grid. Example: current 12, last 10 sets 10 and returns true.
    range.currentRow = std::min(range.currentRow, range.lastRow);
    return range.currentRow == range.lastRow;
}

namespace {

// Sets the current record row to where `target` says; false, and nothing moved, without a range.
bool moveRecord(CTableCtrl &grid, const std::function<int(const RecordRange &)> &target)
{
    auto lock = grid.Lock();
    if (!grid.table().recordRangeSet())
        return false;
    RecordRange &range = grid.table().recordRange();
    // The target is computed and stored under the same lock as the range check.
    range.currentRow = target(range);
    return true;
}

} // namespace

bool MoveFirst(CTableCtrl &grid)
{
    return moveRecord(grid, [](const RecordRange &r) { return r.firstRow; });
}

bool MoveLast(CTableCtrl &grid)
{
    return moveRecord(grid, [](const RecordRange &r) { return r.lastRow; });
}

// Never past the last record row nor before the first: a loop until IsEof ends there.
bool MoveNext(CTableCtrl &grid)
{
    return moveRecord(grid, [](const RecordRange &r) { return std::clamp(r.currentRow + 1, r.firstRow, r.lastRow); });
}

bool MovePrev(CTableCtrl &grid)
{
    // Returns true even when already on the first row and nothing moved.
    return moveRecord(grid, [](const RecordRange &r) { return std::clamp(r.currentRow - 1, r.firstRow, r.lastRow); });
}

bool MoveTo(CTableCtrl &grid, int recordId)
{
    auto lock = grid.Lock();
    if (!grid.table().recordRangeSet())
        return false;
    RecordRange &range = grid.table().recordRange();
    // Computed in 64 bits so a large recordId cannot overflow. Example: firstRow 3 and recordId 2
    // give row 5, which is refused when lastRow is 4; recordId 0 is the first record.
    const qint64 target = qint64(range.firstRow) + recordId;
    if (target < range.firstRow || target > range.lastRow)
        return false;
    range.currentRow = int(target);
    return true;
}

QString GetFieldValue(CTableCtrl &grid, const QString &field)
{
    auto lock = grid.Lock();
    CellTable &table = grid.table();
    const int col = table.fieldCol(field);
    if (!table.recordRangeSet() || col < 0)
        return {};
    RecordRange &range = table.recordRange();
    // The same clamp as IsEof, so a read after running past the end gets the last record.
    range.currentRow = std::min(range.currentRow, range.lastRow);
    return table.cellText(range.currentRow, col);
}

bool SetFieldValue(CTableCtrl &grid, const QString &field, const QString &value)
{
    auto lock = grid.Lock();
    CellTable &table = grid.table();
    const int col = table.fieldCol(field);
    if (!table.recordRangeSet() || col < 0)
        return false;
    // The value is written at the current row without clamping it to the range.
    return grid.formulas().SetCellText(table.recordRange().currentRow, col, value);
}

bool AppendRecord(CTableCtrl &grid)
{
    if (!grid.names().AppendRecordRow())
        return false;
    // Repaints only when a record row was added.
    Redraw(grid);
    return true;
}

bool InsertRecord(CTableCtrl &grid)
{
    auto lock = grid.Lock();
    if (!grid.table().recordRangeSet())
        return false;
    // The new row goes at the current record row; any non-negative index counts as success.
    return grid.structure().InsertRow(grid.table().recordRange().currentRow) >= 0;
}

bool DeleteRecord(CTableCtrl &grid)
{
    auto lock = grid.Lock();
    if (!grid.table().recordRangeSet())
        return false;
    return grid.structure().DeleteRow(grid.table().recordRange().currentRow);
}

bool SetCellFromDB(CTableCtrl &grid, int row, int col, const QString &text)
{
    if (!grid.IsValidCell(row, col))
        return false;
    // Only a null string is skipped; an empty non-null string is still written and clears the
    // cell.
    if (text.isNull())
        return true;
    return grid.formulas().SetCellText(row, col, text);
}

void TrimRecordRows(CTableCtrl &grid, int records)
{
    auto lock = grid.Lock();
    // The trimming itself is done by the record-fill model under this lock.
    trimRecordRows(grid.table(), records);
}

} // namespace vorlyn::members
