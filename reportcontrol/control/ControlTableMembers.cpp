// The members of _DVorlyn over formulas, the table's structure, named cells, fields and the record
// range; the grid carries them out with the checks and results of the interface.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/control/LatrixDispatch.h"

#include "reportcontrol/grid/window/GridMembers.h"
#include "reportcontrol/grid/window/TableMembers.h"

namespace vorlyn {

void CVorlynCtrl::Structured()
{
    m_nRows = members::GetRowCount(m_grid);
    m_nCols = members::GetColCount(m_grid);
    SetModifiedFlag();
}

void CVorlynCtrl::SetRows(qint16 rows)
{
    if (!members::SetRows(m_grid, rows))
        throw com::Exception(com::E_INVALIDARG, QStringLiteral("Rows cannot be %1").arg(rows));
    m_latrix->MirrorRows(rows);
    Structured();
    update();
}

void CVorlynCtrl::SetCols(qint16 cols)
{
    if (!members::SetCols(m_grid, cols))
        throw com::Exception(com::E_INVALIDARG, QStringLiteral("Cols cannot be %1").arg(cols));
    m_latrix->MirrorCols(cols);
    Structured();
    update();
}

double CVorlynCtrl::CalcFormula(const QString &formula) { return members::CalcFormula(m_grid, formula); }
void CVorlynCtrl::SetCellFormula(qint16 row, qint16 col, const QString &formula)
{
    members::SetCellFormula(m_grid, row, col, formula);
    SetModifiedFlag();
}

QString CVorlynCtrl::GetCellFormula(qint16 row, qint16 col) { return members::GetCellFormula(m_grid, row, col); }
bool CVorlynCtrl::AddCellLinkNode(qint16 row, qint16 col, qint16 fatherRow, qint16 fatherCol, bool add)
{
    const bool result = members::AddCellLinkNode(m_grid, row, col, fatherRow, fatherCol, add);
    SetModifiedFlag();
    return result;
}

qint16 CVorlynCtrl::InsertRow(qint16 row)
{
    const qint16 result = members::InsertRow(m_grid, row);
    Structured();
    return result;
}

void CVorlynCtrl::AppendRow()
{
    members::AppendRow(m_grid);
    Structured();
}

bool CVorlynCtrl::DeleteRow(qint16 row)
{
    const bool result = members::DeleteRow(m_grid, row);
    Structured();
    return result;
}

qint16 CVorlynCtrl::InsertCol(qint16 col)
{
    const qint16 result = members::InsertCol(m_grid, col);
    Structured();
    return result;
}

bool CVorlynCtrl::DeleteCol(qint16 col)
{
    const bool result = members::DeleteCol(m_grid, col);
    Structured();
    return result;
}

void CVorlynCtrl::MergeCells(qint16 fromRow, qint16 fromCol, qint16 toRow, qint16 toCol)
{
    members::MergeCells(m_grid, fromRow, fromCol, toRow, toCol);
    SetModifiedFlag();
}

void CVorlynCtrl::MergeSelectedRange()
{
    members::MergeSelectedRange(m_grid);
    SetModifiedFlag();
}

bool CVorlynCtrl::UnMergedCell(qint16 row, qint16 col)
{
    const bool result = members::UnMergedCell(m_grid, row, col);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::UnMergedAliasCell(const QString &alias)
{
    const bool result = members::UnMergedAliasCell(m_grid, alias);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::SetColHeader(qint16 col, const QString &header)
{
    const bool result = members::SetColHeader(m_grid, col, header);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::SetRangeBorder(const QString &startRowCol, const QString &endRowCol, qint16 kind)
{
    const bool result = members::SetRangeBorder(m_grid, startRowCol, endRowCol, kind);
    SetModifiedFlag();
    return result;
}

void CVorlynCtrl::SetAutoMerge(qint16 fromRow, qint16 endRow, qint16 col, qint32 option)
{
    members::SetAutoMerge(m_grid, fromRow, endRow, col, option);
    SetModifiedFlag();
}

void CVorlynCtrl::SetAutoMergeField(const QString &field, qint32 option)
{
    members::SetAutoMergeField(m_grid, field, option);
    SetModifiedFlag();
}

bool CVorlynCtrl::AddCellAlias(const QString &rowCol, const QString &name, const QString &description)
{
    const bool result = members::AddCellAlias(m_grid, rowCol, name, description);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::DeleteCellAlias(const QString &name)
{
    const bool result = members::DeleteCellAlias(m_grid, name);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::EditCellAlias(const QString &name, const QString &newName)
{
    const bool result = members::EditCellAlias(m_grid, name, newName);
    SetModifiedFlag();
    return result;
}

QString CVorlynCtrl::GetAliasCell(const QString &alias) { return members::GetAliasCell(m_grid, alias); }
bool CVorlynCtrl::SetAliasCell(const QString &alias, const QString &value)
{
    const bool result = members::SetAliasCell(m_grid, alias, value);
    SetModifiedFlag();
    return result;
}

QString CVorlynCtrl::GetCellAlias(qint16 row, qint16 col) { return members::GetCellAlias(m_grid, row, col); }
QString CVorlynCtrl::GetAliasRowColStr(const QString &alias) { return members::GetAliasRowColStr(m_grid, alias); }
qint16 CVorlynCtrl::GetAliasCount() { return members::GetAliasCount(m_grid); }
QString CVorlynCtrl::GetAliasName(qint16 index) { return members::GetAliasName(m_grid, index); }
QString CVorlynCtrl::GetAliasRowCol(qint16 index) { return members::GetAliasRowCol(m_grid, index); }
bool CVorlynCtrl::SetCellTransParent1(qint16 row, qint16 col)
{
    const bool result = members::SetCellTransParent1(m_grid, row, col);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::SetCellTransParent(const QString &rowCol)
{
    const bool result = members::SetCellTransParent(m_grid, rowCol);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::SetAliasCellTransParent(const QString &alias)
{
    const bool result = members::SetAliasCellTransParent(m_grid, alias);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::AddFieldName(qint16 col, const QString &name, const QString &description)
{
    const bool result = members::AddFieldName(m_grid, col, name, description);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::EditFieldName(const QString &name, const QString &newName)
{
    const bool result = members::EditFieldName(m_grid, name, newName);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::DeleteFieldName(const QString &name)
{
    const bool result = members::DeleteFieldName(m_grid, name);
    SetModifiedFlag();
    return result;
}

qint16 CVorlynCtrl::GetFieldCount() { return members::GetFieldCount(m_grid); }
QString CVorlynCtrl::GetFieldName(qint16 index) { return members::GetFieldName(m_grid, index); }
QString CVorlynCtrl::GetFieldColStr(qint16 index) { return members::GetFieldColStr(m_grid, index); }
qint16 CVorlynCtrl::GetFieldCol(const QString &name) { return members::GetFieldCol(m_grid, name); }
bool CVorlynCtrl::ADOFieldLinkToVoField(const QString &adoField, const QString &voField)
{
    const bool result = members::ADOFieldLinkToVoField(m_grid, adoField, voField);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::DeleteLinkToVoField(const QString &voField)
{
    const bool result = members::DeleteLinkToVoField(m_grid, voField);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::SetVoRecordRange(const QString &startRowCol, const QString &endRowCol)
{
    const bool result = members::SetVoRecordRange(m_grid, startRowCol, endRowCol);
    SetModifiedFlag();
    return result;
}

QString CVorlynCtrl::GetVoRecordRangeStartCell() { return members::GetVoRecordRangeStartCell(m_grid); }
QString CVorlynCtrl::GetVoRecordRangeEndCell() { return members::GetVoRecordRangeEndCell(m_grid); }
// A host fills a listing record by record with these: the totals over the records are computed
// once the host turns to anything else (RecordWrites).
qint16 CVorlynCtrl::GetRecordCount()
{
    RecordWrites writes(m_grid);
    return members::GetRecordCount(m_grid);
}

qint16 CVorlynCtrl::GetCurRecordRow()
{
    RecordWrites writes(m_grid);
    return members::GetCurRecordRow(m_grid);
}

bool CVorlynCtrl::IsRecordCell(qint16 row, qint16 col) { return members::IsRecordCell(m_grid, row, col); }

bool CVorlynCtrl::IsBof()
{
    RecordWrites writes(m_grid);
    return members::IsBof(m_grid);
}

bool CVorlynCtrl::IsEof()
{
    RecordWrites writes(m_grid);
    return members::IsEof(m_grid);
}

bool CVorlynCtrl::MoveFirst()
{
    RecordWrites writes(m_grid);
    return members::MoveFirst(m_grid);
}

bool CVorlynCtrl::MoveLast()
{
    RecordWrites writes(m_grid);
    return members::MoveLast(m_grid);
}

bool CVorlynCtrl::MoveNext()
{
    RecordWrites writes(m_grid);
    return members::MoveNext(m_grid);
}

bool CVorlynCtrl::MovePrev()
{
    RecordWrites writes(m_grid);
    return members::MovePrev(m_grid);
}

bool CVorlynCtrl::MoveTo(qint16 recordId)
{
    RecordWrites writes(m_grid);
    return members::MoveTo(m_grid, recordId);
}
QString CVorlynCtrl::GetFieldValue(const QString &field) { return members::GetFieldValue(m_grid, field); }
bool CVorlynCtrl::SetFieldValue(const QString &field, const QString &value)
{
    RecordWrites writes(m_grid);
    const bool result = members::SetFieldValue(m_grid, field, value);
    SetModifiedFlag();
    return result;
}

bool CVorlynCtrl::AppendRecord()
{
    RecordWrites writes(m_grid);
    const bool result = members::AppendRecord(m_grid);
    Structured();
    return result;
}

bool CVorlynCtrl::InsertRecord()
{
    RecordWrites writes(m_grid);
    const bool result = members::InsertRecord(m_grid);
    Structured();
    return result;
}

bool CVorlynCtrl::DeleteRecord()
{
    const bool result = members::DeleteRecord(m_grid);
    Structured();
    return result;
}

bool CVorlynCtrl::SetCellFromDB(qint16 row, qint16 col, const QString &text)
{
    RecordWrites writes(m_grid);
    const bool result = members::SetCellFromDB(m_grid, row, col, text);
    SetModifiedFlag();
    return result;
}
bool CVorlynCtrl::IsCellMerge(qint16 row, qint16 col) { return members::IsCellMerge(m_grid, row, col); }

} // namespace vorlyn
