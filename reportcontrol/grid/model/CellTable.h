// The cells of one report table: rows of cell records, row heights, column widths, column headers,
// the table header, formulas and their links, the table's structural changes, the named cells and
// the record range, what hangs on cells (pictures, charts, combo lists, buttons waiting for their
// windows, fill bands) and how the table goes on paper. Knows no widget; every access happens under
// mutex(), which the user-interface thread takes in the grid and a filling worker takes for each
// record. A report file is read into it and written from it by the report file layer
// (ReportTable.h), without any window.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/NamedCells.h"
#include "reportcontrol/grid/model/PageSetup.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/model/TableMutex.h"
#include "reportcontrol/grid/model/TablePropertyRecord.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace vorlyn {

class CellTablePrivate;

// Told what the table's own operations changed, so that a window can repaint and keep its focus
// and scroll bars right. Called under the table lock on the thread that changed the table (a
// filling worker too).
class TableObserver {
public:
    virtual ~TableObserver() = default;
    // A formula cell took a new result.
    virtual void cellRecalculated(int row, int col) = 0;
    // A cell that a chart cell draws from changed: the chart at (row, col) takes its new value.
    virtual void chartCellChanged(int row, int col) = 0;
    // A cell's text was written (setCellText, cellTextChanged).
    virtual void cellChanged(int row, int col) { (void)row, (void)col; }
    // A row went in at `row` (insertRow, appendRecordRow) or was deleted from there.
    virtual void rowInserted(int row) { (void)row; }
    virtual void rowDeleted(int row) { (void)row; }
    // `count` rows went in at `row` at once (insertRows), or were deleted from there (deleteRows).
    virtual void rowsInserted(int row, int count)
    {
        for (int i = 0; i < count; ++i)
            rowInserted(row);
    }
    virtual void rowsDeleted(int row, int count)
    {
        for (int i = 0; i < count; ++i)
            rowDeleted(row);
    }
    // A column was deleted at `col`.
    virtual void colDeleted(int col) { (void)col; }
    // Rows or columns were added at the end, or a column inserted.
    virtual void shapeChanged() {}
    // The rectangle was merged.
    virtual void areaChanged(int r1, int c1, int r2, int c2) { (void)r1, (void)c1, (void)r2, (void)c2; }
};


class CellTable {
public:
    friend class DeferredRecalc;
    // Row and column indices are stored in 16-bit fields of the cell record.
    static constexpr int kMaxCount = 65535;

    CellTable();
    ~CellTable();
    CellTable(const CellTable &) = delete;
    CellTable &operator=(const CellTable &) = delete;

    TableMutex &mutex() const;

    TablePropertyRecord &header();
    const TablePropertyRecord &header() const;

    // The most rows the table takes, the ruler row included: kMaxCount unless lowered, so that a
    // test reaches a full table with a few rows. Rows beyond it are neither built, inserted nor
    // appended; rows the table has stay. Clamped to 1..kMaxCount.
    int rowLimit() const;
    void setRowLimit(int rows);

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
    // Frees every row, cell, size and column header, and what hung on the cells (pictures, charts,
    // combo lists, pending buttons, fill bands, cells off paper, page breaks); the table then has no
    // rows and no columns.
    void clear();
    // A new document of rows x cols cells, the first fixedRows rows and fixedCols columns the rulers:
    // names, fields, record range, table script and binding are forgotten, the header and the page
    // layout take their defaults (resetProperties).
    void reset(int rows, int cols, int fixedRows, int fixedCols);
    // The header (counts taken from the live ones), the binding and the page layout to their
    // defaults; the default font and the control's print properties stay.
    void resetProperties();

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
    // The grid's copy of the control's DatabaseActive, kept with the report.
    bool databaseActive() const;
    void setDatabaseActive(bool active);
    // The grid's copies of the control's RunStartScript (whether opening a report runs its table
    // script) and DefaultLibFileName (which nothing loads): no reset touches them.
    bool runStartScript() const;
    void setRunStartScript(bool on);
    QString defaultLibFileName() const;
    void setDefaultLibFileName(const QString &name);

    RecordRange &recordRange();
    const RecordRange &recordRange() const;
    QList<AliasEntry> &aliases();
    const QList<AliasEntry> &aliases() const;
    QList<FieldNameEntry> &fieldNames();
    const QList<FieldNameEntry> &fieldNames() const;
    bool isRecordCell(int row, int col) const;
    // The name of the field bound to a column; empty when none.
    QString fieldNameOfColumn(int col) const;
    // The first alias naming the cell at (row, col); empty when none.
    QString aliasOfCell(int row, int col, QString *description = nullptr) const;

