// A grid's table structure: its shape (rows, columns, ruler and non-scrolling rows and columns)
// and sizes, rows and columns in and out, merged areas, column headers, range borders and the
// automatic merging of equal texts. The table tells the grid of each change, which keeps focus,
// selection and the objects on cells in step and repaints. A handle on the grid (GridHandle), made
// by CTableCtrl::structure(); its members check their arguments as the control's interface does
// and mark the document modified when they change it.
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

#include <QString>

namespace vorlyn {

class GridStructure : public GridHandle {
public:
    explicit GridStructure(CTableCtrl &grid) : GridHandle(grid) {}

    // The table's shape. Row 0 and column 0 are the rulers.
    bool BuildColumns(int n);
    // The counts without the ruler row and column.
    int GetRowCount() const;
    int GetColCount() const;
    // The change handlers of Rows and Cols (data rows and columns): new ones go before the last one
    // and take its formats; fewer take away those before the last one, so a footer stays last. A
    // negative count changes nothing (false).
    bool SetRows(int rows);
    bool SetCols(int cols);
    // The rows and columns that do not scroll; repaints.
    void SetNotScrollCount(int rows, int cols);

    // Sizes: 0 outside the table. A negative size changes nothing (false); otherwise the size is
    // stored for an index in the table and the grid repaints either way (true). The scroll bars
    // are left as they are.
    int GetRowHeight(int row) const;
    int GetColWidth(int col) const;
    bool SetRowHeight(int row, int height);
    bool SetColWidth(int col, int width);
    // Bit 0x10 with 1: grow every row now. Without it: 0 stops and 1 starts growing rows while
    // painting. Anything else is refused.
    bool SetAutoAdjustTable(int value);

    // Rows and columns in and out, and merged areas: the rulers and positions outside the table
    // are refused (-1 or false).
    int InsertRow(int row);
    void AppendRow();
    bool DeleteRow(int row);
    int InsertCol(int col);
    bool DeleteCol(int col);
    bool MergeCells(int r1, int c1, int r2, int c2);
    void MergeSelectedRange();
    bool UnMergedCell(int row, int col);
    bool UnMergedAliasCell(const QString &alias);
    bool SetColHeader(int col, const QString &text);
    QString GetColHeader(int col) const;
    // Border patterns 1-8 over the rectangle between two cell names ("B2", "D5").
    bool SetRangeBorder(const QString &startRowCol, const QString &endRowCol, int kind);
    // Merges runs of equal texts of a column; false when the arguments are refused or nothing merged.
    bool SetAutoMerge(int fromRow, int endRow, int col, int option);
    // The field whose runs of equal values the table loader merges (the grid's AutoMergeField);
    // empty: none. False for an unknown field or a negative option.
    bool SetAutoMergeField(const QString &field, int option);
};

} // namespace vorlyn
