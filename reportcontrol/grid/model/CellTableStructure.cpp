// The shape of a table: merged areas, inserted and deleted rows and columns with everything that
// counts by position kept right, border patterns and the merging of equal texts.
#include "reportcontrol/grid/model/CellTable_p.h"

#include "reportcontrol/grid/model/CellNames.h"

#include <QSet>

#include <algorithm>

namespace vorlyn {
namespace {

// A merged area, given by its master cell and its extents. Spans count the rows and columns beyond
// the master, so spans of 0 and 0 mean a single cell.
struct Area {
    int row = 0;
    int col = 0;
    int spanRows = 0;
    int spanCols = 0;
};

// Deduplicates by master position, so each area is recorded once however many of its cells a scan
// meets.
void addArea(std::vector<Area> &areas, const TableCell &cell)
{
    const Area area{cell.m_nMasterRow, cell.m_nMasterCol, cell.m_nSpanRows, cell.m_nSpanCols};
    for (const Area &a : areas)
        if (a.row == area.row && a.col == area.col)
            return;
    areas.push_back(area);
}

} // namespace

// Stamps every cell of the (spanRows+1) by (spanCols+1) rectangle with the master position and
// spans; only the master is left uncovered. Positions outside the table are skipped, and
// writeArea(r, c, 0, 0) turns a cell back into a plain one.
void CellTable::writeArea(int masterRow, int masterCol, int spanRows, int spanCols)
{
    for (int r = masterRow; r <= masterRow + spanRows; ++r)
        for (int c = masterCol; c <= masterCol + spanCols; ++c)
            if (TableCell *cell = cellAt(r, c)) {
                cell->m_nMasterRow = quint16(masterRow);
                cell->m_nMasterCol = quint16(masterCol);
                cell->m_nSpanRows = quint16(spanRows);
                cell->m_nSpanCols = quint16(spanCols);
                cell->m_bCovered = (r != masterRow || c != masterCol) ? 1 : 0;
            }
}

// Each cell owns only its right and bottom lines, so these six fields make up its whole border.
void CellTable::copyBorders(TableCell &to, const TableCell &from) const
{
    to.m_bRightLine = from.m_bRightLine;
    to.m_bBottomLine = from.m_bBottomLine;
    to.m_nRightLineWidth = from.m_nRightLineWidth;
    to.m_nBottomLineWidth = from.m_nBottomLineWidth;
    to.m_crRightLine = from.m_crRightLine;
    to.m_crBottomLine = from.m_crBottomLine;
}

// The font record is copied into a new one, so the two cells never share it.
void CellTable::copyFormat(TableCell &to, const TableCell &from) const
{
    // Text, script and field stay behind: a new row or column starts empty.
    to.m_nKind = from.m_nKind;
    to.m_nFormatParam = from.m_nFormatParam;
    to.m_crBack = from.m_crBack;
    copyBorders(to, from);
    to.m_pLogFont = from.m_pLogFont ? std::make_unique<CellFontRecord>(*from.m_pLogFont) : nullptr;
    to.m_crText = from.m_crText;
    to.m_nAlign = from.m_nAlign;
    to.m_bFixed = from.m_bFixed;
    to.m_strFormat = from.m_strFormat;
}

// Both corners must lie in the table and be in order. Merging (2,2)..(3,4) writes an area with
// master (2,2), one extra row and two extra columns: six cells in all.
bool CellTable::mergeCells(int r1, int c1, int r2, int c2)
{
    if (r2 < r1 || c2 < c1 || !isValidCell(r1, c1) || !isValidCell(r2, c2))
        return false;
    // An area the rectangle overlaps is split first, so that no cell outside the rectangle is left
    // pointing at a master that no longer heads it.
    std::vector<Area> overlapped;
    // Areas are collected first and split afterwards, because splitting during the scan would
    // change what later cells report.
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (const TableCell *cell = cellAt(r, c); cell->inMergedArea())
                addArea(overlapped, *cell);
    for (const Area &a : overlapped)
        unMergedCell(a.row, a.col);
    writeArea(r1, c1, r2 - r1, c2 - c1);
    if (d->observer)
        d->observer->areaChanged(r1, c1, r2, c2);
    return true;
}

// Every cell of the area is reset to be its own master with no span.
bool CellTable::unMergedCell(int row, int col)
{
    const TableCell *cell = cellAt(row, col);
    if (!cell || !cell->inMergedArea())
        return false;
    // The area is taken from its master, also when the cell named is a covered one.
    const Area area{cell->m_nMasterRow, cell->m_nMasterCol, cell->m_nSpanRows, cell->m_nSpanCols};
    for (int r = area.row; r <= area.row + area.spanRows; ++r)
        for (int c = area.col; c <= area.col + area.spanCols; ++c)
            writeArea(r, c, 0, 0);
    return true;
}

// Inserts count rows at index row, then mends the areas that straddle the gap. Example: an area
// headed at (3,2) covers rows 3..5 and a row is opened at 4. Cell (4,2) is covered with master row
// 3, so the area is collected. After the move its lower rows are 5..6, still pointing at 3, and
// writeArea widens it to rows 3..6 so the new row 4 is covered too.
void CellTable::openRows(int row, int count)
{
    // Areas that reach from above into the row that moves down grow by the new rows.
    std::vector<Area> crossing;
    if (row < d->rows)
        for (int c = 0; c < d->cols; ++c)
            if (const TableCell *cell = d->at(row, c); cell->m_bCovered && cell->m_nMasterRow < row)
                addArea(crossing, *cell);

    // A negative default height is stored as 0.
    d->rowHeights.insert(row, quint32(std::max(d->defRowHeight, 0)), count);
    // The rows from `row` on move down, leaving empty rows behind them: a record row appended above
    // the footer allocates nothing but its cells.
    std::vector<TableRow> &rows = d->rowList;
    rows.resize(rows.size() + size_t(count));
    // Shifts the owned rows down by count. The moved-from slots at row..row+count-1 are refilled
    // with fresh cells just below.
    std::move_backward(rows.begin() + row, rows.end() - count, rows.end());
    d->rows += count;
    for (int r = row; r < row + count; ++r) {
        auto &cells = rows[size_t(r)].cells_;
        cells.clear();
        cells.reserve(size_t(d->cols));
        for (int c = 0; c < d->cols; ++c)
            cells.push_back(createPlainCell(r, c));
    }
    // Rows below the gap take their new index. Masters at or below the gap shift with them and
    // masters above it stay, which is why straddling areas are rewritten afterwards.
    for (int r = row + count; r < d->rows; ++r)
        for (int c = 0; c < d->cols; ++c) {
            TableCell *cell = d->at(r, c);
            cell->m_nRow = r;
            if (!cell->inMergedArea())
                cell->m_nMasterRow = quint16(r);
            else if (cell->m_nMasterRow >= row)
                cell->m_nMasterRow = quint16(cell->m_nMasterRow + count);
        }
    for (const Area &a : crossing)
        writeArea(a.row, a.col, a.spanRows + count, a.spanCols);
}

// Only an existing row from 1 on can be pushed down, so this never appends; it also fails at the
// row limit. A table without columns gets one first, so the new row has a cell.
int CellTable::insertRow(int row)
{
    // Row 0 is the ruler: a row before it would take its place.
    if (row < 1 || row >= d->rows || d->rows >= d->rowLimit)
        return -1;
    if (d->cols == 0)
        buildColumns(1);

    openRows(row);

    // The new row takes the formats of the row below it.
    setRowHeight(row, rowHeight(row + 1));
    // After openRows the old row sits at row + 1, so "below" is the row that was pushed down. New
    // cells that are already covered belong to a widened area and are skipped.
    for (int c = 0; c < d->cols;) {
        TableCell &added = *cellAt(row, c);
        const TableCell &above = *cellAt(row - 1, c);
        const TableCell &below = *cellAt(row + 1, c);
        if (added.m_bCovered) {
            ++c;
            continue;
        }
        const int span = below.m_nSpanCols;
        // Example: above and below both head areas with two extra columns at c. The new row gets
        // its own area (row, c, 0, 2), the borders of its two covered cells come from below, and c
        // jumps by 3. A new cell next to any other kind of merge keeps the plain format.
        if (!above.m_bCovered && !below.m_bCovered && above.m_nSpanRows == 0 && below.m_nSpanRows == 0 && span > 0
            && above.m_nSpanCols == span && c + span < d->cols) {
            // Between two rows that head merges of the same width, the merge goes on.
            writeArea(row, c, 0, span);
            for (int k = 1; k <= span; ++k)
                copyBorders(*cellAt(row, c + k), *cellAt(row + 1, c + k));
            c += span + 1;
            continue;
        }
        if (!above.inMergedArea() && !below.inMergedArea())
            copyFormat(added, below);
        ++c;
    }
    // Positions have moved, so formula bindings are rebuilt after the record range is adjusted and
    // before the observer hears of the row.
    adjustRangeForRowInsert(row);
    rebuildFormulaLinks();
    if (d->observer)
        d->observer->rowInserted(row);
    return row;
}

// Adds a row after the last one without copying formats, adjusting the record range or rebuilding
// formula links; row 0 gets the ruler height. The width list is rebuilt whenever its count differs
// from the column count.
void CellTable::appendRow()
{
    if (d->rows >= d->rowLimit)
        return;
    const int row = d->rows;
    d->rowHeights.insert(row, quint32(std::max(row == 0 ? d->rulerHeight : d->defRowHeight, 0)));
    d->rowList.emplace_back();
    ++d->rows;
    auto &cells = d->rowList.back().cells_;
    for (int c = 0; c < d->cols; ++c)
        cells.push_back(createPlainCell(row, c));
    if (d->colWidths.count() != d->cols)
        d->colWidths.assign(d->cols, quint32(std::max(d->rulerWidth, 0)), quint32(std::max(d->defColWidth, 0)));
    if (d->observer)
        d->observer->shapeChanged();
}

// row may equal the row count, which appends. Unlike insertRow, no formats are copied and formula
// links are not rebuilt. The range is adjusted once per new row at the same index: range 3..7 with
// three rows inserted at 2 becomes 6..10.
int CellTable::insertRows(int row, int count)
{
    if (row < 1 || row > d->rows || count < 1 || count > d->rowLimit - d->rows)
        return -1;
    if (d->cols == 0)
        buildColumns(1);
    openRows(row, count);
    for (int i = 0; i < count; ++i)
        adjustRangeForRowInsert(row);
    if (d->observer)
        d->observer->rowsInserted(row, count);
    return row;
}

// Adds a row directly below the last record row and grows the range by it. Fails when no range is
// set, when the last record row is the ruler or lies outside the table, or at the row limit.
bool CellTable::appendRecordRow()
{
    RecordRange &range = d->recordRange;
    const int last = range.lastRow;
    // The ruler row is no record row to take formats from.
    if (!recordRangeSet() || last < 1 || last >= d->rows || d->rows >= d->rowLimit)
        return false;
    const int row = last + 1;
    openRows(row);
    setRowHeight(row, rowHeight(last));
    // Formulas travel before formats. A formula that reads only cells of the last row is rewritten
    // to read the same columns of the new row. Each column range that ended at the old cell is
    // moved to end at the new one, and the reading cell is added to the new cell's link list so
    // the total keeps following.
    for (int c = 0; c < d->cols; ++c) {
        const TableCell &source = *d->at(last, c);
        // A cell with neither a formula nor cells reading it (most record fields) carries nothing on.
        if (source.m_aFormula.isEmpty() && source.m_aLinkNodes.isEmpty())
            continue;
        TableCell &added = *d->at(row, c);
        if (isSingleRowFormula(&source))
            rebaseRowFormula(added, source);
        extendColumnRanges(added, source, true);
    }
    // The new record row takes the formats of the last one.
    for (int c = 0; c < d->cols;) {
        TableCell &added = *d->at(row, c);
        const TableCell &source = *d->at(last, c);
        if (added.m_bCovered || source.m_bCovered || source.m_nSpanRows > 0) {
            ++c;
            continue;
        }
        copyFormat(added, source);
        const int span = source.m_nSpanCols;
        if (span > 0 && c + span < d->cols) {
            writeArea(row, c, 0, span);
            for (int k = 1; k <= span; ++k)
                copyBorders(*d->at(row, c + k), *d->at(last, c + k));
        }
        c += span + 1;
    }
    ++range.lastRow;
    if (d->observer)
        d->observer->rowInserted(row);
    return true;
}

// When the last record row goes, column ranges ending at it are first moved to the row above and
// their formulas recomputed, since registerLinks is false.
bool CellTable::deleteRow(int row)
{
    if (row < 1 || row >= d->rows)
        return false;
    // A total over the field column that ended at the last record row ends one row higher.
    if (row == d->recordRange.lastRow)
        for (int c = 0; c < d->cols; ++c)
            extendColumnRanges(*cellAt(row - 1, c), *cellAt(row, c), false);
    return deleteRows(row, 1);
}

bool CellTable::deleteRows(int row, int count)
{
    // count rows from row on must all exist, and row 0 cannot be deleted. last is the final
    // deleted index.
    if (row < 1 || count < 1 || count > d->rows - row)
        return false;
    const int last = row + count - 1;
    std::vector<Area> areas;
    for (int r = row; r <= last; ++r)
        for (int c = 0; c < d->cols; ++c)
            if (const TableCell *cell = cellAt(r, c); cell->inMergedArea())
                addArea(areas, *cell);
    // An area headed from the deleted rows and reaching below them is headed by its first row below
    // them, which takes the text.
    for (const Area &a : areas)
        if (a.row >= row && a.row + a.spanRows > last)
            cellAt(last + 1, a.col)->m_strText = cellAt(a.row, a.col)->m_strText;

    // Dependants are collected and formula operands rebound while the doomed cells still exist,
    // because both steps need their positions.
    const QList<CellId> dependants = releaseCells(true, row, last);
    for (int r = row; r <= last; ++r)
        for (auto &cell : d->rowList[size_t(r)].cells_)
            freeCell(std::move(cell));
    d->rowList.erase(d->rowList.begin() + row, d->rowList.begin() + last + 1);
    d->rowHeights.erase(row, count);
    d->rows -= count;
    // Only the deleted rows inside the fixed block reduce it: with 3 fixed rows, deleting 4 rows
    // from row 2 removes 1 fixed row.
    if (row < d->fixedRows)
        d->fixedRows -= std::min(count, d->fixedRows - row);
    // Masters below the deleted block move up by count; masters above it stay.
    for (int r = row; r < d->rows; ++r)
        for (int c = 0; c < d->cols; ++c) {
            TableCell *cell = cellAt(r, c);
            cell->m_nRow = r;
            if (!cell->inMergedArea())
                cell->m_nMasterRow = quint16(r);
            else if (cell->m_nMasterRow > last)
                cell->m_nMasterRow = quint16(cell->m_nMasterRow - count);
        }
    for (const Area &a : areas) {
        // What is left of the area: its rows above the deleted ones and those below them.
        const int kept = a.spanRows + 1 - (std::min(a.row + a.spanRows, last) - std::max(a.row, row) + 1);
        if (kept > 0)
            writeArea(a.row < row ? a.row : row, a.col, kept - 1, a.spanCols);
    }

    // Each deleted row was removed at the same index, so the range is adjusted once per row,
    // always at row.
    for (int i = 0; i < count; ++i)
        adjustRangeForRowDelete(row);
    // Recalculation waits until the shape is final, so dependants read the new positions.
    afterRelease(dependants);
    if (d->observer)
        d->observer->rowsDeleted(row, count);
    return true;
}

// A column past the end of the list changes nothing. The new header gets the default letters for
// col.
void CellTable::insertColumnHeader(int col)
{
    QStringList &headers = d->colHeaders;
    if (col > headers.size())
        return;
    headers.insert(col, names::columnToLetters(col));
    // Default names follow their columns; custom names keep their text.
    for (int i = col + 1; i < headers.size(); ++i)
        if (headers[i] == names::columnToLetters(i - 1))
            headers[i] = names::columnToLetters(i);
}

// An index past the list is ignored. Default names of the columns to the right are renamed one
// index down.
void CellTable::removeColumnHeader(int col)
{
    QStringList &headers = d->colHeaders;
    if (col >= headers.size())
        return;
    headers.removeAt(col);
    for (int i = col; i < headers.size(); ++i)
        if (headers[i] == names::columnToLetters(i + 1))
            headers[i] = names::columnToLetters(i);
}

// Column 0 and appending are refused, and the count is capped at kMaxCount. Areas whose master
// lies left of col and that cover col are collected now, to be widened by one once the cells have
// moved.
int CellTable::insertCol(int col)
{
    // Column 0 is the ruler.
    if (col < 1 || col >= d->cols || d->cols >= kMaxCount)
        return -1;
    std::vector<Area> crossing;
    for (int r = 0; r < d->rows; ++r)
        if (const TableCell *cell = cellAt(r, col); cell->m_bCovered && cell->m_nMasterCol < col)
            addArea(crossing, *cell);

    ++d->cols;
    // The width list grows only when it already reaches col.
    if (col <= d->colWidths.count())
        d->colWidths.insert(col, quint32(std::max(d->defColWidth, 0)));
    insertColumnHeader(col);
    // A plain cell is inserted in each row. Cells to its right take their new column, and masters
    // at or right of col shift with them.
    for (int r = 0; r < d->rows; ++r) {
        auto &cells = d->rowList[size_t(r)].cells_;
        cells.insert(cells.begin() + col, createPlainCell(r, col));
        for (int c = col + 1; c < d->cols; ++c) {
            TableCell *cell = cells[size_t(c)].get();
            cell->m_nCol = c;
            if (!cell->inMergedArea())
                cell->m_nMasterCol = quint16(c);
            else if (cell->m_nMasterCol >= col)
                ++cell->m_nMasterCol;
        }
    }
    for (const Area &a : crossing)
        writeArea(a.row, a.col, a.spanRows, a.spanCols + 1);

    // The new column's format: a covered cell keeps the left cell's borders. A cell just after the
    // end of an area takes the right cell's format. Between two plain cells it takes the right
    // cell's format but the left cell's line widths and colours.
    for (int r = 0; r < d->rows; ++r) {
        TableCell &added = *cellAt(r, col);
        const TableCell &left = *cellAt(r, col - 1);
        const TableCell *right = cellAt(r, col + 1);
        if (added.m_bCovered) {
            copyBorders(added, left);
        } else if (right && left.m_bCovered && !right->m_bCovered) {
            copyFormat(added, *right);
        } else if (right && !left.inMergedArea() && !right->inMergedArea()) {
            copyFormat(added, *right);
            added.m_nRightLineWidth = left.m_nRightLineWidth;
            added.m_nBottomLineWidth = left.m_nBottomLineWidth;
            added.m_crRightLine = left.m_crRightLine;
            added.m_crBottomLine = left.m_crBottomLine;
        }
    }
    // Field columns and the record range shift first, then formula bindings are rebuilt for the
    // moved positions.
    adjustFieldsForColInsert(col);
    rebuildFormulaLinks();
    if (d->observer)
        d->observer->shapeChanged();
    return col;
}

// Column 0 gets the ruler width. The width list grows only when rows exist and it was in step with
// the old column count; the header list grows only when it was in step.
void CellTable::appendCol()
{
    if (d->cols >= kMaxCount)
        return;
    const int col = d->cols++;
    for (int r = 0; r < d->rows; ++r)
        d->rowList[size_t(r)].cells_.push_back(createPlainCell(r, col));
    if (d->rows > 0 && d->colWidths.count() == col)
        d->colWidths.insert(col, quint32(std::max(col == 0 ? d->rulerWidth : d->defColWidth, 0)));
    if (d->colHeaders.size() == col)
        d->colHeaders.append(names::columnToLetters(col));
    if (d->observer)
        d->observer->shapeChanged();
}

// Column 0 cannot be deleted. Areas with a cell in the column are collected before anything moves.
bool CellTable::deleteCol(int col)
{
    if (col < 1 || col >= d->cols)
        return false;
    std::vector<Area> areas;
    for (int r = 0; r < d->rows; ++r)
        if (const TableCell *cell = cellAt(r, col); cell->inMergedArea())
            addArea(areas, *cell);
    // An area headed from the deleted column is headed by the cell to its right, with its text.
    for (const Area &a : areas)
        if (a.col == col && a.spanCols > 0)
            cellAt(a.row, col + 1)->m_strText = cellAt(a.row, col)->m_strText;

    // As with rows, dependants and operands are settled while the column's cells still exist.
    const QList<CellId> dependants = releaseCells(false, col, col);
    for (int r = 0; r < d->rows; ++r) {
        auto &cells = d->rowList[size_t(r)].cells_;
        freeCell(std::move(cells[size_t(col)]));
        cells.erase(cells.begin() + col);
    }
    if (col < d->colWidths.count())
        d->colWidths.erase(col);
    --d->cols;
    removeColumnHeader(col);
    for (int r = 0; r < d->rows; ++r)
        for (int c = col; c < d->cols; ++c) {
            TableCell *cell = cellAt(r, c);
            cell->m_nCol = c;
            if (!cell->inMergedArea())
                cell->m_nMasterCol = quint16(c);
            else if (cell->m_nMasterCol > col)
                --cell->m_nMasterCol;
        }
    // Areas one column wide vanish with the column, and wider ones lose a column. An area headed
    // at col is rewritten at the same index, where the cell that held col + 1, with the moved
    // text, now sits.
    for (const Area &a : areas)
        if (a.spanCols > 0)
            writeArea(a.row, a.col, a.spanRows, a.spanCols - 1);

    adjustFieldsForColDelete(col);
    afterRelease(dependants);
    if (d->observer)
        d->observer->colDeleted(col);
    return true;
}

// rows chooses whether first..last are row or column indices. Returns, each once, the cells
// outside the doomed band that appear in a doomed cell's link list, so they can be recalculated
// after the deletion.
QList<CellId> CellTable::releaseCells(bool rows, int first, int last)
{
    const auto indexOf = [rows](const TableCell &cell) { return rows ? cell.row() : cell.col(); };
    const auto doomed = [&](const TableCell &cell) { return first <= indexOf(cell) && indexOf(cell) <= last; };
    QList<CellId> dependants;
    QSet<CellId> seen;
    const int count = rows ? d->cols : d->rows;
    for (int index = first; index <= last; ++index)
        for (int i = 0; i < count; ++i) {
            const TableCell *cell = rows ? cellAt(index, i) : cellAt(i, index);
            for (CellId id : cell->m_aLinkNodes)
                if (const TableCell *dependant = cellById(id); dependant && !doomed(*dependant) && !seen.contains(id)) {
                    seen.insert(id);
                    dependants.append(id);
                }
        }

    // An operand bound to a doomed cell moves to the next kept cell of its range toward the range's
    // other end; a single reference, or a range with nothing left, reads "#REF!" (which counts 0).
    for (TableRow &row : d->rowList)
        for (auto &owned : row.cells_) {
            TableCell &cell = *owned;
            if (cell.m_aFormula.isEmpty() || doomed(cell))
                continue;
            auto &tokens = cell.m_aFormula;
            // Example: rows 8..10 are deleted. In a range from row 3 to row 10 of one column, the
            // end is doomed and the start kept, so next is 7, which is not above 3, and the end
            // rebinds to row 7. With rows 3..5 deleted instead, the start rebinds to row 6. A
            // range whose other end is doomed or lies the wrong way, and a single reference, read
            // #REF!.
            for (qsizetype k = 0; k < tokens.size(); ++k) {
                const TableCell *bound = cellById(tokens[k].cell);
                if (!bound || !doomed(*bound))
                    continue;
                // isStart means this operand opens a range. Otherwise the operand before it may
                // open a range that this one closes.
                const bool isStart = tokens[k].op == ':' && k + 1 < tokens.size();
                const TableCell *partner = nullptr;
                if (isStart)
                    partner = cellById(tokens[k + 1].cell);
                else if (k > 0 && tokens[k - 1].op == ':')
                    partner = cellById(tokens[k - 1].cell);
                const TableCell *replacement = nullptr;
                if (partner && !doomed(*partner)) {
                    // Only a range in order has cells left between the deleted end and the other.
                    const int to = indexOf(*partner);
                    const int next = isStart ? last + 1 : first - 1;
                    if (isStart ? next <= to : next >= to)
                        replacement = rows ? cellAt(next, bound->col()) : cellAt(bound->row(), next);
                }
                if (replacement) {
                    tokens[k].cell = replacement->id();
                } else {
                    // The binding is cleared, so the operand no longer names any cell.
                    tokens[k].cell = CellId{};
                    tokens[k].text = QStringLiteral("#REF!");
                }
            }
        }

    // A name of a deleted cell goes with it.
    d->aliases.removeIf([&](const AliasEntry &alias) {
        const TableCell *cell = cellById(alias.cell);
        return !cell || doomed(*cell);
    });
    return dependants;
}

// Order matters: attachments of freed cells go first, then every link list forgets freed ids, and
// only then are the collected dependants recomputed along with what depends on them.
void CellTable::afterRelease(const QList<CellId> &dependants)
{
    d->dropFreedCells(*this);
    for (TableRow &row : d->rowList)
        for (auto &cell : row.cells_)
            if (!cell->m_aLinkNodes.isEmpty())
                cell->m_aLinkNodes.removeIf([this](CellId id) { return !cellById(id); });
    for (CellId id : dependants)
        if (const TableCell *cell = cellById(id))
            recalcWithDependents(cell->m_nMasterRow, cell->m_nMasterCol);
}

// Each cell draws only its right and bottom lines. A range's top edge is therefore the bottom line
// of the row above, and its left edge is the right line of the column to its left. These edges are
// drawn only when that row or column is not index 0.
bool CellTable::setRangeBorder(int r1, int c1, int r2, int c2, int kind)
{
    if (!isValidCell(r1, c1) || !isValidCell(r2, c2) || kind < 1 || kind > 8)
        return false;
    const bool above = r1 >= 2;
    const bool left = c1 >= 2;
    // A width of 0 leaves the stored width as it is.
    const auto bottom = [](TableCell &cell, int shown, int width) {
        cell.m_bBottomLine = quint8(shown);
        if (width > 0)
            cell.m_nBottomLineWidth = quint16(width);
    };
    const auto right = [](TableCell &cell, int shown, int width) {
        cell.m_bRightLine = quint8(shown);
        if (width > 0)
            cell.m_nRightLineWidth = quint16(width);
    };
    // Lines over each cell's whole merged area, for the single-edge patterns.
    const auto overArea = [this](int row, int col, bool bottomEdge) {
        const TableCell *cell = cellAt(row, col);
        if (!cell)
            return;
        for (int r = cell->m_nMasterRow; r <= cell->areaLastRow(); ++r)
            for (int c = cell->m_nMasterCol; c <= cell->areaLastCol(); ++c)
                if (TableCell *part = cellAt(r, c)) {
                    if (bottomEdge) {
                        part->m_bBottomLine = 1;
                        part->m_nBottomLineWidth = 1;
                    } else {
                        part->m_bRightLine = 1;
                        part->m_nRightLineWidth = 1;
                    }
                }
    };
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // Kind 1 clears every line and kind 2 draws every line at width 1, inside and on the
        // edges. Kind 3 draws only the outer frame, clearing inner lines and keeping widths. Kind
        // 4 draws the outer bottom and right lines at width 2 and leaves inner lines untouched.
        const int width = kind == 2 ? 1 : kind == 4 ? 2 : 0;
        const int edge = kind == 1 ? 0 : 1;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                TableCell &cell = *cellAt(r, c);
                if (kind == 1 || kind == 2) {
                    bottom(cell, edge, width);
                    right(cell, edge, width);
                } else if (kind == 3) {
                    bottom(cell, r == r2, 0);
                    right(cell, c == c2, 0);
                } else {
                    if (r == r2)
                        bottom(cell, 1, 2);
                    if (c == c2)
                        right(cell, 1, 2);
                }
            }
        // The top and left edges take the same shown flag and width as the pattern.
        if (above)
            for (int c = c1; c <= c2; ++c)
                bottom(*cellAt(r1 - 1, c), edge, width);
        if (left)
            for (int r = r1; r <= r2; ++r)
                right(*cellAt(r, c1 - 1), edge, width);
        break;
    }
    // Kinds 5 to 8 draw only the top, bottom, left or right edge, across merged areas.
    case 5:
        if (above)
            for (int c = c1; c <= c2; ++c)
                overArea(r1 - 1, c, true);
        break;
    case 6:
        for (int c = c1; c <= c2; ++c)
            overArea(r2, c, true);
        break;
    case 7:
        if (left)
            for (int r = r1; r <= r2; ++r)
                overArea(r, c1 - 1, false);
        break;
    case 8:
        for (int r = r1; r <= r2; ++r)
            overArea(r, c2, false);
        break;
    }
    return true;
}

// Merges each run of equal, non-empty texts in column col, from fromRow to endRow, into one area
// as wide as the run's first cell spans. Rows 2..6 reading A, A, B, B, B give two merges, 2..3 and
// 4..6, and return 2. A single row or an empty run is never merged, and the scan stops at the
// first position outside the table.
int CellTable::autoMerge(int fromRow, int endRow, int col)
{
    int merged = 0;
    int runStart = fromRow;
    QString runText;
    const auto closeRun = [&](int lastRow) {
        if (lastRow > runStart && !runText.isEmpty()) {
            const TableCell *first = cellAt(runStart, col);
            if (mergeCells(runStart, col, lastRow, col + (first ? first->m_nSpanCols : 0)))
                ++merged;
        }
    };
    for (int r = fromRow; r <= endRow; ++r) {
        const TableCell *cell = cellAt(r, col);
        if (!cell)
            break;
        if (cell->m_strText != runText) {
            closeRun(r - 1);
            runStart = r;
            runText = cell->m_strText;
        }
    }
    // The run still open at the end is merged as well.
    closeRun(std::min(endRow, d->rows - 1));
    return merged;
}

} // namespace vorlyn
