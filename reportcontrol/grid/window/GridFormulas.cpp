#include "reportcontrol/grid/window/GridFormulas.h"

#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/paint/cells/ChartCells.h"

namespace vorlyn {

void CTableCtrlPrivate::cellRecalculated(int row, int col)
{
    repaintCell(row, col);
}

void CTableCtrlPrivate::cellChanged(int row, int col)
{
    repaintCell(row, col);
}

void CTableCtrlPrivate::repaintCell(int row, int col)
{
    // On a filling worker, for every cell it writes, the repaint is only requested: the window's
    // thread paints what is in view when it gets to it.
    if (!onGuiThread())
        return refreshLater(RefreshPaint, row);
    if (!hasWindow() || !q->IsCellInView(row, col))
        return;
    q->RedrawCell(row, col);
}

void CTableCtrlPrivate::chartCellChanged(int row, int col)
{
    const TableCell *cell = table.cellAt(row, col);
    if (!cell)
        return;
    // The points take their data cells' values (the ones a saved report keeps).
    RefreshPointValues(table, cell->id());
    graphics.updatePointValue(cell->id(), row, col);
    repaintCell(row, col);
}

GridFormulas CTableCtrl::formulas() { return GridFormulas(*this); }

// Only the handle's const members can be called on what a const grid gives.
const GridFormulas CTableCtrl::formulas() const { return GridFormulas(const_cast<CTableCtrl &>(*this)); }

double GridFormulas::CalcFormula(const QString &formula)
{
    auto lock = grid_.Lock();
    return grid_.d->table.calcFormula(formula);
}

bool GridFormulas::SetCellFormula(int row, int col, const QString &formula)
{
    auto lock = grid_.Lock();
    return grid_.d->table.setCellFormula(row, col, formula);
}

QString GridFormulas::GetCellFormula(int row, int col) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.cellFormula(row, col);
}

bool GridFormulas::AddCellLinkNode(int row, int col, int linkedRow, int linkedCol, bool add)
{
    auto lock = grid_.Lock();
    return grid_.d->table.addCellLinkNode(row, col, linkedRow, linkedCol, add);
}

QString GridFormulas::GetLinkNodeText(int row, int col) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.linkNodeText(row, col);
}

QString GridFormulas::CellTextAt(int row, int col) const
{
    auto lock = grid_.Lock();
    return grid_.d->table.cellText(row, col);
}

void GridFormulas::RecalcCell(int row, int col)
{
    auto lock = grid_.Lock();
    grid_.d->table.recalcCell(row, col);
}

void GridFormulas::RecalcDependents(int row, int col)
{
    auto lock = grid_.Lock();
    grid_.d->table.recalcDependents(row, col);
}

void GridFormulas::RebuildFormulaLinks()
{
    auto lock = grid_.Lock();
    grid_.d->table.rebuildFormulaLinks();
}

QString GridFormulas::GetCellScript(int row, int col) const
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.cellAt(row, col);
    return cell ? cell->m_strScript : QString();
}

bool GridFormulas::SetCellScript(int row, int col, const QString &script)
{
    auto lock = grid_.Lock();
    TableCell *cell = grid_.d->table.cellAt(row, col);
    if (!cell)
        return false;
    cell->m_strScript = script;
    return true;
}

QString GridFormulas::GetFocusCellScript() const
{
    auto lock = grid_.Lock();
    return GetCellScript(grid_.d->m_focus.row, grid_.d->m_focus.col);
}

bool GridFormulas::SetCellText(int row, int col, const QString &text)
{
    auto lock = grid_.Lock();
    return grid_.d->table.setCellText(row, col, text);
}

bool GridFormulas::RunStartScript() const { return grid_.d->m_bRunStartScript; }
void GridFormulas::SetRunStartScript(bool on) { grid_.d->m_bRunStartScript = on; }

QString GridFormulas::DefaultLibFileName() const
{
    auto lock = grid_.Lock();
    return grid_.d->m_strDefaultLibFileName;
}

void GridFormulas::SetDefaultLibFileName(const QString &name)
{
    auto lock = grid_.Lock();
    grid_.d->m_strDefaultLibFileName = name;
}

} // namespace vorlyn
