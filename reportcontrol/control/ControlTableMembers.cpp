// The members of _DVorlyn over formulas, the table's structure, named cells, fields and the record
// range; the grid's handles carry them out with the checks and results of the interface and mark
// the control modified.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/control/LatrixDispatch.h"

#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridFormulas.h"

namespace vorlyn {

// Copies the grid's row and column counts into m_nRows and m_nCols, narrowed to qint16. Members
// here that change the number of rows or columns call it afterwards, so the cached counts follow
// the grid.
void CVorlynCtrl::Structured()
{
    const GridStructure shape = m_grid.structure();
    m_nRows = qint16(shape.GetRowCount());
    m_nCols = qint16(shape.GetColCount());
}

void CVorlynCtrl::SetRows(qint16 rows)
{
    // The grid decides which counts it accepts. On refusal the exception names the rejected value,
    // for example "Rows cannot be -1", and neither the Latrix mirror nor the cached counts change.
    if (!m_grid.structure().SetRows(rows))
        throw com::Exception(com::E_INVALIDARG, QStringLiteral("Rows cannot be %1").arg(rows));
    // The count is copied into the Latrix interface's Rows mirror only after the grid has taken
    // it, so that interface reads back what the grid holds.
    m_latrix->MirrorRows(rows);
    Structured();
    // The grid changed size, so a repaint is scheduled.
    update();
}

void CVorlynCtrl::SetCols(qint16 cols)
{
    // Same order as SetRows: the grid first, an E_INVALIDARG exception on refusal, then the Cols
    // mirror, the cached counts and a repaint.
    if (!m_grid.structure().SetCols(cols))
        throw com::Exception(com::E_INVALIDARG, QStringLiteral("Cols cannot be %1").arg(cols));
    m_latrix->MirrorCols(cols);
    Structured();
    update();
}

// Evaluates the formula text through the grid's formula handle and returns the number it yields.
double CVorlynCtrl::CalcFormula(const QString &formula) { return m_grid.formulas().CalcFormula(formula); }

void CVorlynCtrl::SetCellFormula(qint16 row, qint16 col, const QString &formula)
{
    m_grid.formulas().SetCellFormula(row, col, formula);
}

QString CVorlynCtrl::GetCellFormula(qint16 row, qint16 col) { return m_grid.formulas().GetCellFormula(row, col); }

bool CVorlynCtrl::AddCellLinkNode(qint16 row, qint16 col, qint16 fatherRow, qint16 fatherCol, bool add)
{
    return m_grid.formulas().AddCellLinkNode(row, col, fatherRow, fatherCol, add);
}

qint16 CVorlynCtrl::InsertRow(qint16 row)
{
    // The grid's answer is narrowed to qint16. Structured() runs after the insert, so the cached
    // counts include the new row.
    const qint16 result = qint16(m_grid.structure().InsertRow(row));
    Structured();
    return result;
}

void CVorlynCtrl::AppendRow()
{
    // AppendRow gives the caller no result, but the cached counts are still refreshed.
    m_grid.structure().AppendRow();
    Structured();
}

bool CVorlynCtrl::DeleteRow(qint16 row)
{
    // Structured() runs whether or not the delete succeeded; after a failure it reads back
    // unchanged counts.
    const bool result = m_grid.structure().DeleteRow(row);
    Structured();
    return result;
}

qint16 CVorlynCtrl::InsertCol(qint16 col)
{
    const qint16 result = qint16(m_grid.structure().InsertCol(col));
    Structured();
    return result;
}

bool CVorlynCtrl::DeleteCol(qint16 col)
{
    const bool result = m_grid.structure().DeleteCol(col);
    Structured();
    return result;
}

// Merging and unmerging leave the number of rows and columns as it is, so these members do not
// call Structured().
void CVorlynCtrl::MergeCells(qint16 fromRow, qint16 fromCol, qint16 toRow, qint16 toCol)
{
    m_grid.structure().MergeCells(fromRow, fromCol, toRow, toCol);
}

void CVorlynCtrl::MergeSelectedRange() { m_grid.structure().MergeSelectedRange(); }
bool CVorlynCtrl::UnMergedCell(qint16 row, qint16 col) { return m_grid.structure().UnMergedCell(row, col); }
bool CVorlynCtrl::UnMergedAliasCell(const QString &alias) { return m_grid.structure().UnMergedAliasCell(alias); }
bool CVorlynCtrl::SetColHeader(qint16 col, const QString &header) { return m_grid.structure().SetColHeader(col, header); }

bool CVorlynCtrl::SetRangeBorder(const QString &startRowCol, const QString &endRowCol, qint16 kind)
{
    return m_grid.structure().SetRangeBorder(startRowCol, endRowCol, kind);
}

void CVorlynCtrl::SetAutoMerge(qint16 fromRow, qint16 endRow, qint16 col, qint32 option)
{
    m_grid.structure().SetAutoMerge(fromRow, endRow, col, option);
}

void CVorlynCtrl::SetAutoMergeField(const QString &field, qint32 option)
{
    m_grid.structure().SetAutoMergeField(field, option);
}

// Asked of the grid itself, not of its structure handle.
bool CVorlynCtrl::IsCellMerge(qint16 row, qint16 col) { return m_grid.IsCellMerge(row, col); }

// --- Named cells and fields -----------------------------------------------------------------------

bool CVorlynCtrl::AddCellAlias(const QString &rowCol, const QString &name, const QString &description)
{
    // Aliases, field names and the record range are all kept by the grid's names handle. These
    // members pass straight through to it.
    return m_grid.names().AddCellAlias(rowCol, name, description);
}

bool CVorlynCtrl::DeleteCellAlias(const QString &name) { return m_grid.names().DeleteCellAlias(name); }
bool CVorlynCtrl::EditCellAlias(const QString &name, const QString &newName) { return m_grid.names().EditCellAlias(name, newName); }
QString CVorlynCtrl::GetAliasCell(const QString &alias) { return m_grid.names().GetAliasCell(alias); }
bool CVorlynCtrl::SetAliasCell(const QString &alias, const QString &value) { return m_grid.names().SetAliasCell(alias, value); }
QString CVorlynCtrl::GetCellAlias(qint16 row, qint16 col) { return m_grid.names().GetCellAlias(row, col); }
QString CVorlynCtrl::GetAliasRowColStr(const QString &alias) { return m_grid.names().GetAliasRowColStr(alias); }
// Counts from the names handle are narrowed to qint16, as the row and column counts are.
qint16 CVorlynCtrl::GetAliasCount() { return qint16(m_grid.names().GetAliasCount()); }
QString CVorlynCtrl::GetAliasName(qint16 index) { return m_grid.names().GetAliasName(index); }
QString CVorlynCtrl::GetAliasRowCol(qint16 index) { return m_grid.names().GetAliasRowCol(index); }

bool CVorlynCtrl::AddFieldName(qint16 col, const QString &name, const QString &description)
{
    return m_grid.names().AddFieldName(col, name, description);
}

bool CVorlynCtrl::EditFieldName(const QString &name, const QString &newName) { return m_grid.names().EditFieldName(name, newName); }
bool CVorlynCtrl::DeleteFieldName(const QString &name) { return m_grid.names().DeleteFieldName(name); }
qint16 CVorlynCtrl::GetFieldCount() { return qint16(m_grid.names().GetFieldCount()); }
QString CVorlynCtrl::GetFieldName(qint16 index) { return m_grid.names().GetFieldName(index); }
QString CVorlynCtrl::GetFieldColStr(qint16 index) { return m_grid.names().GetFieldColStr(index); }
// The column found is narrowed to qint16 like the counts.
qint16 CVorlynCtrl::GetFieldCol(const QString &name) { return qint16(m_grid.names().GetFieldCol(name)); }

bool CVorlynCtrl::ADOFieldLinkToVoField(const QString &adoField, const QString &voField)
{
    return m_grid.names().ADOFieldLinkToVoField(adoField, voField);
}

bool CVorlynCtrl::DeleteLinkToVoField(const QString &voField) { return m_grid.names().DeleteLinkToVoField(voField); }

// --- The record range -----------------------------------------------------------------------------

bool CVorlynCtrl::SetVoRecordRange(const QString &startRowCol, const QString &endRowCol)
{
    return m_grid.names().SetVoRecordRange(startRowCol, endRowCol);
}

QString CVorlynCtrl::GetVoRecordRangeStartCell() { return m_grid.names().GetVoRecordRangeStartCell(); }
QString CVorlynCtrl::GetVoRecordRangeEndCell() { return m_grid.names().GetVoRecordRangeEndCell(); }
bool CVorlynCtrl::IsRecordCell(qint16 row, qint16 col) { return m_grid.names().IsRecordCell(row, col); }

// A host fills a listing record by record with these: the totals over the records are computed
// once the host turns to anything else (RecordWrites, opened before the handle takes the lock).
qint16 CVorlynCtrl::GetRecordCount()
{
    // writes is made before names() is called. The handle from names() is a temporary that ends
    // with the return statement, after the answer is computed, and writes is destroyed after that.
    // So the RecordWrites scope covers the whole call.
    RecordWrites writes(m_grid);
    return qint16(m_grid.names().GetRecordCount());
}

qint16 CVorlynCtrl::GetCurRecordRow()
{
    RecordWrites writes(m_grid);
    return qint16(m_grid.names().GetCurRecordRow());
}

bool CVorlynCtrl::IsBof()
{
    RecordWrites writes(m_grid);
    return m_grid.names().IsBof();
}

bool CVorlynCtrl::IsEof()
{
    RecordWrites writes(m_grid);
    return m_grid.names().IsEof();
}

bool CVorlynCtrl::MoveFirst()
{
    RecordWrites writes(m_grid);
    return m_grid.names().MoveFirst();
}

bool CVorlynCtrl::MoveLast()
{
    RecordWrites writes(m_grid);
    return m_grid.names().MoveLast();
}

bool CVorlynCtrl::MoveNext()
{
    RecordWrites writes(m_grid);
    return m_grid.names().MoveNext();
}

bool CVorlynCtrl::MovePrev()
{
    RecordWrites writes(m_grid);
    return m_grid.names().MovePrev();
}

bool CVorlynCtrl::MoveTo(qint16 recordId)
{
    RecordWrites writes(m_grid);
    return m_grid.names().MoveTo(recordId);
}

// The field is read without opening a RecordWrites scope.
QString CVorlynCtrl::GetFieldValue(const QString &field) { return m_grid.names().GetFieldValue(field); }

bool CVorlynCtrl::SetFieldValue(const QString &field, const QString &value)
{
    RecordWrites writes(m_grid);
    return m_grid.names().SetFieldValue(field, value);
}

bool CVorlynCtrl::AppendRecord()
{
    RecordWrites writes(m_grid);
    // Adding a record can change the grid's row count, so Structured() follows while writes is
    // still open.
    const bool result = m_grid.names().AppendRecord();
    Structured();
    return result;
}

bool CVorlynCtrl::InsertRecord()
{
    RecordWrites writes(m_grid);
    // Same as AppendRecord: the counts are refreshed inside the RecordWrites scope.
    const bool result = m_grid.names().InsertRecord();
    Structured();
    return result;
}

bool CVorlynCtrl::DeleteRecord()
{
    // The counts are refreshed after the delete, with no RecordWrites scope opened.
    const bool result = m_grid.names().DeleteRecord();
    Structured();
    return result;
}

bool CVorlynCtrl::SetCellFromDB(qint16 row, qint16 col, const QString &text)
{
    RecordWrites writes(m_grid);
    // A cell filled from a database goes through the same RecordWrites scope as the record moves
    // and field writes.
    return m_grid.names().SetCellFromDB(row, col, text);
}

} // namespace vorlyn
