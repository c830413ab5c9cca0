/*
 * Keeps the table's cells and sizes. A SizeList holds row heights or column widths and rebuilds a
 * prefix-sum array only when a lookup finds it stale. Cells come from a pool, and each gets a
 * slot-and-generation identity so that a CellId of a freed cell reads null. buildColumns and
 * buildRows lay out the grid: buildRows makes each row colCount() cells wide, so a column count
 * set first shapes the rows, and column widths set aside while there are no rows are made by the
 * next buildRows.
 */
#include "reportcontrol/grid/model/CellTable_p.h"

#include "reportcontrol/grid/model/CellNames.h"

#include <algorithm>
#include <climits>

namespace vorlyn {

// A negative n gives an empty list; otherwise the first entry takes `first` (the ruler size) and
// the rest take `rest`, so assign(3, 20, 15) gives 20, 15, 15. Sums are only marked stale here and
// are rebuilt at the next lookup.
void SizeList::assign(int n, quint32 first, quint32 rest)
{
    sizes_.assign(size_t(std::max(n, 0)), rest);
    if (!sizes_.empty())
        sizes_[0] = first;
    dirty_ = true;
}

// prefix_ gets count() + 1 entries: entry i is the sum of the sizes before i, and the last entry
// is the total. Sizes 20, 15, 15 give 0, 20, 35, 50. The sum is 64-bit, so many 32-bit sizes
// cannot overflow it.
void SizeList::rebuild() const
{
    prefix_.resize(sizes_.size() + 1);
    qint64 sum = 0;
    for (size_t i = 0; i < sizes_.size(); ++i) {
        prefix_[i] = sum;
        sum += sizes_[i];
    }
    prefix_[sizes_.size()] = sum;
    dirty_ = false;
}

qint64 SizeList::before(int i) const
{
    if (dirty_)
        rebuild();
    // The index is clamped to 0..count(): before(count()) is the total and a negative index gives
    // 0. With the sums above, before(2) is 35.
    return prefix_[size_t(std::clamp(i, 0, count()))];
}

int SizeList::atOffset(int from, qint64 offset) const
{
    // An empty list answers 0 before any sums are read.
    if (count() == 0)
        return 0;
    if (dirty_)
        rebuild();
    from = std::clamp(from, 0, count());
    const qint64 target = prefix_[size_t(from)] + offset;
    // The first prefix entry at or after `from` that reaches the target. With sums 0, 20, 35, 50,
    // from 0 and offset 30, the target 30 first meets 35 at index 2, so the answer is 2; an offset
    // of 60 runs to the end and is capped at the last index, 2.
    const auto it = std::lower_bound(prefix_.begin() + from, prefix_.end(), target);
    return std::min(int(it - prefix_.begin()), count() - 1);
}

CellTable::CellTable() : d(std::make_unique<CellTablePrivate>()) {}

CellTable::~CellTable()
{
    // The rows and their cells are freed while the private data, and the cell pool in it, still
    // exist.
    clear();
}

TableMutex &CellTable::mutex() const { return d->mutex; }
TablePropertyRecord &CellTable::header() { return d->header; }
const TablePropertyRecord &CellTable::header() const { return d->header; }
int CellTable::rowLimit() const { return d->rowLimit; }
void CellTable::setRowLimit(int rows) { d->rowLimit = std::clamp(rows, 1, kMaxCount); }
int CellTable::rowCount() const { return d->rows; }
int CellTable::colCount() const { return d->cols; }
int CellTable::fixedRowCount() const { return d->fixedRows; }
int CellTable::fixedColCount() const { return d->fixedCols; }
void CellTable::setFixedRowCount(int n) { d->fixedRows = std::max(n, 0); }
void CellTable::setFixedColCount(int n) { d->fixedCols = std::max(n, 0); }
int CellTable::notScrollRows() const { return d->notScrollRows; }
int CellTable::notScrollCols() const { return d->notScrollCols; }

void CellTable::setNotScrollCount(int rows, int cols)
{
    // Stored as given, without the clamping the fixed counts get.
    d->notScrollRows = rows;
    d->notScrollCols = cols;
}

int CellTable::defaultRowHeight() const { return d->defRowHeight; }
int CellTable::defaultColWidth() const { return d->defColWidth; }
int CellTable::rulerHeight() const { return d->rulerHeight; }
int CellTable::rulerWidth() const { return d->rulerWidth; }

void CellTable::setRulerSize(int width, int height)
{
    d->rulerWidth = width;
    d->rulerHeight = height;
}

bool CellTable::isValidCell(int row, int col) const
{
    return row >= 0 && row < d->rows && col >= 0 && col < d->cols;
}

TableCell *CellTable::cellAt(int row, int col) const
{
    // The bounds written out rather than asked of isValidCell: every cell read goes through here.
    if (row < 0 || row >= d->rows || col < 0 || col >= d->cols)
        return nullptr;
    const TableRow &r = d->rowList[size_t(row)];
    // A row holding fewer cells than colCount() answers null for the missing columns instead of
    // reading past its end.
    return col < r.size() ? r.at(col) : nullptr;
}

TableCell *CellTable::cellById(CellId id) const
{
    if (id.isNull() || id.slot >= d->identities.size())
        return nullptr;
    const CellTablePrivate::Slot &slot = d->identities[id.slot];
    // A freed slot holds no cell, and a reused slot has a newer generation, so an id kept from an
    // earlier cell answers null in both cases.
    return slot.generation == id.generation ? slot.cell : nullptr;
}

TableCell *CellTable::masterOf(const TableCell &cell) const
{
    // The master fields are 16-bit; when they point outside the table, the cell answers as its own
    // master.
    TableCell *master = cellAt(cell.m_nMasterRow, cell.m_nMasterCol);
    return master ? master : const_cast<TableCell *>(&cell);
}

CellPtr CellTable::createPlainCell(int row, int col)
{
    auto cell = createCell(row, col);
    // Only the right and bottom borders are overridden, with width 1 and black, whatever line the
    // header sets.
    cell->m_nRightLineWidth = cell->m_nBottomLineWidth = 1;
    cell->m_crRightLine = cell->m_crBottomLine = kBlack;
    return cell;
}

CellPtr CellTable::createCell(int row, int col)
{
    CellPtr cell(d->cellPool.make(), CellPool::Release{&d->cellPool});
    cell->m_nRightLineWidth = d->header.m_nLineWidth;
    cell->m_nBottomLineWidth = d->header.m_nLineWidth;
    cell->m_crRightLine = d->header.m_crLine;
    cell->m_crBottomLine = d->header.m_crLine;
    // The master is the cell's own position, so a new cell starts unmerged.
    cell->m_nMasterRow = quint16(row);
    cell->m_nMasterCol = quint16(col);
    cell->m_nRow = row;
    cell->m_nCol = col;

    // The most recently freed slot is reused before the identity list grows. Raising its
    // generation makes ids issued for the slot's earlier cell read null.
    quint32 slot;
    if (!d->freeSlots.empty()) {
        slot = d->freeSlots.back();
        d->freeSlots.pop_back();
    } else {
        slot = quint32(d->identities.size());
        d->identities.add();
    }
    CellTablePrivate::Slot &entry = d->identities[slot];
    entry.cell = cell.get();
    if (++entry.generation == 0) // a wrapped generation would make the identity null
        entry.generation = 1;
    cell->m_id = {slot, entry.generation};
    return cell;
}

void CellTable::freeCell(CellPtr cell)
{
    if (!cell)
        return;
    const CellId id = cell->m_id;
    // The slot is released only while it still points at this cell, so freeing a cell never clears
    // another cell's identity. The record itself leaves with the by-value CellPtr at the end of
    // the call.
    if (id.slot < d->identities.size() && d->identities[id.slot].cell == cell.get()) {
        d->identities[id.slot].cell = nullptr;
        d->freeSlots.push_back(id.slot);
    }
}

void CellTable::freeAllRows()
{
    // Every cell of the table lives in a row: the pool is emptied whole rather than cell by cell.
    CellPool::Emptying emptying(d->cellPool);
    for (TableRow &row : d->rowList)
        for (auto &cell : row.cells_)
            freeCell(std::move(cell));
    // rowList is emptied, but the row count is left alone: buildRows sets it again and clear()
    // zeroes it.
    d->rowList.clear();
}

void CellTable::buildRows(int n)
{
    // Every existing row is freed, even when n equals the current count. Rows beyond rowLimit()
    // are never built.
    n = std::clamp(n, 0, d->rowLimit);
    freeAllRows();
    d->rowList.resize(size_t(n));
    d->rows = n;
    for (int r = 0; r < n; ++r) {
        auto &cells = d->rowList[size_t(r)].cells_;
        cells.reserve(size_t(d->cols));
        for (int c = 0; c < d->cols; ++c)
            cells.push_back(createCell(r, c));
    }
    // Row 0 takes the ruler height and the rest take the default; a negative size becomes 0. With
    // a ruler of 20 and a default of 15, buildRows(3) gives 20, 15, 15.
    d->rowHeights.assign(n, quint32(std::max(d->rulerHeight, 0)), quint32(std::max(d->defRowHeight, 0)));
    // Columns built while the table had no rows have no widths yet.
    if (n > 0 && d->colWidths.count() != d->cols)
        d->colWidths.assign(d->cols, quint32(std::max(d->rulerWidth, 0)), quint32(std::max(d->defColWidth, 0)));
}

void CellTable::buildColumns(int n)
{
    n = std::clamp(n, 0, kMaxCount);
    for (int r = 0; r < d->rows; ++r) {
        auto &cells = d->rowList[size_t(r)].cells_;
        // A narrowed row loses cells from its right end; a widened row gets new cells at their own
        // positions.
        while (int(cells.size()) > n) {
            freeCell(std::move(cells.back()));
            cells.pop_back();
        }
        while (int(cells.size()) < n)
            cells.push_back(createCell(r, int(cells.size())));
    }
    d->cols = n;
    // With no rows only the count changes, and the widths wait for buildRows.
    if (d->rows < 1)
        return;
    // Every width is reset, including those of kept columns.
    d->colWidths.assign(n, quint32(std::max(d->rulerWidth, 0)), quint32(std::max(d->defColWidth, 0)));
    // Each cell's master fields are pointed back at the cell itself, which undoes every merged
    // area.
    for (int r = 0; r < d->rows; ++r) {
        for (int c = 0; c < n; ++c) {
            TableCell *cell = d->rowList[size_t(r)].at(c);
            cell->m_nMasterRow = quint16(r);
            cell->m_nMasterCol = quint16(c);
            cell->m_nRow = r;
            cell->m_nCol = c;
        }
    }
}

void CellTable::clear()
{
    d->rowHeights.clear();
    d->colWidths.clear();
    d->colHeaders.clear();
    freeAllRows();
    d->groupTotals.clear();
    d->groupSpans.clear();
    d->attachments.clear();
    d->pageSetup.notPrinted.clear();
    d->pageSetup.pageBreaks.clear();
    // No live count may outlast the rows it counts.
    d->rows = 0;
    d->cols = 0;
}

int CellTable::rowHeight(int row) const
{
    // Stored sizes are unsigned; they are capped at INT_MAX so a large one cannot read back
    // negative.
    return row >= 0 && row < d->rowHeights.count() ? int(std::min<quint32>(d->rowHeights.at(row), INT_MAX)) : -1;
}

int CellTable::colWidth(int col) const
{
    return col >= 0 && col < d->colWidths.count() ? int(std::min<quint32>(d->colWidths.at(col), INT_MAX)) : -1;
}

bool CellTable::setRowHeight(int row, int height)
{
    // The bound is the size list, which buildRows and buildColumns keep as long as the rows and
    // columns.
    if (row < 0 || row >= d->rowHeights.count() || height < 0)
        return false;
    d->rowHeights.set(row, quint32(height));
    return true;
}

bool CellTable::setColWidth(int col, int width)
{
    if (col < 0 || col >= d->colWidths.count() || width < 0)
        return false;
    d->colWidths.set(col, quint32(width));
    return true;
}

// rowTop(rowCount()) equals totalHeight(); an index beyond the count is clamped to it.
qint64 CellTable::rowTop(int row) const { return d->rowHeights.before(row); }
qint64 CellTable::colLeft(int col) const { return d->colWidths.before(col); }
qint64 CellTable::totalHeight() const { return d->rowHeights.before(d->rowHeights.count()); }
qint64 CellTable::totalWidth() const { return d->colWidths.before(d->colWidths.count()); }
int CellTable::rowAtOffset(int from, qint64 offset) const { return d->rowHeights.atOffset(from, offset); }
int CellTable::colAtOffset(int from, qint64 offset) const { return d->colWidths.atOffset(from, offset); }

QString CellTable::columnHeader(int col) const
{
    // The header list can be shorter than the column count until resetColumnHeaders runs, so an
    // index outside it answers empty.
    return col >= 0 && col < d->colHeaders.size() ? d->colHeaders[col] : QString();
}

void CellTable::setColumnHeader(int col, const QString &text)
{
    if (col >= 0 && col < d->colHeaders.size())
        d->colHeaders[col] = text;
}

void CellTable::resetColumnHeaders()
{
    d->colHeaders.clear();
    d->colHeaders.reserve(d->cols);
    for (int c = 0; c < d->cols; ++c)
        d->colHeaders.append(names::columnToLetters(c));
}

QString CellTable::tableScript() const { return d->tableScript; }
void CellTable::setTableScript(const QString &script) { d->tableScript = script; }
QString CellTable::connectionString() const { return d->connectionString; }
QString CellTable::sourceName() const { return d->sourceName; }

void CellTable::setDataSource(const QString &connection, const QString &source)
{
    d->connectionString = connection;
    d->sourceName = source;
}

bool CellTable::databaseActive() const { return d->databaseActive; }
void CellTable::setDatabaseActive(bool active) { d->databaseActive = active; }
bool CellTable::runStartScript() const { return d->runStartScript; }
void CellTable::setRunStartScript(bool on) { d->runStartScript = on; }
QString CellTable::defaultLibFileName() const { return d->defaultLibFileName; }
void CellTable::setDefaultLibFileName(const QString &name) { d->defaultLibFileName = name; }

RecordRange &CellTable::recordRange() { return d->recordRange; }
const RecordRange &CellTable::recordRange() const { return d->recordRange; }
QList<AliasEntry> &CellTable::aliases() { return d->aliases; }
const QList<AliasEntry> &CellTable::aliases() const { return d->aliases; }
QList<FieldNameEntry> &CellTable::fieldNames() { return d->fieldNames; }
const QList<FieldNameEntry> &CellTable::fieldNames() const { return d->fieldNames; }

QHash<QString, QString> &CellTable::groupTotals() { return d->groupTotals; }
QList<GroupSpan> &CellTable::groupSpans() { return d->groupSpans; }
const QList<GroupSpan> &CellTable::groupSpans() const { return d->groupSpans; }
// True when either the group band or the multi-row band is set.
bool CellTable::hasFillBand() const { return d->attachments.group || d->attachments.multiRows; }

bool CellTable::isRecordCell(int row, int col) const
{
    return d->recordRange.contains(row, col);
}

QString CellTable::fieldNameOfColumn(int col) const
{
    // A linear scan in which the first entry for the column wins.
    for (const FieldNameEntry &field : d->fieldNames)
        if (field.column == col)
            return field.name;
    return {};
}

QString CellTable::aliasOfCell(int row, int col, QString *description) const
{
    const TableCell *cell = cellAt(row, col);
    if (!cell)
        return {};
    for (const AliasEntry &alias : d->aliases) {
        // Matched by the cell's identity, not its position, so an alias stays with its cell when
        // rows or columns move. The description is written only on a match.
        if (alias.cell == cell->id()) {
            if (description)
                *description = alias.description;
            return alias.name;
        }
    }
    return {};
}

} // namespace vorlyn
