// A grid's named cells, its field names and the record range: cells by alias and by "A1" name,
// columns by field name, and the rows a host's records fill, read and written record by record.
// The names live in the table and follow its rows and columns. A handle on the grid (GridHandle),
// made by CTableCtrl::names(); its members check their arguments as the control's interface does
// and mark the document modified when they change it.
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

#include <QString>

namespace vorlyn {

class GridNames : public GridHandle {
public:
    explicit GridNames(CTableCtrl &grid) : GridHandle(grid) {}

    // --- Cell names ("B3") ---
    // The row (column) a cell name gives, in or outside the table; 0 when the text is no cell name.
    static int RowOfName(const QString &rowCol);
    static int ColOfName(const QString &rowCol);
    // "B3" for a cell in the table, else empty.
    QString CellName(int row, int col) const;
    // The letters of a column when (1, col) lies in the table, else empty.
    QString ColumnName(int col) const;
    // Names of the selection's corners; "-1" when there is no selection.
    QString SelectionStartCell() const;
    QString SelectionEndCell() const;

    // --- Named cells ---
    bool AddCellAlias(int row, int col, const QString &name, const QString &description);
    bool AddCellAlias(const QString &rowCol, const QString &name, const QString &description);
    bool DeleteCellAlias(const QString &name);
    bool EditCellAlias(const QString &name, const QString &newName);
    // The text of the named cell; empty for an unknown name.
    QString GetAliasCell(const QString &name) const;
    // Sets the named cell's text as GridFormulas::SetCellText does; false for an unknown name.
    bool SetAliasCell(const QString &name, const QString &value);
    QString GetCellAlias(int row, int col) const;
    QString GetAliasRowColStr(const QString &name) const;
    int GetAliasCount() const;
    // The name and the master cell's name of alias `index`; empty outside the list.
    QString GetAliasName(int index) const;
    QString GetAliasRowCol(int index) const;

    // --- Fields ---
    // A field for a column of the table (refused outside it).
    bool AddFieldName(int col, const QString &name, const QString &description);
    bool DeleteFieldName(const QString &name);
    bool EditFieldName(const QString &name, const QString &newName);
    int GetFieldCount() const;
    // Field min(index, count - 1): its name and its column's letters; empty for an empty list or a
    // negative index.
    QString GetFieldName(int index) const;
    QString GetFieldColStr(int index) const;
    // The column of the field; -1 when there is none or no record range is set.
    int GetFieldCol(const QString &name) const;
    // The database field the loader reads into a field's column.
    bool ADOFieldLinkToVoField(const QString &adoField, const QString &voField);
    bool DeleteLinkToVoField(const QString &voField);

    // --- The record range and record-wise access ---
    // Between two cell names; both empty: no range (and no fields).
    bool SetVoRecordRange(const QString &startRowCol, const QString &endRowCol);
    QString GetVoRecordRangeStartCell() const;
    QString GetVoRecordRangeEndCell() const;
    bool IsRecordCell(int row, int col) const;
    int GetRecordCount() const;
    int GetCurRecordRow() const;
    bool IsBof() const;
    bool IsEof();
    // False, and nothing moved, without a range. Never past the last record row nor before the
    // first: a loop until IsEof ends there.
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrev();
    // False too for a record outside the range.
    bool MoveTo(int recordId);
    QString GetFieldValue(const QString &field);
    bool SetFieldValue(const QString &field, const QString &value);
    // A formatted row after the last record row; false when no record range is set.
    bool AppendRecord();
    bool InsertRecord();
    bool DeleteRecord();
    // A cell's text from a database value: a null text changes nothing; false outside the table.
    bool SetCellFromDB(int row, int col, const QString &text);

private:
    // Sets the current record row to what `target` says of the range; false without a range.
    template <class Target>
    bool moveRecord(Target target);
};

} // namespace vorlyn
