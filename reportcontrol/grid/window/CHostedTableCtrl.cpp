/*
 * Adds end-of-edit events for a hosting application and a way to follow links inside the hosting
 * page. OnEndEdit runs under the table lock: it signals the cell's script, recalculates dependent
 * formulas, then reads the cell again and passes its texts to the event sink with the lock
 * released. FollowLink copies the link under the lock and calls the in-page callback outside it;
 * when no callback is set, it falls back to the base grid.
 */
#include "reportcontrol/grid/window/CHostedTableCtrl.h"

#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/CellTexts.h"
#include "reportcontrol/grid/window/GridEvents.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/window/VirtualKeys.h"

namespace vorlyn {

CHostedTableCtrl::CHostedTableCtrl(QWidget *parent) : CTableCtrl(0, 0, 0, 0, parent) {}

void CHostedTableCtrl::OnEndEdit(int key, int flags)
{
    auto lock = Lock();
    const CellPos focus = GetCurCell();
    // Row and column are taken as unsigned 16-bit values, so a position of -1 becomes 65535.
    const int row = quint16(focus.row);
    const int col = quint16(focus.col);
    const TableCell *cell = table().cellAt(row, col);
    if (!cell)
        return;
    if (!cell->m_strScript.isEmpty())
        emit runCellScript(row, col);
    formulas().RecalcDependents(row, col);

    // The cell is looked up again because the script and the recalculation run in between.
    cell = table().cellAt(row, col);
    if (!cell)
        return;
    const QString text = cell->m_strText;
    const QString script = cell->m_strScript;
    const QString formula = FormulaTokensToText(table(), *cell);
    const QString links = LinkNodeText(table(), *cell);
    bool moveNext = true;
    SetAllowMove(true);

    GridEvents *events = EventSink();
    if (events) {
        const bool inRange = table().isRecordCell(row, col);
        // A cell in the record range reports its column's field name, and any other cell reports
        // its alias. With no name, the plain exit event carries the cell's text, script, formula
        // and links.
        const QString name = inRange ? table().fieldNameOfColumn(col) : table().aliasOfCell(row, col);
        // The table lock is released only for the duration of the handler calls.
        TableUnlocker unlocked(table().mutex());
        try {
            if (inRange && !name.isEmpty())
                events->OnExitFieldCellEdit(row, col, name, text, moveNext);
            else if (!name.isEmpty())
                events->OnExitAliasCellEdit(row, col, name, text, moveNext);
            else
                events->OnExitEdit(row, col, text, script, formula, links, moveNext);
        } catch (...) {
            // A failing handler leaves the focus free to move on; the host hears of the failure.
            moveNext = true;
            reportHandlerError(*events, std::current_exception());
        }
    }
    // Return moves the focus on only when the handler left moveNext true.
    if (key == vk::Return && moveNext)
        OnKeyDown(vk::Return, 1, flags);
    SetAllowMove(moveNext);
}

bool CHostedTableCtrl::FollowLink(int row, int col)
{
    // Without an in-page callback, the base grid follows the link.
    if (!m_followInPage)
        return CTableCtrl::FollowLink(row, col);
    CLinkCell link;
    {
        auto lock = Lock();
        const TableCell *cell = table().cellAt(row, col);
        if (!cell || !cell->m_pLink || cell->m_pLink->m_strURL.isEmpty())
            return false;
        // The link is copied so that the callback works on its own copy after the lock is
        // released.
        link = *cell->m_pLink;
    }
    return m_followInPage(link);
}

} // namespace vorlyn
