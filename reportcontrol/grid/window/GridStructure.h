// A grid's table structure: its shape (rows, columns, ruler and non-scrolling rows and columns)
// and sizes, rows and columns in and out, merged areas, column headers, range borders and the
// automatic merging of equal texts. The table tells the grid of each change, which
// keeps focus, selection and the objects on cells in step and repaints. A handle on the grid, made
// by CTableCtrl::structure(); each call takes the table's lock.
#pragma once

#include <QString>

namespace vorlyn {

class CTableCtrl;

class GridStructure {
public:
    explicit GridStructure(CTableCtrl &grid) : grid_(grid) {}

    // The table's shape. Row 0 and column 0 are the rulers; the fixed counts include them.
    bool BuildRows(int n);
    bool BuildColumns(int n);
    void SetFixedRowCount(int n);
    void SetFixedColCount(int n);
    int FixedRowCount() const;
    int FixedColCount() const;
    // The reset for a new document: a running load is stopped first, the objects on cells, focus,
    // selection and the grid's properties go with the old table.
    void ResetTable(int rows, int cols, int fixedRows, int fixedCols);
    void ResetTableProperty();
    void ClearTableContents();
    // The rows and columns that do not scroll; repaints.
    void SetNotScrollCount(int rows, int cols);
    // Neither repaints nor updates the scroll bars: false for a size below 0 or outside the table.
    bool SetRowHeight(int row, int height);
    bool SetColWidth(int col, int width);
    int GetRowHeight(int row) const; // -1 outside the table
    int GetColWidth(int col) const;

    // Row 0 and column 0, the rulers, are refused: -1 or false.
    bool MergeCells(int r1, int c1, int r2, int c2);
    void MergeSelectedRange();
    bool UnMergedCell(int row, int col);
    bool UnMergedAliasCell(const QString &alias);
    int InsertRow(int row);
    void AppendRow();
    bool DeleteRow(int row);
    int InsertCol(int col);
    void AppendCol();
    bool DeleteCol(int col);
    bool SetColHeader(int col, const QString &text);
    QString GetColHeader(int col) const;
    bool SetRangeBorder(int r1, int c1, int r2, int c2, int kind);
    // Merges runs of equal texts in a column; the number of areas merged.
    int AutoMerge(int fromRow, int endRow, int col);

private:
    CTableCtrl &grid_;
};

} // namespace vorlyn
