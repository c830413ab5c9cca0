// Formulas bound to their cells, the link lists of dependants and recalculation.
#include "reportcontrol/grid/CellTable_p.h"

#include "reportcontrol/grid/CCalcFormula.h"
#include "reportcontrol/grid/CellNames.h"
#include "reportcontrol/grid/CellTexts.h"

#include <QSet>

namespace vorlyn {

void CellTable::setObserver(TableObserver *observer) { d->observer = observer; }
quint64 CellTable::recalcCount() const { return d->recalcs; }

bool CellTable::setCellFormula(int row, int col, const QString &formula)
{
    TableCell *cell = cellAt(row, col);
    if (!cell)
        return false;
    formulaTextToTokens(*cell, formula);
    CCalcFormula calc(this);
    calc.RegisterLinks(row, col, formula);
    return true;
}

QString CellTable::cellFormula(int row, int col) const
{
    const TableCell *cell = cellAt(row, col);
    return cell ? FormulaTokensToText(*this, *cell) : QString();
}

void CellTable::formulaTextToTokens(TableCell &cell, const QString &formula)
{
    // The same text keeps its bindings, so a formula that rows moved keeps naming its cells.
    if (FormulaTokensToText(*this, cell) == formula)
        return;
    CCalcFormula split(nullptr);
    split.Tokenize(formula);
    QList<FormulaToken> tokens = split.Tokens();
    for (FormulaToken &token : tokens) {
        int row = 0, col = 0;
        if (token.op != '(' && names::parseCellRef(token.text, row, col))
            if (const TableCell *named = cellAt(row, col))
                token.cell = named->id();
    }
    cell.m_aFormula = std::move(tokens);
}

bool CellTable::addCellLinkNode(int row, int col, int linkedRow, int linkedCol, bool add)
{
    TableCell *cell = cellAt(row, col);
    const TableCell *linked = cellAt(linkedRow, linkedCol);
    if (!cell || !linked)
        return false;
    const qsizetype at = cell->m_aLinkNodes.indexOf(linked->id());
    if (add) {
        if (at >= 0)
            return false;
        cell->m_aLinkNodes.append(linked->id());
        return true;
    }
    if (at < 0)
        return false;
    cell->m_aLinkNodes.removeAt(at);
    return true;
}

QString CellTable::linkNodeText(int row, int col) const
{
    const TableCell *cell = cellAt(row, col);
    return cell ? LinkNodeText(*this, *cell) : QString();
}

QString CellTable::cellText(int row, int col) const
{
    const TableCell *cell = cellAt(row, col);
    return cell ? cell->m_strText : QString();
}

void CellTable::recalcCell(int row, int col)
{
    TableCell *cell = cellAt(row, col);
    if (!cell)
        return;
    if (CellKind::isChart(cell->m_nKind)) {
        // A chart cell draws from its data cells; its own formula is never computed.
        if (d->observer)
            d->observer->chartCellChanged(row, col);
        return;
    }
    const QString formula = FormulaTokensToText(*this, *cell);
    if (formula.isEmpty())
        return;
    CCalcFormula calc(this);
    cell->m_strText = calc.Evaluate(formula);
    ++d->recalcs;
    if (d->observer)
        d->observer->cellRecalculated(row, col);
}

void CellTable::recalcDependents(int row, int col)
{
    TableCell *start = cellAt(row, col);
    // Most cells (every field of a loaded record without a total) have no dependants at all.
    if (!start || start->m_aLinkNodes.isEmpty())
        return;
    // Depth first with a stack of our own, so that a long chain (a running balance over thousands
    // of rows) cannot exhaust the thread's stack. `chain` holds the cells whose dependants are being
    // walked: an entry met again closes a cycle, and the walk stops there.
    struct Frame {
        CellId cell;
        qsizetype next;
    };
    std::vector<Frame> stack{{start->id(), 0}};
    QSet<CellId> chain{start->id()};
    while (!stack.empty()) {
        const CellId current = stack.back().cell;
        const TableCell *cell = cellById(current);
        if (!cell || stack.back().next >= cell->m_aLinkNodes.size()) {
            chain.remove(current);
            stack.pop_back();
            continue;
        }
        const TableCell *entry = cellById(cell->m_aLinkNodes[stack.back().next++]);
        if (!entry)
            continue;
        // A linked cell is recomputed at the position its record holds: inside a merged area, that
        // of the area's master.
        const int r = entry->m_nMasterRow;
        const int c = entry->m_nMasterCol;
        recalcCell(r, c);
        const TableCell *target = cellAt(r, c);
        if (target && !chain.contains(target->id())) {
            chain.insert(target->id());
            stack.push_back({target->id(), 0});
        }
    }
}

void CellTable::rebuildFormulaLinks()
{
    const int firstRow = std::min(d->fixedRows, d->rows);
    const int firstCol = std::min(d->fixedCols, d->cols);
    for (int r = firstRow; r < d->rows; ++r)
        for (int c = firstCol; c < d->cols; ++c)
            cellAt(r, c)->m_aLinkNodes.clear();
    for (int r = firstRow; r < d->rows; ++r)
        for (int c = firstCol; c < d->cols; ++c) {
            const TableCell *cell = cellAt(r, c);
            if (cell->m_aFormula.isEmpty())
                continue;
            const QString formula = FormulaTokensToText(*this, *cell);
            if (!formula.isEmpty())
                setCellFormula(r, c, formula);
        }
}

bool CellTable::isSingleRowFormula(const TableCell *cell) const
{
    if (!cell || cell->m_aFormula.isEmpty())
        return false;
    int row = -1;
    for (const FormulaToken &token : cell->m_aFormula) {
        const TableCell *bound = cellById(token.cell);
        if (!bound)
            continue;
        if (row < 0)
            row = bound->m_nMasterRow;
        else if (bound->m_nMasterRow != row)
            return false;
    }
    return true;
}

void CellTable::rebaseRowFormula(TableCell &newCell, const TableCell &source)
{
    QString formula;
    const auto &tokens = source.m_aFormula;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (const TableCell *bound = cellById(tokens[i].cell))
            formula += names::columnToLetters(bound->m_nMasterCol) + QString::number(newCell.row());
        else
            formula += tokens[i].text;
        if (i + 1 < tokens.size())
            formula += QChar(char16_t(quint8(tokens[i].op)));
    }
    setCellFormula(newCell.row(), newCell.col(), formula);
}

