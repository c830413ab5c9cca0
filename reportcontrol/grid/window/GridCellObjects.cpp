#include "reportcontrol/grid/window/GridCellObjects.h"

#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/model/ComboLists.h"
#include "reportcontrol/grid/paint/CCellImage.h"
#include "reportcontrol/grid/paint/cells/ChartCells.h"
#include "reportcontrol/grid/window/editors/CInComboBox.h"

namespace vorlyn {
namespace {

// Puts a loaded picture on the cell's merged area, replacing the one there.
bool putCellImage(CTableCtrl &grid, CTableCtrlPrivate &d, int row, int col, std::unique_ptr<CCellImage> image, int display)
{
    auto lock = grid.Lock();
    const TableCell *cell = d.table.cellAt(row, col);
    if (!cell)
        return false;
    const CellId id = d.table.masterOf(*cell)->id();
    d.graphics.removePicture(id);
    const TableCell *master = d.table.setCellImage(row, col, image->tag, image->bytes, display);
    image->setCell(id);
    image->display = display;
    image->version = d.table.cellImage(*master)->version;
    d.graphics.putPicture(std::move(image));
    d.repaintCell(master->row(), master->col());
    return true;
}

} // namespace

GridCellObjects CTableCtrl::cellObjects() { return GridCellObjects(*this); }

// Only the handle's const members can be called on what a const grid gives.
const GridCellObjects CTableCtrl::cellObjects() const { return GridCellObjects(const_cast<CTableCtrl &>(*this)); }

// --- Combo lists ----------------------------------------------------------------------------------

ComboData *GridCellObjects::AttachComboData(int row, int col, int columnCount, quint32 style, int hiddenColumn)
{
    auto lock = grid_.Lock();
    // An open combo box on the cell closes before its list is replaced.
    const TableCell *cell = grid_.d->table.cellAt(row, col);
    if (auto *box = dynamic_cast<CInComboBox *>(grid_.d->dropDown.data()); box && cell && box->Cell() == cell->id()) {
        box->hide();
        box->deleteLater();
        grid_.d->dropDown = nullptr;
    }
    return grid_.d->table.attachComboData(row, col, columnCount, style, hiddenColumn);
}

ComboData *GridCellObjects::FindComboData(int row, int col)
{
    auto lock = grid_.Lock();
    return grid_.d->table.findComboData(row, col);
}

QList<ComboData> GridCellObjects::ComboLists() const
{
    auto lock = grid_.Lock();
    return grid_.d->table.attachments().comboLists;
}

void GridCellObjects::ImportComboBoxData(CXmlDoc &doc)
{
    auto lock = grid_.Lock();
    importComboBoxData(grid_.d->table, doc);
}

const ComboData *GridCellObjects::FindComboDataByCell(CellId cell) const
{
    auto lock = grid_.Lock();
    const TableCell *record = grid_.d->table.cellById(cell);
    return record ? grid_.d->table.findComboData(record->m_nMasterRow, record->m_nMasterCol) : nullptr;
}

// --- Pictures and charts ----------------------------------------------------------------------------

void GridCellObjects::FreeCellCharts()
{
    auto lock = grid_.Lock();
    grid_.d->graphics.clearCharts();
    grid_.d->table.attachments().charts.clear();
}

void GridCellObjects::AddCellChart(std::unique_ptr<CellGraphic> chart)
{
    auto lock = grid_.Lock();
    grid_.d->graphics.putChart(std::move(chart));
}

void GridCellObjects::AddCellImage(std::unique_ptr<CellGraphic> image)
{
    auto lock = grid_.Lock();
    grid_.d->graphics.putPicture(std::move(image));
}

int GridCellObjects::CellChartCount() const
{
    auto lock = grid_.Lock();
    return grid_.d->graphics.chartCount() + int(grid_.d->table.attachments().charts.size());
}

bool GridCellObjects::InsertCellImageData(int row, int col, const QByteArray &tag, const QByteArray &bytes, int display)
{
    auto image = std::make_unique<CCellImage>();
    if (!grid_.IsValidCell(row, col) || !image->LoadFromMemory(bytes))
        return false;
    image->tag = tag.left(3);
    return putCellImage(grid_, *grid_.d, row, col, std::move(image), display);
}

bool GridCellObjects::InsertCellImage(int row, int col, const QString &fileName, int display)
{
    auto image = std::make_unique<CCellImage>();
    if (fileName.isEmpty() || !grid_.IsValidCell(row, col) || !image->LoadFromFile(fileName))
        return false;
    return putCellImage(grid_, *grid_.d, row, col, std::move(image), display);
}

void GridCellObjects::RemoveCellImage(int row, int col)
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.cellAt(row, col);
    if (!cell)
        return;
    const TableCell *master = grid_.d->table.masterOf(*cell);
    grid_.d->graphics.removePicture(master->id());
    grid_.d->table.removeCellImage(*master);
}