    // The totals the group fill leaves for SUMG, by key.
    QHash<QString, QString> &groupTotals();
    // The groups or record blocks the fill engines wrote; they count the records while a band is set.
    QList<GroupSpan> &groupSpans();
    const QList<GroupSpan> &groupSpans() const;
    // The report defines a group band or a multi-row band (attachments().group, .multiRows).
    bool hasFillBand() const;

    // --- What hangs on cells, and the page ----------------------------------------------------------
    CellAttachments &attachments();
    const CellAttachments &attachments() const;
    PageSetup &pageSetup();
    const PageSetup &pageSetup() const;
    // The picture of an image cell from a picture file's bytes: it replaces the picture of the
    // merged area's master, which becomes an image cell of that display kind with the text "Image".
    // The master; null outside the table.
    TableCell *setCellImage(int row, int col, const QByteArray &tag, const QByteArray &bytes, int display);
    // The picture of the cell, null when it has none.
    const CellImageData *cellImage(const TableCell &cell) const;
    void removeCellImage(const TableCell &cell);
    // Replaces the list of the cell at (row, col) with an empty one; null for an invalid cell. The
    // pointers last until the lists change.
    ComboData *attachComboData(int row, int col, int columnCount, quint32 style, int hiddenColumn);
    ComboData *findComboData(int row, int col);
    // An in-cell push button read with a report, until a window is made for it.
    void addPendingCellControl(int row, int col, int top, int left, int height, int width, const QString &caption,
                               const QString &script);

    // --- Formulas and dependency links ------------------------------------------------------------
    // A position outside the table changes nothing and reads as empty (false, "").
    void setObserver(TableObserver *observer);
    // Binds the formula to the cell and registers it with the cells it reads; does not compute it.
    bool setCellFormula(int row, int col, const QString &formula);
    QString cellFormula(int row, int col) const;
    void formulaTextToTokens(TableCell &cell, const QString &formula);
    // Puts the cell at (linkedRow, linkedCol) into the link list of (row, col), or takes it out;
    // false when the list already was as asked.
    bool addCellLinkNode(int row, int col, int linkedRow, int linkedCol, bool add);
    QString linkNodeText(int row, int col) const;
    QString cellText(int row, int col) const;
    // Writes the cell's text and recomputes what depends on it; false outside the table.
    bool setCellText(int row, int col, const QString &text);
    // The cell's text was written straight into its record: the observer hears of it and what
    // depends on the cell is recomputed.
    void cellTextChanged(int row, int col);
    // Computes the formula of one cell into its text; a chart cell refreshes its chart instead.
    void recalcCell(int row, int col);
    // Computes every cell that depends on (row, col), depth first, each chain to its end, once
    // around a cycle.
    void recalcDependents(int row, int col);
    // The cell at (row, col) and what depends on it are recomputed, or noted while deferred.
    void recalcWithDependents(int row, int col);
    // Empties the link lists of the body cells and registers every formula again.
    void rebuildFormulaLinks();
    bool isSingleRowFormula(const TableCell *cell) const;
    // The source's formula with every reference moved to the new cell's row.
    void rebaseRowFormula(TableCell &newCell, const TableCell &source);
    // Ranges of dependants of oldCell that end at oldCell move their end to newCell: with
    // registerLinks the dependants are linked to newCell, else they are recomputed.
    void extendColumnRanges(TableCell &newCell, const TableCell &oldCell, bool registerLinks);
    // The value of any formula over this table.
    double calcFormula(const QString &formula);
    // Formula cells computed so far (for tests and measurements).
    quint64 recalcCount() const;

    // Deferred recalculation. Between deferRecalc and the matching resumeRecalc, on the thread that
    // deferred, recomputing the dependants of a changed cell only notes them; when the last deferral
    // ends, every noted formula and what depends on it is computed once, each after the cells it
    // reads. So a fill that writes thousands of records under a total row computes the total once.
    // Other threads recompute at once as ever: deferRecalc is refused (false) while another thread
    // defers, and only a granted deferral is resumed. The caller holds the lock for each call.
    bool deferRecalc();
    void resumeRecalc();
    bool recalcDeferred() const;
    // Computes what is noted now, whether or not a deferral is open.
    void flushRecalc();

