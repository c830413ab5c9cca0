// The members of _DVorlyn over the cells that bring more than text: ledger cells, charts, pictures
// and hyperlinks. The grid carries them out (CellObjectMembers).
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/grid/CellObjectMembers.h"

namespace vorlyn {

// --- Ledger cells ---------------------------------------------------------------------------------

void CVorlynCtrl::SetCellFinancialHead(qint16 row, qint16 col) { members::SetCellFinancialHead(m_grid, row, col); }
void CVorlynCtrl::SetCellFinancialDetail(qint16 row, qint16 col) { members::SetCellFinancialDetail(m_grid, row, col); }
void CVorlynCtrl::SetCellFinancialMoneyUp(qint16 row, qint16 col) { members::SetCellFinancialMoneyUp(m_grid, row, col); }
void CVorlynCtrl::DelCellFinancial(qint16 nRow, qint16 nCol) { members::DelCellFinancial(m_grid, nRow, nCol); }

// --- Charts -----------------------------------------------------------------------------------------

void CVorlynCtrl::InsertCellChart(qint16 nRow, qint16 nCol, qint16 nChartType)
{
    members::InsertCellChart(m_grid, nRow, nCol, nChartType);
}

bool CVorlynCtrl::AddLinkChartCell(const QString &sChartCell, const QString &sLinkChartCell, const QString &sDisplayLable)
{
    return members::AddLinkChartCell(m_grid, sChartCell, sLinkChartCell, sDisplayLable);
}

bool CVorlynCtrl::EditLinkChartCellLable(const QString &sChartCell, const QString &sLinkChartCell,
                                         const QString &sDisplayLable)
{
    return members::EditLinkChartCellLable(m_grid, sChartCell, sLinkChartCell, sDisplayLable);
}

// --- Pictures -------------------------------------------------------------------------------------

void CVorlynCtrl::InsertCellImage(qint16 nRow, qint16 nCol, const QString &ImageName, qint16 nDisplayType)
{
    members::InsertCellImage(m_grid, nRow, nCol, ImageName, nDisplayType);
}

// --- Hyperlinks -----------------------------------------------------------------------------------

bool CVorlynCtrl::SetCellURL(qint16 row, qint16 col, const QString &strURL, const QString &strTip)
{
    return members::SetCellURL(m_grid, row, col, strURL, strTip);
}

QString CVorlynCtrl::GetCellURL(qint16 row, qint16 col) { return members::GetCellURL(m_grid, row, col); }

bool CVorlynCtrl::SetCellURLScript(qint16 row, qint16 col, const QString &strScript, qint16 nScriptType)
{
    return members::SetCellURLScript(m_grid, row, col, strScript, nScriptType);
}

QString CVorlynCtrl::GetCellURLScript(qint16 row, qint16 col) { return members::GetCellURLScript(m_grid, row, col); }

bool CVorlynCtrl::SetCellURLWindow(qint16 row, qint16 col, qint16 nOpenIEType, qint16 nOpenIEStyle, qint16 nIETop,
                                   qint16 nIELeft, qint16 nIEHeight, qint16 nIEWidth)
{
    return members::SetCellURLWindow(m_grid, row, col, nOpenIEType, nOpenIEStyle, nIETop, nIELeft, nIEHeight, nIEWidth);
}

} // namespace vorlyn
