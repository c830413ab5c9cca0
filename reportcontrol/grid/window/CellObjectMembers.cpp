/*
 * Forwards the control members on ledger kinds, charts, pictures and hyperlinks to the grid.
 * Ledger and hyperlink members work on the table's cell record directly while holding the grid's
 * lock. Chart and picture members check the cell, then go through the grid's cell-object handle.
 * Chart members first turn each "A1" name into a row and column with the grid's name lookup, so a
 * bad name fails before any chart is searched.
 */
#include "reportcontrol/grid/window/CellObjectMembers.h"

#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridCellObjects.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"
#include "reportcontrol/grid/paint/cells/ChartCells.h"

namespace vorlyn::members {
namespace {

bool setKind(CTableCtrl &grid, int row, int col, quint16 kind)
{
    // The lock is held until return, so the cell pointer taken from the table is read and written
    // under it.
    auto lock = grid.Lock();
    TableCell *cell = grid.table().cellAt(row, col);
    if (!cell)
        return false;
    cell->m_nKind = kind;
    // A cell out of view still keeps its new kind and the answer stays true; it is only not
    // painted now.
    if (grid.IsCellInView(row, col))
        grid.RedrawCell(row, col);
    return true;
}

// The link of a cell in the table, null when it has none.
CLinkCell *linkAt(const CTableCtrl &grid, int row, int col)
{
    const TableCell *cell = grid.table().cellAt(row, col);
    return cell ? cell->m_pLink.get() : nullptr;
}

} // namespace

bool SetCellFinancialHead(CTableCtrl &grid, int row, int col) { return setKind(grid, row, col, CellKind::LedgerHeader); }
bool SetCellFinancialDetail(CTableCtrl &grid, int row, int col) { return setKind(grid, row, col, CellKind::LedgerDigits); }
bool SetCellFinancialMoneyUp(CTableCtrl &grid, int row, int col)
{
    return setKind(grid, row, col, CellKind::CapitalAmount);
}

bool DelCellFinancial(CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    TableCell *cell = grid.table().cellAt(row, col);
    if (!cell)
        return false;
    // Comparing family objects by address tells a ledger kind from any other: a kind of 202 maps
    // to the ledger family and becomes Text, while a chart kind of 301 is left alone.
    if (&familyOf(cell->m_nKind) == &ledgerCells())
        cell->m_nKind = CellKind::Text;
    // The kind has already changed by this point, so false for a cell out of view does not mean
    // nothing happened.
    if (!grid.IsCellInView(row, col))
        return false;
    grid.RedrawCell(row, col);
    return true;
}

void InsertCellChart(CTableCtrl &grid, int row, int col, int kind)
{
    if (grid.IsValidCell(row, col))
        grid.cellObjects().InsertCellChart(row, col, kind);
}

bool AddLinkChartCell(CTableCtrl &grid, const QString &chartCell, const QString &dataCell, const QString &label)
{
    int chartRow, chartCol, dataRow, dataCol;
    // Both names must resolve before the chart is touched; a chart name that gives no cell fails
    // even when the data name is good.
    if (!grid.names().CellOfName(chartCell, chartRow, chartCol) || !grid.names().CellOfName(dataCell, dataRow, dataCol))
        return false;
    // Each call takes the next colour, so adding the same data cell twice gives two points in two
    // colours.
    return grid.cellObjects().AddChartPoint(chartRow, chartCol, dataRow, dataCol, NextChartColour(), label);
}

bool EditLinkChartCellLable(CTableCtrl &grid, const QString &chartCell, const QString &dataCell, const QString &label)
{
    int chartRow, chartCol, dataRow, dataCol;
    if (!grid.names().CellOfName(chartCell, chartRow, chartCol) || !grid.names().CellOfName(dataCell, dataRow, dataCol))
        return false;
    return grid.cellObjects().EditChartPointLabel(chartRow, chartCol, dataRow, dataCol, label);
}

void InsertCellImage(CTableCtrl &grid, int row, int col, const QString &imageName, int display)
{
    if (grid.IsValidCell(row, col))
        grid.cellObjects().InsertCellImage(row, col, imageName.trimmed(), display);
}

bool SetCellURL(CTableCtrl &grid, int row, int col, const QString &url, const QString &tip)
{
    auto lock = grid.Lock();
    TableCell *cell = grid.table().cellAt(row, col);
    if (!cell)
        return false;
    const QString lower = url.toLower();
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

QString GetCellURL(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const CLinkCell *link = linkAt(grid, row, col);
    return link ? link->m_strURL : QString();
}

bool SetCellURLScript(CTableCtrl &grid, int row, int col, const QString &script, int)
{
    auto lock = grid.Lock();
    // A script cannot create a link: SetCellURL has to have made the link first, or this answers
    // false.
    CLinkCell *link = linkAt(grid, row, col);
    if (!link)
        return false;
    link->m_strScript = script;
    return true;
}

QString GetCellURLScript(const CTableCtrl &grid, int row, int col)
{
    auto lock = grid.Lock();
    const CLinkCell *link = linkAt(grid, row, col);
    return link ? link->m_strScript : QString();
}

bool SetCellURLWindow(CTableCtrl &grid, int row, int col, int openType, int openStyle, int top, int left, int height,
                      int width)
{
    auto lock = grid.Lock();
    CLinkCell *link = linkAt(grid, row, col);
    // All checks come before any field is written, so a refused call leaves the earlier window
    // settings whole.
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

} // namespace vorlyn::members
