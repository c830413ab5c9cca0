// The grid's side of the table's changes: the model changes the table, the grid keeps focus,
// selection and the objects on cells in step and repaints; a report read replaces the table.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/file/ReportTable.h"
#include "reportcontrol/grid/paint/cells/ChartCells.h"

#include "platform/ui/Ui.h"

#include <algorithm>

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

void CTableCtrlPrivate::afterCellsFreed()
{
    // The pictures and charts drawn for freed cells would otherwise hang on nothing (the table
    // takes off what it keeps on them itself).
    graphics.removeFreed();
    if (!table.isValidCell(m_focus.row, m_focus.col))
        m_focus = CellPos{};
    if (!table.isValidCell(focusMark.row, focusMark.col))
        focusMark = CellPos{};
    if (!selectionValid())
        m_sel = CellRange{};
    if (onGuiThread())
        dropFreedCellControls();
}

void CTableCtrlPrivate::rowInserted(int row)
{
    if (m_focus.row >= row)
        ++m_focus.row;
    structureChanged(row);
}

void CTableCtrlPrivate::rowDeleted(int row)
{
    if (m_focus.row > row)
        --m_focus.row;
    afterCellsFreed();
    structureChanged();
}

void CTableCtrlPrivate::rowsInserted(int row, int count)
{
    if (m_focus.row >= row)
        m_focus.row += count;
    structureChanged(row);
}

void CTableCtrlPrivate::rowsDeleted(int row, int count)
{
    // A focus on a deleted row stays at its index, on the row that followed the deleted ones.
    if (m_focus.row >= row + count)
        m_focus.row -= count;
    else if (m_focus.row > row)
        m_focus.row = row;
    afterCellsFreed();
    structureChanged();
}

void CTableCtrlPrivate::colDeleted(int)
{
    afterCellsFreed();
    structureChanged();
}

void CTableCtrlPrivate::shapeChanged() { structureChanged(); }

void CTableCtrlPrivate::areaChanged(int r1, int c1, int r2, int c2)
{
    if (hasWindow())
        q->InvalidateRange(r1, c1, r2, c2);
}

void CTableCtrlPrivate::structureChanged(int fromRow)
{
    if (!onGuiThread())
        return refreshLater(RefreshScrollBars | RefreshPaint, fromRow);
    q->UpdateScrollBars();
    if (hasWindow())
        q->viewport()->update();
    // The push buttons follow their cells to where the change moved them.
    q->RepositionCellControls();
}

void CTableCtrl::SetAutoMergeField(const QString &field)
{
    auto lock = Lock();
    d->autoMergeField = field;
}

QString CTableCtrl::AutoMergeField() const
{
    auto lock = Lock();
    return d->autoMergeField;
}

// --- A report read into the table ---------------------------------------------------------------

namespace {

// The blank table a load leaves when the file held none.
constexpr int kBlankRows = 50;
constexpr int kBlankCols = 10;
const QString kOpenFailedText = QStringLiteral("打开文件时错误，可能是报表文件出现错误问题!");

} // namespace

bool CTableCtrlPrivate::interactive() const { return hasWindow() && q->isVisible(); }

bool CTableCtrlPrivate::applyReport(const ReportFileData &report)
{
    if (report.rows() <= 0 || report.cols() <= 0)
        return false;
    // A load still writing records would write them into the new table.
    if (q->IsLoadRunning())
        q->StopTableLoad();
    forgetDocument();
    vorlyn::applyReport(table, report);
    m_bHeaderSelect = table.header().m_bHeaderSelect != 0;
    m_bMultiSelect = table.header().m_bMultiSelect != 0;
    m_nTotalHeight = q->GetTotalHeight();
    m_nTotalWidth = q->GetTotalWidth();
    m_bEnterRight = true;
    return true;
}

bool CTableCtrlPrivate::finishReportLoad(bool isReport)
{
    isReport = isReport && table.rowCount() > 0;
    // Before the window exists (a load before the control is shown) nothing is said, focused or
    // scrolled.
    if (!hasWindow())
        return isReport;
    if (!isReport) {
        q->ResetTable(kBlankRows, kBlankCols, 1, 1);
        if (interactive()) {
            TableUnlocker unlocked(table.mutex());
            ui::message(q, kOpenFailedText, ui::boxTitle(QStringLiteral("Vorlyn Control")));
        }
    }
    q->OnFocusFirst();
    q->UpdateScrollBars();
    q->viewport()->update();
    q->OnVScroll(ScrollCode::Top);
    q->OnHScroll(ScrollCode::Top);
    // The first editable cell takes the focus as a user's move would: the host hears of it.
    int row = -1, col = -1;
    if (q->FindFirstEditableCell(row, col)) {
        q->FocusCell(row, col);
        m_focus = m_anchor = {row, col};
        m_sel = {row, col, row, col};
    } else {
        m_focus = CellPos{};
    }
    q->viewport()->update();
    if (cellButton)
        cellButton->update();
    return isReport;
}

bool CTableCtrl::LoadReport(const ReportFileData *report)
{
    auto lock = Lock();
    ClearTableContents();
    const bool isReport = report && d->applyReport(*report);
    return d->finishReportLoad(isReport);
}

ReportOpenSave &CTableCtrl::files() { return d->files; }

} // namespace vorlyn
