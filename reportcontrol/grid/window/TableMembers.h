// The grid's side of the control members for formulas, table structure, named cells and the record
// range, with the argument checks and results the control's interface gives them. The control keeps
// its Rows and Cols properties equal to GetRowCount and GetColCount after each of them.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlyn {
class CTableCtrl;
}

namespace vorlyn::members {

double CalcFormula(CTableCtrl &grid, const QString &formula);
// Nothing outside the table; the cell is not computed.
void SetCellFormula(CTableCtrl &grid, int row, int col, const QString &formula);
QString GetCellFormula(const CTableCtrl &grid, int row, int col);
bool AddCellLinkNode(CTableCtrl &grid, int row, int col, int fatherRow, int fatherCol, bool add);

// Rows and columns: the rulers and positions outside the table are refused (-1 or false).
qint16 InsertRow(CTableCtrl &grid, int row);
void AppendRow(CTableCtrl &grid);
bool DeleteRow(CTableCtrl &grid, int row);
qint16 InsertCol(CTableCtrl &grid, int col);
bool DeleteCol(CTableCtrl &grid, int col);
// The change handlers of Rows and Cols (data rows and columns): new ones go before the last one and
// take its formats; fewer take away those before the last one, so a footer stays last. A negative
// count changes nothing (false).
bool SetRows(CTableCtrl &grid, int rows);
bool SetCols(CTableCtrl &grid, int cols);
void MergeCells(CTableCtrl &grid, int fromRow, int fromCol, int toRow, int toCol);
void MergeSelectedRange(CTableCtrl &grid);
bool UnMergedCell(CTableCtrl &grid, int row, int col);
bool UnMergedAliasCell(CTableCtrl &grid, const QString &alias);
bool IsCellMerge(const CTableCtrl &grid, int row, int col);
bool SetColHeader(CTableCtrl &grid, int col, const QString &header);
bool SetRangeBorder(CTableCtrl &grid, const QString &startRowCol, const QString &endRowCol, int kind);
// Merges runs of equal texts of a column; false when the arguments are refused or nothing merged.
bool SetAutoMerge(CTableCtrl &grid, int fromRow, int endRow, int col, int option);
bool SetAutoMergeField(CTableCtrl &grid, const QString &field, int option);

// Named cells.
bool AddCellAlias(CTableCtrl &grid, const QString &rowCol, const QString &name, const QString &description);
bool DeleteCellAlias(CTableCtrl &grid, const QString &name);
bool EditCellAlias(CTableCtrl &grid, const QString &name, const QString &newName);
QString GetAliasCell(const CTableCtrl &grid, const QString &alias);
bool SetAliasCell(CTableCtrl &grid, const QString &alias, const QString &value);
QString GetCellAlias(const CTableCtrl &grid, int row, int col);
QString GetAliasRowColStr(const CTableCtrl &grid, const QString &alias);
qint16 GetAliasCount(const CTableCtrl &grid);
QString GetAliasName(const CTableCtrl &grid, int index);
QString GetAliasRowCol(const CTableCtrl &grid, int index);
bool SetCellTransParent1(CTableCtrl &grid, int row, int col);
bool SetCellTransParent(CTableCtrl &grid, const QString &rowCol);
bool SetAliasCellTransParent(CTableCtrl &grid, const QString &alias);

// Fields.
bool AddFieldName(CTableCtrl &grid, int col, const QString &name, const QString &description);
bool EditFieldName(CTableCtrl &grid, const QString &name, const QString &newName);
bool DeleteFieldName(CTableCtrl &grid, const QString &name);
qint16 GetFieldCount(const CTableCtrl &grid);
QString GetFieldName(const CTableCtrl &grid, int index);
QString GetFieldColStr(const CTableCtrl &grid, int index);
qint16 GetFieldCol(const CTableCtrl &grid, const QString &name);
bool ADOFieldLinkToVoField(CTableCtrl &grid, const QString &adoField, const QString &voField);
bool DeleteLinkToVoField(CTableCtrl &grid, const QString &voField);

// The record range and record-wise access.
bool SetVoRecordRange(CTableCtrl &grid, const QString &startRowCol, const QString &endRowCol);
QString GetVoRecordRangeStartCell(const CTableCtrl &grid);
QString GetVoRecordRangeEndCell(const CTableCtrl &grid);
qint16 GetRecordCount(const CTableCtrl &grid);
qint16 GetCurRecordRow(const CTableCtrl &grid);
bool IsRecordCell(const CTableCtrl &grid, int row, int col);
bool IsBof(const CTableCtrl &grid);
bool IsEof(CTableCtrl &grid);
bool MoveFirst(CTableCtrl &grid);
bool MoveLast(CTableCtrl &grid);
bool MoveNext(CTableCtrl &grid);
bool MovePrev(CTableCtrl &grid);
bool MoveTo(CTableCtrl &grid, int recordId);
QString GetFieldValue(CTableCtrl &grid, const QString &field);
bool SetFieldValue(CTableCtrl &grid, const QString &field, const QString &value);
bool AppendRecord(CTableCtrl &grid);
bool InsertRecord(CTableCtrl &grid);
bool DeleteRecord(CTableCtrl &grid);
// A null text changes nothing.
bool SetCellFromDB(CTableCtrl &grid, int row, int col, const QString &text);
// After a fill of `records` records into the record range: the rows beyond them (the spare row
// made ready for another record, template rows left over) are deleted, so the range holds exactly
// one row per record, or one emptied row when there was none. The current record row ends on the
// row after the last record.
void TrimRecordRows(CTableCtrl &grid, int records);

} // namespace vorlyn::members
