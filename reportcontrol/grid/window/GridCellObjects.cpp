/*
 * Implements the grid's cell-object handle, which keeps two stores in step: the table, holding
 * attachments by cell identity (combo lists, chart definitions, pending controls) and pictures and
 * links on cell records, and the grid's graphics cache of the chart and picture objects that get
 * drawn. Pictures and charts go on the master cell of a merged area, so any cell of the area
 * reaches the same object, and inserting them ends by repainting that master. Charts register
 * their chart cell as a dependant of every data cell they read and drop those links when replaced.
 * Combo lists and pending controls are read out as copies.
 */
#include "reportcontrol/grid/window/GridCellObjects.h"

#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/ComboLists.h"
#include "reportcontrol/grid/paint/CCellImage.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"
#include "reportcontrol/grid/paint/cells/CellGraphics.h"
#include "reportcontrol/grid/paint/cells/ChartCells.h"

namespace vorlyn {

GridCellObjects CTableCtrl::cellObjects() { return GridCellObjects(*this); }

// Only the handle's const members can be called on what a const grid gives.
const GridCellObjects CTableCtrl::cellObjects() const { return GridCellObjects(const_cast<CTableCtrl &>(*this)); }

bool GridCellObjects::putCellImage(int row, int col, std::unique_ptr<CCellImage> image, int display)
{
    const TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    // The picture belongs to the merged area's master, so the master's id is used for the cache
    // even when (row, col) is a covered cell; the area's cached picture is dropped before the new
    // one is stored.
    const CellId id = table_.masterOf(*cell)->id();
    grid_.Graphics().removePicture(id);
    // The table stores the tag, bytes and display kind and returns the master it put them on; that
    // record supplies the version copied onto the drawn object, so the cached picture carries the
    // stored one's version.
    const TableCell *master = table_.setCellImage(row, col, image->tag, image->bytes, display);
    image->setCell(id);
    image->display = display;
    image->version = table_.cellImage(*master)->version;
    grid_.Graphics().putPicture(std::move(image));
    // Repainting the master rather than (row, col) covers the whole merged area.
    repaintCell(master->row(), master->col());
    return true;
}

// --- Combo lists ----------------------------------------------------------------------------------

ComboData *GridCellObjects::AttachComboData(int row, int col, int columnCount, quint32 style, int hiddenColumn)
{
    // An open combo box on the cell closes before its list is replaced.
    if (const TableCell *cell = table_.cellAt(row, col))
        grid_.CloseComboOn(cell->id());
    return table_.attachComboData(row, col, columnCount, style, hiddenColumn);
}

ComboData *GridCellObjects::FindComboData(int row, int col)
{
    return table_.findComboData(row, col);
}

QList<ComboData> GridCellObjects::ComboLists() const
{
    // Returned by value, so the caller holds a copy that later attachments do not change.
    return table_.attachments().comboLists;
}

void GridCellObjects::ImportComboBoxData(CXmlDoc &doc)
{
    importComboBoxData(table_, doc);
}

const ComboData *GridCellObjects::FindComboDataByCell(CellId cell) const
{
    const TableCell *record = table_.cellById(cell);
    // The id is turned into the master's row and column, so a box opened on any covered cell finds
    // the area's single list; an id no longer in the table gives null.
    return record ? table_.findComboData(record->m_nMasterRow, record->m_nMasterCol) : nullptr;
}

// --- Pictures and charts ----------------------------------------------------------------------------

void GridCellObjects::FreeCellCharts()
{
    // Both the drawn chart objects and their definitions go, so no chart cell keeps a chart
    // afterwards.
    grid_.Graphics().clearCharts();
    table_.attachments().charts.clear();
}

void GridCellObjects::AddCellChart(std::unique_ptr<CellGraphic> chart)
{
    grid_.Graphics().putChart(std::move(chart));
}

void GridCellObjects::AddCellImage(std::unique_ptr<CellGraphic> image)
{
    grid_.Graphics().putPicture(std::move(image));
}

int GridCellObjects::CellChartCount() const
{
    // Counts both stores: 2 drawn charts and 3 definitions give 5.
    return grid_.Graphics().chartCount() + int(table_.attachments().charts.size());
}

bool GridCellObjects::InsertCellImageData(int row, int col, const QByteArray &tag, const QByteArray &bytes, int display)
{
    auto image = std::make_unique<CCellImage>();
    // The cell is checked before the bytes are decoded; bytes that are no picture leave the cell
    // untouched.
    if (!table_.isValidCell(row, col) || !image->LoadFromMemory(bytes))
        return false;
    // Only the first three bytes of the tag are kept: "jpeg" is stored as "jpe", "png" as given.
    image->tag = tag.left(3);
    return putCellImage(row, col, std::move(image), display);
}

bool GridCellObjects::InsertCellImage(int row, int col, const QString &fileName, int display)
{
    auto image = std::make_unique<CCellImage>();
    const QString name = fileName.trimmed();
    // The name is trimmed first, so " a.png " loads a.png; an empty or blank name fails before any
    // load is tried.
    if (name.isEmpty() || !table_.isValidCell(row, col) || !image->LoadFromFile(name))
        return false;
    return putCellImage(row, col, std::move(image), display);
}

void GridCellObjects::ClearCellPicture(int row, int col)
{
    TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return;
    grid_.Graphics().removePicture(cell->id());
    table_.removeCellImage(*cell);
    // Text and kind are reset after the picture is gone, leaving an empty text cell; nothing
    // repaints it here.
    cell->m_strText.clear();
    cell->m_nKind = CellKind::Text;
}

bool GridCellObjects::InsertCellChart(int row, int col, int kind)
{
    const TableCell *at = table_.cellAt(row, col);
    if (!at)
        return false;
    // The chart always sits on the master, so inserting on a covered cell replaces the area's
    // chart.
    TableCell *cell = table_.masterOf(*at);
    QList<ChartDefinition> &charts = table_.attachments().charts;
    const auto old = std::find_if(charts.begin(), charts.end(), [cell](const ChartDefinition &c) { return c.cell == cell->id(); });
    if (old != charts.end()) {
        // The replaced chart's data cells stop repainting this cell.
        for (const ChartPoint &point : std::as_const(old->points))
            if (const TableCell *data = table_.cellById(point.dataCell))
                table_.addCellLinkNode(data->row(), data->col(), cell->row(), cell->col(), false);
        charts.erase(old);
    }
    grid_.Graphics().removeChart(cell->id());
    // The new definition starts with no points; AddChartPoint fills it, so a chart must be
    // inserted before points can be added.
    charts.append(ChartDefinition{cell->id(), kind, {}});
    cell->m_nKind = quint16(kind);
    cell->m_strText = QStringLiteral("Chart");
    repaintCell(cell->row(), cell->col());
    return true;
}

bool GridCellObjects::AddChartPoint(int chartRow, int chartCol, int dataRow, int dataCol, Colorref colour, const QString &label)
{
    const TableCell *chartCell = table_.cellAt(chartRow, chartCol);
    const TableCell *dataCell = table_.cellAt(dataRow, dataCol);
    if (!chartCell || !dataCell)
        return false;
    const TableCell *master = table_.masterOf(*chartCell);
    for (ChartDefinition &chart : table_.attachments().charts) {
        if (chart.cell != master->id())
            continue;
        // The point records the data cell's current value from ChartPointValue with its id, colour
        // and label; an existing point on the same data cell is not looked for.
        chart.points.append(ChartPoint{dataCell->id(), colour, ChartPointValue(table_, dataCell->id()), label});
        // Makes the chart's master a dependant of the data cell, so edits to that cell reach the
        // chart; InsertCellChart undoes this by passing false.
        table_.addCellLinkNode(dataRow, dataCol, master->row(), master->col(), true);
        repaintCell(master->row(), master->col());
        return true;
    }
    // No chart definition for the master: false, and no link is made.
    return false;
}

bool GridCellObjects::EditChartPointLabel(int chartRow, int chartCol, int dataRow, int dataCol, const QString &label)
{
    const TableCell *chartCell = table_.cellAt(chartRow, chartCol);
    const TableCell *dataCell = table_.cellAt(dataRow, dataCol);
    if (!chartCell || !dataCell)
        return false;
    const CellId id = table_.masterOf(*chartCell)->id();
    for (ChartDefinition &chart : table_.attachments().charts) {
        if (chart.cell != id)
            continue;
        for (ChartPoint &point : chart.points)
            if (point.dataCell == dataCell->id()) {
                point.label = label;
                return true;
            }
        // The search ends at the first chart of the master, whether a point matched or not.
        return false;
    }
    return false;
}

// --- Push buttons read with a report ------------------------------------------------------------------

QList<PendingCellControl> GridCellObjects::PendingCellControls() const
{
    // Returned by value: a copy of the pending list.
    return table_.attachments().pendingControls;
}

// --- Ledger cells -----------------------------------------------------------------------------------

bool GridCellObjects::setKind(int row, int col, quint16 kind)
{
    TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    cell->m_nKind = kind;
    repaintCell(row, col);
    return true;
}

bool GridCellObjects::SetCellFinancialHead(int row, int col) { return setKind(row, col, CellKind::LedgerHeader); }
bool GridCellObjects::SetCellFinancialDetail(int row, int col) { return setKind(row, col, CellKind::LedgerDigits); }
bool GridCellObjects::SetCellFinancialMoneyUp(int row, int col) { return setKind(row, col, CellKind::CapitalAmount); }

bool GridCellObjects::DelCellFinancial(int row, int col)
{
    TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    // A kind counts as ledger when its family is the ledger family: 201 becomes Text, 401 stays.
    if (&familyOf(cell->m_nKind) == &ledgerCells())
        cell->m_nKind = CellKind::Text;
    // The kind change stands even when false is returned for a cell out of view.
    if (!grid_.IsCellInView(row, col))
        return false;
    grid_.RedrawCell(row, col);
    return true;
}

// --- Charts by cell names -------------------------------------------------------------------------

bool GridCellObjects::AddLinkChartCell(const QString &chartCell, const QString &dataCell, const QString &label)
{
    int chartRow, chartCol, dataRow, dataCol;
    // Both names are parsed against the table and must give a cell before any chart is searched.
    if (!names::parseTableCell(table_, chartCell, chartRow, chartCol)
        || !names::parseTableCell(table_, dataCell, dataRow, dataCol))
        return false;
    return AddChartPoint(chartRow, chartCol, dataRow, dataCol, NextChartColour(), label);
}

bool GridCellObjects::EditLinkChartCellLable(const QString &chartCell, const QString &dataCell, const QString &label)
{
    int chartRow, chartCol, dataRow, dataCol;
    if (!names::parseTableCell(table_, chartCell, chartRow, chartCol)
        || !names::parseTableCell(table_, dataCell, dataRow, dataCol))
        return false;
    return EditChartPointLabel(chartRow, chartCol, dataRow, dataCol, label);
}

// --- Hyperlinks -----------------------------------------------------------------------------------

CLinkCell *GridCellObjects::linkAt(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell ? cell->m_pLink.get() : nullptr;
}

bool GridCellObjects::SetCellURL(int row, int col, const QString &url, const QString &tip)
{
    TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    const QString lower = url.toLower();
    // Only the comparison ignores case; the stored address keeps the caller's case.
    if (lower.isEmpty() || lower == u"http://") {
        cell->m_pLink.reset();
        return true;
    }
    if (!cell->m_pLink)
        cell->m_pLink = std::make_shared<CLinkCell>();
    cell->m_pLink->m_strURL = url;
    cell->m_pLink->m_strTip = tip;
    return true;
}

QString GridCellObjects::GetCellURL(int row, int col) const
{
    const CLinkCell *link = linkAt(row, col);
    return link ? link->m_strURL : QString();
}

bool GridCellObjects::SetCellURLScript(int row, int col, const QString &script)
{
    // Needs a link made by SetCellURL first; a cell without one stays without.
    CLinkCell *link = linkAt(row, col);
    if (!link)
        return false;
    link->m_strScript = script;
    return true;
}

QString GridCellObjects::GetCellURLScript(int row, int col) const
{
    const CLinkCell *link = linkAt(row, col);
    return link ? link->m_strScript : QString();
}

bool GridCellObjects::SetCellURLWindow(int row, int col, int openType, int openStyle, int top, int left, int height,
                                       int width)
{
    CLinkCell *link = linkAt(row, col);
    // All checks precede the writes, so a refused call leaves the old window settings.
    if (!link || top < 0 || left < 0 || height < 1 || width < 1)
        return false;
    link->m_nOpenIEType = quint16(openType);
    link->m_nOpenIEStyle = quint16(openStyle);
    link->m_nIETop = quint16(top);
    link->m_nIELeft = quint16(left);
    link->m_nIEHeight = quint16(height);
    link->m_nIEWidth = quint16(width);
    return true;
}

} // namespace vorlyn
