// The grid's formula operations: the model computes, the grid repaints what changed.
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
        return refreshLater(RefreshPaint);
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

double CTableCtrl::CalcFormula(const QString &formula)
{
    auto lock = Lock();
    return d->table.calcFormula(formula);
}

bool CTableCtrl::SetCellFormula(int row, int col, const QString &formula)
{
    auto lock = Lock();
    return d->table.setCellFormula(row, col, formula);
}

QString CTableCtrl::GetCellFormula(int row, int col) const
{
    auto lock = Lock();
    return d->table.cellFormula(row, col);
}

bool CTableCtrl::AddCellLinkNode(int row, int col, int linkedRow, int linkedCol, bool add)
{
    auto lock = Lock();
    return d->table.addCellLinkNode(row, col, linkedRow, linkedCol, add);
}

QString CTableCtrl::GetLinkNodeText(int row, int col) const
{
    auto lock = Lock();
    return d->table.linkNodeText(row, col);
}

QString CTableCtrl::CellTextAt(int row, int col) const
{
    auto lock = Lock();
    return d->table.cellText(row, col);
}

void CTableCtrl::RecalcCell(int row, int col)
{
    auto lock = Lock();
    d->table.recalcCell(row, col);
}

void CTableCtrl::RecalcDependents(int row, int col)
{
    auto lock = Lock();
    d->table.recalcDependents(row, col);
}

void CTableCtrl::RebuildFormulaLinks()
{
    auto lock = Lock();
    d->table.rebuildFormulaLinks();
}

QString CTableCtrl::GetCellScript(int row, int col) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    return cell ? cell->m_strScript : QString();
}

bool CTableCtrl::SetCellScript(int row, int col, const QString &script)
{
    auto lock = Lock();
    TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return false;
    cell->m_strScript = script;
    return true;
}

QString CTableCtrl::GetFocusCellScript() const
{
    auto lock = Lock();
    return GetCellScript(d->m_focus.row, d->m_focus.col);
}

bool CTableCtrl::SetCellText(int row, int col, const QString &text)
{
    auto lock = Lock();
    return d->table.setCellText(row, col, text);
}

} // namespace vorlyn
