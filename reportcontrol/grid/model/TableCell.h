// One cell of a report table with every field the report keeps for it, and one row of cells.
#pragma once

#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/Colorref.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace vorlyn {

class CLinkCell; // the hyperlink of a cell, defined with the hyperlink cells

// One operand of a stored formula and the separator that ends it; `cell` binds the operand to the
// cell it names, so the formula follows that cell when rows and columns move.
struct FormulaToken {
    QString text;
    char op = '0'; // '0' ends the list
    CellId cell;
};

class TableCell {
public:
    TableCell() = default;
    TableCell(const TableCell &) = delete;
    TableCell &operator=(const TableCell &) = delete;
    ~TableCell();

    quint16 m_nKind = CellKind::Text;
    quint16 m_nFormatParam = CellKind::NoFormatParam; // decimals, or the mask flag of kind 0
    quint16 m_nMasterRow = 0;                         // master cell of the merged area (own position)
    quint16 m_nMasterCol = 0;
    quint16 m_nSpanRows = 0; // rows the area extends below its master
    quint16 m_nSpanCols = 0; // columns it extends right of its master
    quint8 m_bCovered = 0;   // inside a merged area, not its master: neither drawn nor edited
    quint8 m_bFixed = 0;     // locked: navigation passes over it
    quint8 m_bBottomLine = 1;
    quint8 m_bRightLine = 1;
    quint16 m_nRightLineWidth = 1;
    quint16 m_nBottomLineWidth = 1;
    Colorref m_crRightLine = kBlack;
    Colorref m_crBottomLine = kBlack;
    // (The small fields come first, the texts and lists after them, so that no padding lies
    // between: a full listing holds hundreds of thousands of cells.)
    Colorref m_crBack = kWhite;
    Colorref m_crText = kBlack; // in effect only while the cell has its own font record
    quint16 m_nAlign = 0;       // low four bits horizontal (0 left, 1 centre, 2 right), high byte vertical
    quint8 m_bNotDrawn = 0;     // a control window covers the cell
    QString m_strText; // the value as text; numbers are formatted only for display
    QString m_strScript;
    QList<FormulaToken> m_aFormula; // empty: no formula
    QList<CellId> m_aLinkNodes;     // cells whose formulas read this cell
    QString m_strFormat;            // number prefix, or the input mask of a masked text cell
    QString m_strField;             // stored and copied with the format, no further meaning
    std::unique_ptr<CellFontRecord> m_pLogFont; // null: the grid's default font
    std::shared_ptr<CLinkCell> m_pLink;

    CellId id() const { return m_id; }
    // The cell's present position, kept by the table when rows and columns move.
    int row() const { return m_nRow; }
    int col() const { return m_nCol; }

    int horizontalAlign() const { return m_nAlign & 0x0F; }
    int verticalAlign() const { return m_nAlign >> 8; }
    // The last row and column of the merged area the cell belongs to.
    int areaLastRow() const { return m_nMasterRow + m_nSpanRows; }
    int areaLastCol() const { return m_nMasterCol + m_nSpanCols; }
    // Part of a merged area: its master or a cell it covers.
    bool inMergedArea() const { return m_bCovered || m_nSpanRows || m_nSpanCols; }

private:
    friend class CellTable;
    CellId m_id;
    int m_nRow = 0;
    int m_nCol = 0;
};

// The cells of one row, in column order. The row owns its cells.
// The storage of a table's cells: slabs of many cells at a time, freed cells reused, so that a
// listing of tens of thousands of rows costs no allocation per cell. A table keeps its slabs until
// it goes (and then leaves them for the next table, up to a bound); only the table that owns the pool creates and frees cells in it, under the table's lock.
class CellPool {
public:
    struct Release {
        CellPool *pool = nullptr;
        void operator()(TableCell *cell) const noexcept;
    };

    CellPool() = default;
    CellPool(const CellPool &) = delete;
    CellPool &operator=(const CellPool &) = delete;
    ~CellPool();

    // A new cell with every field at its default.
    TableCell *make();

    // Frees every cell of the pool at once: while it lives, freed cells are not listed one by one
    // for reuse (a full listing would grow that list to megabytes only to drop it), and when it
    // goes the slabs return to the cache for the next cells, this pool's own included. No cell of
    // the pool may outlive it.
    class Emptying {
    public:
        explicit Emptying(CellPool &pool) : pool_(pool) { pool_.emptying_ = true; }
        Emptying(const Emptying &) = delete;
        Emptying &operator=(const Emptying &) = delete;
        ~Emptying();

    private:
        CellPool &pool_;
    };

private:
    static constexpr size_t kSlabCells = 256;
    static std::unique_ptr<std::byte[]> takeSlab();
    // Hands the slabs to the cache of slabs (frees what exceeds its bound).
    void cacheSlabs();
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
    size_t usedInLast_ = kSlabCells;
    std::vector<void *> free_;
    bool emptying_ = false;
};

using CellPtr = std::unique_ptr<TableCell, CellPool::Release>;

class TableRow {
public:
    int size() const { return int(cells_.size()); }
    TableCell *at(int col) const { return cells_[size_t(col)].get(); }

private:
    friend class CellTable;
    std::vector<CellPtr> cells_;
};

} // namespace vorlyn
