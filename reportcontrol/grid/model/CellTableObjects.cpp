// What hangs on a table's cells (pictures, charts, combo lists, pending buttons, fill bands), how
// the table goes on paper, and the reset for a new document.
#include "reportcontrol/grid/model/CellTable_p.h"

#include "reportcontrol/grid/model/ComboLists.h"
#include "reportcontrol/xml/CXmlDoc.h"

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

#include <algorithm>
#include <climits>

namespace vorlyn {
namespace {

// A combo list shows at most five columns; a stored count far beyond that is damage, and would
// make every row a large block of empty texts.
constexpr int kMaxComboColumns = 256;

} // namespace

// Both overloads return the table's own attachment lists by reference. Pointers handed out by
// cellImage, attachComboData and findComboData point into these lists and stay good only until the
// list they sit in changes.
CellAttachments &CellTable::attachments() { return d->attachments; }
const CellAttachments &CellTable::attachments() const { return d->attachments; }
PageSetup &CellTable::pageSetup() { return d->pageSetup; }
const PageSetup &CellTable::pageSetup() const { return d->pageSetup; }

// Puts the header back to the current row and column counts, drops the data source, marks the
// database inactive and resets the page layout. The cells themselves are left alone.
void CellTable::resetProperties()
{
    d->header.reset(d->rows, d->cols);
    setDataSource(QString(), QString());
    d->databaseActive = false;
    d->pageSetup.resetLayout();
}

// Field names and aliases are emptied before the cells are cleared, and the record range is
// zeroed. The requested counts are clamped to 0..kMaxCount before rows and columns are built, and
// the fixed counts and column headers are set only once the grid exists.
void CellTable::reset(int rows, int cols, int fixedRows, int fixedCols)
{
    d->fieldNames.clear();
    d->aliases.clear();
    clear();
    RecordRange &range = d->recordRange;
    range.firstRow = range.firstCol = range.lastRow = range.lastCol = 0;
    range.currentRow = 0;
    d->tableScript.clear();
    resetProperties();
    buildRows(std::clamp(rows, 0, kMaxCount));
    buildColumns(std::clamp(cols, 0, kMaxCount));
    setFixedRowCount(fixedRows);
    setFixedColCount(fixedCols);
    resetColumnHeaders();
}

// Works on the master of a merged area, so an image put on any covered cell lands on its head. The
// cell's old image is removed first, so this path leaves at most one image per cell. The tag keeps
// its first three bytes, and each call takes a new number from the table's image counter.
TableCell *CellTable::setCellImage(int row, int col, const QByteArray &tag, const QByteArray &bytes, int display)
{
    TableCell *cell = cellAt(row, col);
    if (!cell)
        return nullptr;
    cell = masterOf(*cell);
    removeCellImage(*cell);
    // A picture the platform cannot show keeps its bytes: saving the report again loses nothing.
    d->attachments.images.append({cell->id(), tag.left(3), bytes, display, ++d->imageVersions});
    cell->m_nKind = quint16(display);
    cell->m_strText = QStringLiteral("Image");
    return cell;
}

const CellImageData *CellTable::cellImage(const TableCell &cell) const
{
    for (const CellImageData &image : d->attachments.images)
        if (image.cell == cell.id())
            return &image;
    return nullptr;
}

void CellTable::removeCellImage(const TableCell &cell)
{
    d->attachments.images.removeIf([id = cell.id()](const CellImageData &image) { return image.cell == id; });
}

// Any list already on the cell is dropped, so each call starts with no rows. The returned pointer
// is the element just appended.
ComboData *CellTable::attachComboData(int row, int col, int columnCount, quint32 style, int hiddenColumn)
{
    const TableCell *cell = cellAt(row, col);
    if (!cell)
        return nullptr;
    QList<ComboData> &lists = d->attachments.comboLists;
    lists.removeIf([cell](const ComboData &list) { return list.cell == cell->id(); });
    lists.append(ComboData{cell->id(), columnCount, hiddenColumn, style, {}});
    return &lists.back();
}

ComboData *CellTable::findComboData(int row, int col)
{
    const TableCell *cell = cellAt(row, col);
    if (!cell)
        return nullptr;
    for (ComboData &list : d->attachments.comboLists)
        if (list.cell == cell->id())
            return &list;
    return nullptr;
}

// The rectangle is built as left, top, width, height from the arguments; a position outside the
// table adds nothing.
void CellTable::addPendingCellControl(int row, int col, int top, int left, int height, int width,
                                      const QString &caption, const QString &script)
{
    if (const TableCell *cell = cellAt(row, col))
        d->attachments.pendingControls.append({cell->id(), QRect(left, top, width, height), caption, script});
}

// Runs after cells are freed: every image, chart, chart point, combo list, pending control, page
// break and unprinted mark whose cell id no longer resolves is removed.
void CellTablePrivate::dropFreedCells(const CellTable &table)
{
    const auto freed = [&table](CellId id) { return !table.cellById(id); };
    attachments.images.removeIf([&](const CellImageData &image) { return freed(image.cell); });
    attachments.charts.removeIf([&](const ChartDefinition &chart) { return freed(chart.cell); });
    // A point goes with its data cell.
    for (ChartDefinition &chart : attachments.charts)
        chart.points.removeIf([&](const ChartPoint &point) { return freed(point.dataCell); });
    attachments.comboLists.removeIf([&](const ComboData &list) { return freed(list.cell); });
    attachments.pendingControls.removeIf([&](const PendingCellControl &c) { return freed(c.cell); });
    pageSetup.notPrinted.removeIf(freed);
    pageSetup.pageBreaks.removeIf(freed);
}

// Walks the CELL elements at the current level, entering each and leaving it again so the outer
// search goes on with the next sibling. Element names are compared upper-cased, and texts are
// decoded from GBK.
void importComboBoxData(CellTable &table, CXmlDoc &doc)
{
    while (doc.FindElement()) {
        if (doc.GetElementName().toUpper() != "CELL")
            continue;
        // Each CELL starts without a list: what follows an alias that names no cell changes no
        // other cell's list.
        ComboData *list = nullptr;
        doc.EnterElement();
        while (doc.FindElement()) {
            const QByteArray name = doc.GetElementName().toUpper();
            const QString text = text::fromGbk(doc.GetElementText());
            if (name == "CELLALIAS") {
                if (text.isEmpty())
                    continue;
                // A list starts with one column, the framed style and no hidden column (-1) until
                // COLCOUNT and HIDECOL change it. An alias that names no cell leaves the list as
                // it was.
                if (const TableCell *cell = table.aliasCell(text))
                    list = table.attachComboData(cell->m_nMasterRow, cell->m_nMasterCol, 1, ComboData::kFramedStyle, -1);
            } else if (name == "COLCOUNT") {
                // Numbers are read by their leading digits: "2 列" is 2 columns.
                if (list && !text.isEmpty())
                    list->columnCount = int(std::clamp<qint64>(text::leadingInteger(doc.GetElementText()), 0, kMaxComboColumns));
            } else if (name == "HIDECOL") {
                // A hidden column is only clamped to the int range, so negative values are kept.
                if (list && !text.isEmpty())
                    list->hiddenColumn = int(std::clamp<qint64>(text::leadingInteger(doc.GetElementText()), INT_MIN, INT_MAX));
            } else if (name == "ROW" && list) {
                // The row holds exactly columnCount texts. With 2 columns and three child
                // elements, only the first two are read; with one child, the second text stays
                // empty.
                QStringList row(list->columnCount);
                doc.EnterElement();
                for (int column = 0; column < list->columnCount && doc.FindElement(); ++column)
                    row[column] = text::fromGbk(doc.GetElementText());
                doc.LeaveElement();
                list->rows.append(row);
            }
        }
        doc.LeaveElement();
    }
}

} // namespace vorlyn