void CellTable::extendColumnRanges(TableCell &newCell, const TableCell &oldCell, bool registerLinks)
{
    const QList<CellId> dependants = oldCell.m_aLinkNodes;
    for (CellId id : dependants) {
        TableCell *x = cellById(id);
        if (!x || x->m_aFormula.isEmpty() || x->row() == oldCell.row())
            continue;
        bool moved = false;
        bool covers = false;
        auto &tokens = x->m_aFormula;
        for (qsizetype k = 0; k + 1 < tokens.size();) {
            const TableCell *first = tokens[k].op == ':' ? cellById(tokens[k].cell) : nullptr;
            const TableCell *last = first ? cellById(tokens[k + 1].cell) : nullptr;
            if (!first || !last) {
                ++k;
                continue;
            }
            // Only a range that ends at the old cell follows it; a longer range of the same column
            // keeps its end, and one that reaches over the new cell reads it too.
            if (last == &oldCell && first->col() == last->col() && last->col() == newCell.col()) {
                tokens[k + 1].cell = newCell.id();
                moved = true;
            } else if (first->row() <= newCell.row() && newCell.row() <= last->row() && first->col() <= newCell.col()
                       && newCell.col() <= last->col()) {
                covers = true;
            }
            k += 2;
        }
        if (registerLinks && (moved || covers)) {
            if (!newCell.m_aLinkNodes.contains(x->id()))
                newCell.m_aLinkNodes.append(x->id());
        } else if (!registerLinks && moved) {
            const int r = x->m_nMasterRow;
            const int c = x->m_nMasterCol;
            recalcCell(r, c);
            recalcDependents(r, c);
        }
    }
}

double CellTable::calcFormula(const QString &formula)
{
    CCalcFormula calc(this);
    return formulaValue(calc.Evaluate(formula));
}

} // namespace vorlyn
