// A grid's named cells, its field names and the record range: cells by alias, columns by field
// name, and the rows a host's records fill. The names live in the table and follow its rows and
// columns. A handle on the grid, made by CTableCtrl::names(); each call takes the table's lock.
#pragma once

#include <QString>

namespace vorlyn {

class CTableCtrl;

class GridNames {
public:
    explicit GridNames(CTableCtrl &grid) : grid_(grid) {}

    bool AddCellAlias(int row, int col, const QString &name, const QString &description);
    bool DeleteCellAlias(const QString &name);
    bool EditCellAlias(const QString &name, const QString &newName);
    // The text of the named cell; empty for an unknown name.
    QString GetAliasCell(const QString &name) const;
    // Sets the named cell's text as GridFormulas::SetCellText does; false for an unknown name.
    bool SetAliasCell(const QString &name, const QString &value);
    QString AliasOfCell(int row, int col, QString *description = nullptr) const;
    QString GetCellAlias(int row, int col) const;
    QString GetAliasRowColStr(const QString &name) const;
    // The cell a cell name ("B3") stands for; false when it names no cell of the table.
    bool CellOfName(const QString &name, int &row, int &col) const;
    bool AddFieldName(int col, const QString &name, const QString &description, const QString &linkedField,
                      int option = 0);
    bool DeleteFieldName(const QString &name);
    bool EditFieldName(const QString &name, const QString &newName);
    int GetFieldCol(const QString &name) const;
    bool IsRecordCell(int row, int col) const;
    // A formatted row after the last record row; false when no record range is set.
    bool AppendRecordRow();
    int GetRecordCount() const;
    void ClearAliases();
    void ClearFieldNames();
    void ClearAliasesAndFields();

private:
    CTableCtrl &grid_;
};

} // namespace vorlyn
