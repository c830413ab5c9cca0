// The cells of one report table: rows of cell records, row heights, column widths, column headers,
// the table header and the named cells. Knows no widget; every access happens under mutex(), which
// the user-interface thread takes in the grid and a filling worker takes for each record.
#pragma once

#include "reportcontrol/grid/CellId.h"
#include "reportcontrol/grid/NamedCells.h"
#include "reportcontrol/grid/TableCell.h"
#include "reportcontrol/grid/TableMutex.h"
#include "reportcontrol/grid/TablePropertyRecord.h"

#include <QList>
#include <QString>

#include <memory>

namespace vorlyn {

class CellTablePrivate;

class CellTable {
public:
    // Row and column indices are stored in 16-bit fields of the cell record.
    static constexpr int kMaxCount = 65535;

    CellTable();
    ~CellTable();
    CellTable(const CellTable &) = delete;
    CellTable &operator=(const CellTable &) = delete;

    TableMutex &mutex() const;

    TablePropertyRecord &header();
    const TablePropertyRecord &header() const;

    // Live counts, ruler rows and columns included.
    int rowCount() const;
    int colCount() const;
    int fixedRowCount() const;
    int fixedColCount() const;
    void setFixedRowCount(int n);
    void setFixedColCount(int n);
    // Body rows and columns right after the ruler ones that do not scroll.
    int notScrollRows() const;
    int notScrollCols() const;
    void setNotScrollCount(int rows, int cols);

    int defaultRowHeight() const; // a new body row
    int defaultColWidth() const;  // a new body column
    int rulerHeight() const;      // row 0
    int rulerWidth() const;       // column 0
    void setRulerSize(int width, int height);

    bool isValidCell(int row, int col) const;
    TableCell *cellAt(int row, int col) const; // null outside the table
    TableCell *cellById(CellId id) const;      // null once the cell is freed
    // The master of the merged area the cell belongs to (the cell itself when unmerged).
    TableCell *masterOf(const TableCell &cell) const;

    // Makes n rows of colCount() new cells; row 0 takes the ruler height, others the default.
    void buildRows(int n);
    // Gives every row n cells; with at least one row, sets every column width and writes each
    // cell's own position into its master fields.
    void buildColumns(int n);
    // Frees every row, cell, size and column header; the table then has no rows and no columns.
    void clear();

    // -1 for an index outside the table.
    int rowHeight(int row) const;
    int colWidth(int col) const;
    // Refuse an index outside the table or a negative size.
    bool setRowHeight(int row, int height);
    bool setColWidth(int col, int width);
    // Sum of the heights of rows [0, row) / widths of columns [0, col); row may be rowCount().
    qint64 rowTop(int row) const;
    qint64 colLeft(int col) const;
    qint64 totalHeight() const;
    qint64 totalWidth() const;
    // The first row r >= from whose rows [from, r) add up to at least offset, capped at the last
    // row; likewise for columns. O(log n).
    int rowAtOffset(int from, qint64 offset) const;
    int colAtOffset(int from, qint64 offset) const;

    QString columnHeader(int col) const;
    void setColumnHeader(int col, const QString &text);
    // Column letters for every column, empty for column 0.
    void resetColumnHeaders();

    QString tableScript() const;
    void setTableScript(const QString &script);
    // The binding the table loader uses.
    QString connectionString() const;
    QString sourceName() const;
    void setDataSource(const QString &connection, const QString &source);

    RecordRange &recordRange();
    const RecordRange &recordRange() const;
    QList<AliasEntry> &aliases();
    QList<FieldNameEntry> &fieldNames();
    bool isRecordCell(int row, int col) const;
    // The name of the field bound to a column; empty when none.
    QString fieldNameOfColumn(int col) const;
    // The first alias naming the cell at (row, col); empty when none.
    QString aliasOfCell(int row, int col, QString *description = nullptr) const;

private:
    std::unique_ptr<TableCell> createCell(int row, int col);
    void freeCell(std::unique_ptr<TableCell> cell);

    std::unique_ptr<CellTablePrivate> d;
};

} // namespace vorlyn
