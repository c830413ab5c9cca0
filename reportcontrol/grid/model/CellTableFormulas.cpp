// Formulas bound to their cells, the link lists of dependants and recalculation.
#include "reportcontrol/grid/model/CellTable_p.h"

#include "reportcontrol/grid/model/CCalcFormula.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTexts.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <mutex>
#include <utility>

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

bool CellTable::setCellText(int row, int col, const QString &text)
{
    TableCell *cell = cellAt(row, col);
    if (!cell)
        return false;
    cell->m_strText = text;
    cellTextChanged(row, col);
    return true;
}

void CellTable::cellTextChanged(int row, int col)
{
    if (d->observer)
        d->observer->cellChanged(row, col);
    recalcDependents(row, col);
}

// --- Deferred recalculation -----------------------------------------------------------------------

bool CellTable::recalcDeferred() const
{
    return d->deferDepth > 0 && d->deferringThread == QThread::currentThreadId();
}

bool CellTable::deferRecalc()
{
    // A deferral another thread holds is not joined: that thread computes what it noted, this one
    // recomputes at once.
    if (d->deferDepth > 0 && d->deferringThread != QThread::currentThreadId())
        return false;
    if (d->deferDepth++ == 0)
        d->deferringThread = QThread::currentThreadId();
    return true;
}

void CellTable::resumeRecalc()
{
    if (d->deferDepth == 0 || d->deferringThread != QThread::currentThreadId())
        return;
    if (--d->deferDepth == 0) {
        d->deferringThread = nullptr;
        flushRecalc();
    }
}

void CellTable::flushRecalc()
{
    if (d->noted.empty())
        return;
    std::vector<CellId> noted;
    noted.swap(d->noted);
    d->notedSet.clear();
    // Computing must not note again: the cells are computed now, whatever is deferred.
    const int depth = std::exchange(d->deferDepth, 0);
    computeNoted(noted);
    d->deferDepth = depth;
}

void CellTable::recalcWithDependents(int row, int col)
{
    const TableCell *cell = cellAt(row, col);
    if (!cell)
        return;
    if (recalcDeferred()) {
        if (!d->notedSet.contains(cell->id())) {
            d->notedSet.insert(cell->id());
            d->noted.push_back(cell->id());
        }
        return;
    }
    recalcCell(row, col);
    recalcDependents(row, col);
}

void CellTable::computeNoted(const std::vector<CellId> &noted)
{
    // The cells to compute are the noted ones and everything that depends on them; each is
    // computed after every cell of the set it reads: the reverse of the order in which a depth-first
    // walk along the link lists finishes them.
    enum Mark : quint8 { Open = 1, Done = 2 };
    QHash<CellId, quint8> marks;
    std::vector<CellId> finished;
    bool cycle = false;
    struct Frame {
        CellId cell;
        qsizetype next;
    };
    std::vector<Frame> stack;
    for (CellId root : noted) {
        if (marks.contains(root) || !cellById(root))
            continue;
        marks.insert(root, Open);
        stack.push_back({root, 0});
        while (!stack.empty()) {
            Frame &top = stack.back();
            const TableCell *cell = cellById(top.cell);
            if (!cell || top.next >= cell->m_aLinkNodes.size()) {
                marks[top.cell] = Done;
                finished.push_back(top.cell);
                stack.pop_back();
                continue;
            }
            const TableCell *entry = cellById(cell->m_aLinkNodes[top.next++]);
            const TableCell *target = entry ? cellAt(entry->m_nMasterRow, entry->m_nMasterCol) : nullptr;
            if (!target)
                continue;
            const auto mark = marks.constFind(target->id());
            if (mark == marks.constEnd()) {
                marks.insert(target->id(), Open);
                stack.push_back({target->id(), 0});
            } else if (*mark == Open && target->id() != top.cell) {
                cycle = true;
            }
        }
    }
    if (cycle) {
        // Cells that read each other have no order: each noted cell is computed with its
        // dependants as an immediate change would, once around every cycle.
        for (CellId id : noted)
            if (const TableCell *cell = cellById(id)) {
                const int r = cell->m_nMasterRow;
                const int c = cell->m_nMasterCol;
                recalcCell(r, c);
                recalcDependents(r, c);
            }
        return;
    }
    for (auto it = finished.rbegin(); it != finished.rend(); ++it)
        if (const TableCell *cell = cellById(*it))
            recalcCell(cell->m_nMasterRow, cell->m_nMasterCol);
}

DeferredRecalc::DeferredRecalc(CellTable &table) : table_(table)
{
    std::lock_guard lock(table_.mutex());
    deferred_ = table_.deferRecalc();
}

DeferredRecalc::~DeferredRecalc()
{
    if (!deferred_)
        return;
    std::lock_guard lock(table_.mutex());
    table_.resumeRecalc();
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
    if (recalcDeferred()) {
        for (CellId id : start->m_aLinkNodes)
            if (const TableCell *entry = cellById(id))
                if (const TableCell *target = cellAt(entry->m_nMasterRow, entry->m_nMasterCol);
                    target && !d->notedSet.contains(target->id())) {
                    d->notedSet.insert(target->id());
                    d->noted.push_back(target->id());
                }
        return;
    }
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
            recalcWithDependents(x->m_nMasterRow, x->m_nMasterCol);
        }
    }
}

double CellTable::calcFormula(const QString &formula)
{
    CCalcFormula calc(this);
    return formulaValue(calc.Evaluate(formula));
}

} // namespace vorlyn
