/*
 * Exposes formula, link-node and script operations on a grid's CellTable, mostly by forwarding
 * each call to the table. Setting a formula or a link node marks the document as modified before
 * the table is asked, so the flag is raised even when the call fails. Scripts are stored straight
 * on the TableCell.
 */
#include "reportcontrol/grid/window/GridFormulas.h"

#include "reportcontrol/grid/model/CellTable.h"

namespace vorlyn {

GridFormulas CTableCtrl::formulas() { return GridFormulas(*this); }

// Only the handle's const members can be called on what a const grid gives.
const GridFormulas CTableCtrl::formulas() const { return GridFormulas(const_cast<CTableCtrl &>(*this)); }

double GridFormulas::CalcFormula(const QString &formula) { return table_.calcFormula(formula); }

bool GridFormulas::SetCellFormula(int row, int col, const QString &formula)
{
    modified();
    // The position is validated before setCellFormula is reached; modified() has already run by
    // then.
    return table_.isValidCell(row, col) && table_.setCellFormula(row, col, formula);
}

QString GridFormulas::GetCellFormula(int row, int col) const { return table_.cellFormula(row, col); }

bool GridFormulas::AddCellLinkNode(int row, int col, int linkedRow, int linkedCol, bool add)
{
    modified();
    return table_.addCellLinkNode(row, col, linkedRow, linkedCol, add);
}

QString GridFormulas::GetLinkNodeText(int row, int col) const { return table_.linkNodeText(row, col); }
QString GridFormulas::CellTextAt(int row, int col) const { return table_.cellText(row, col); }
void GridFormulas::RecalcDependents(int row, int col) { table_.recalcDependents(row, col); }

QString GridFormulas::GetCellScript(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell ? cell->m_strScript : QString();
}

bool GridFormulas::SetCellScript(int row, int col, const QString &script)
{
    TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    // The script is stored without marking the document modified, repainting or recalculating.
    cell->m_strScript = script;
    return true;
}

bool GridFormulas::SetCellText(int row, int col, const QString &text) { return table_.setCellText(row, col, text); }

bool GridFormulas::RunStartScript() const { return table_.runStartScript(); }
void GridFormulas::SetRunStartScript(bool on) { table_.setRunStartScript(on); }
QString GridFormulas::DefaultLibFileName() const { return table_.defaultLibFileName(); }
void GridFormulas::SetDefaultLibFileName(const QString &name) { table_.setDefaultLibFileName(name); }

} // namespace vorlyn