void GridCellObjects::ClearCellPicture(int row, int col)
{
    auto lock = grid_.Lock();
    TableCell *cell = grid_.d->table.cellAt(row, col);
    if (!cell)
        return;
    grid_.d->graphics.removePicture(cell->id());
    grid_.d->table.removeCellImage(*cell);
    cell->m_strText.clear();
    cell->m_nKind = CellKind::Text;
}

void GridCellObjects::RemoveAllCellImages()
{
    auto lock = grid_.Lock();
    grid_.d->graphics.clearPictures();
    grid_.d->table.attachments().images.clear();
}

bool GridCellObjects::InsertCellChart(int row, int col, int kind)
{
    auto lock = grid_.Lock();
    const TableCell *at = grid_.d->table.cellAt(row, col);
    if (!at)
        return false;
    TableCell *cell = grid_.d->table.masterOf(*at);
    QList<ChartDefinition> &charts = grid_.d->table.attachments().charts;
    const auto old = std::find_if(charts.begin(), charts.end(), [cell](const ChartDefinition &c) { return c.cell == cell->id(); });
    if (old != charts.end()) {
        // The replaced chart's data cells stop repainting this cell.
        for (const ChartPoint &point : std::as_const(old->points))
            if (const TableCell *data = grid_.d->table.cellById(point.dataCell))
                grid_.d->table.addCellLinkNode(data->row(), data->col(), cell->row(), cell->col(), false);
        charts.erase(old);
    }
    grid_.d->graphics.removeChart(cell->id());
    charts.append(ChartDefinition{cell->id(), kind, {}});
    cell->m_nKind = quint16(kind);
    cell->m_strText = QStringLiteral("Chart");
    grid_.d->repaintCell(cell->row(), cell->col());
    return true;
}

bool GridCellObjects::AddChartPoint(int chartRow, int chartCol, int dataRow, int dataCol, Colorref colour, const QString &label)
{
    auto lock = grid_.Lock();
    const TableCell *chartCell = grid_.d->table.cellAt(chartRow, chartCol);
    const TableCell *dataCell = grid_.d->table.cellAt(dataRow, dataCol);
    if (!chartCell || !dataCell)
        return false;
    const TableCell *master = grid_.d->table.masterOf(*chartCell);
    for (ChartDefinition &chart : grid_.d->table.attachments().charts) {
        if (chart.cell != master->id())
            continue;
        chart.points.append(ChartPoint{dataCell->id(), colour, ChartPointValue(grid_.d->table, dataCell->id()), label});
        grid_.d->table.addCellLinkNode(dataRow, dataCol, master->row(), master->col(), true);
        grid_.d->repaintCell(master->row(), master->col());
        return true;
    }
    return false;
}

bool GridCellObjects::EditChartPointLabel(int chartRow, int chartCol, int dataRow, int dataCol, const QString &label)
{
    auto lock = grid_.Lock();
    const TableCell *chartCell = grid_.d->table.cellAt(chartRow, chartCol);
    const TableCell *dataCell = grid_.d->table.cellAt(dataRow, dataCol);
    if (!chartCell || !dataCell)
        return false;
    const CellId id = grid_.d->table.masterOf(*chartCell)->id();
    for (ChartDefinition &chart : grid_.d->table.attachments().charts) {
        if (chart.cell != id)
            continue;
        for (ChartPoint &point : chart.points)
            if (point.dataCell == dataCell->id()) {
                point.label = label;
                return true;
            }
        return false;
    }
    return false;
}

// --- Push buttons read with a report ------------------------------------------------------------------

void GridCellObjects::AddPendingCellControl(int row, int col, int top, int left, int height, int width,
                                            const QString &caption, const QString &script)
{
    auto lock = grid_.Lock();
    grid_.d->table.addPendingCellControl(row, col, top, left, height, width, caption, script);
}

QList<PendingCellControl> GridCellObjects::PendingCellControls() const
{
    auto lock = grid_.Lock();
    return grid_.d->table.attachments().pendingControls;
}

void GridCellObjects::ClearPendingCellControls()
{
    auto lock = grid_.Lock();
    grid_.d->table.attachments().pendingControls.clear();
}

} // namespace vorlyn