    // --- Structure ----------------------------------------------------------------------------------
    // Merges the rectangle; areas it overlaps are split first. False when r2 < r1, c2 < c1 or a
    // corner lies outside the table.
    bool mergeCells(int r1, int c1, int r2, int c2);
    // Splits the merged area the cell belongs to; false when the cell is not merged.
    bool unMergedCell(int row, int col);
    // Body rows and columns only: row 0 and column 0 are the rulers. -1 or false when refused.
    int insertRow(int row);
    void appendRow();
    bool deleteRow(int row);
    // Many rows at once, for the fills that write thousands: `count` rows of plain cells opened at
    // `row` (rowCount() appends), the rows below moving down, merged areas reaching over them growing
    // and the record range following, or `count` rows deleted from `row` as deleteRow deletes one.
    // Neither rebuilds the formula links the way insertRow does: formulas stay bound to their cells,
    // and the caller rebuilds the links once when it is done (rebuildFormulaLinks). -1 or false when
    // refused (the rulers, a position outside the table, more rows than the table may hold).
    int insertRows(int row, int count);
    bool deleteRows(int row, int count);
    int insertCol(int col);
    // A column of plain cells at the right end (the first body column of a table without one).
    void appendCol();
    bool deleteCol(int col);
    // Border patterns 1-8; false for another kind or a corner outside the table.
    bool setRangeBorder(int r1, int c1, int r2, int c2, int kind);
    // Merges runs of equal, non-empty texts of column col in rows fromRow..endRow; the number of
    // areas merged.
    int autoMerge(int fromRow, int endRow, int col);

    // --- Named cells and the record range -----------------------------------------------------------
    bool addCellAlias(int row, int col, const QString &name, const QString &description);
    bool deleteCellAlias(const QString &name);
    bool editCellAlias(const QString &name, const QString &newName);
    // The cell of the first alias of that name (case ignored); null when none.
    TableCell *aliasCell(const QString &name) const;
    QString cellAlias(int row, int col) const;
    QString aliasRowColStr(const QString &name) const;
    bool addFieldName(int col, const QString &name, const QString &description, const QString &linkedField,
                      quint16 option);
    bool deleteFieldName(const QString &name);
    bool editFieldName(const QString &name, const QString &newName);
    int fieldCol(const QString &name) const;
    // The first field entry of that name (case ignored); null when none.
    FieldNameEntry *findField(const QString &name);
    void clearAliases();
    void clearFieldNames();
    bool recordRangeSet() const;
    // The number of records: the filled groups while a band is set, else the rows of the range.
    int recordCount() const;
    // Adds a formatted record row after the last one; false when no range is set.
    bool appendRecordRow();
    void adjustRangeForRowInsert(int row);
    void adjustRangeForRowDelete(int row);
    void adjustFieldsForColInsert(int col);
    void adjustFieldsForColDelete(int col);

private:
    CellPtr createCell(int row, int col);
    // A cell made by a structural change: thin black borders whatever the header says.
    CellPtr createPlainCell(int row, int col);
    void freeCell(CellPtr cell);
    // Frees every row and the cells in them.
    void freeAllRows();
    // Puts `count` rows of plain cells at row, moving the rows below down; merged areas that reach
    // over them grow.
    void openRows(int row, int count = 1);
    // Writes one merged area into every cell of its rectangle.
    void writeArea(int masterRow, int masterCol, int spanRows, int spanCols);
    // Keep the column header names in step with the columns.
    void insertColumnHeader(int col);
    void removeColumnHeader(int col);
    void copyFormat(TableCell &to, const TableCell &from) const;
    void copyBorders(TableCell &to, const TableCell &from) const;
    // Before the rows or columns first..last are freed: operands bound to their cells move to the
    // nearest kept cell of their range or read "#REF!", aliases of their cells go. Returns the cells
    // that read the doomed cells.
    QList<CellId> releaseCells(bool rows, int first, int last);
    // After a deletion: link lists lose freed cells, the cells that read them are recomputed, and
    // nothing hangs on a freed cell any more.
    void afterRelease(const QList<CellId> &dependants);

    // The noted cells and their dependants, each once, every cell after the cells it reads.
    void computeNoted(const std::vector<CellId> &noted);

    std::unique_ptr<CellTablePrivate> d;
};

// Defers the table's recalculation for its lifetime on this thread (taking the lock for the
// start and the end); the formulas noted meanwhile are computed when it ends, also when it ends by
// an exception.
class DeferredRecalc {
public:
    explicit DeferredRecalc(CellTable &table);
    ~DeferredRecalc();
    DeferredRecalc(const DeferredRecalc &) = delete;
    DeferredRecalc &operator=(const DeferredRecalc &) = delete;

private:
    CellTable &table_;
    bool deferred_ = false;
};

} // namespace vorlyn
