/*
 * Manages what a grid's table prints: cells kept off paper, forced page breaks, the page list, and
 * the page layout of a print job or preview. Cells and breaks are stored by cell id in the table's
 * PageSetup, so they follow rows and columns as those move. BeginPrint, PrintPage and EndPrint
 * pass a PrintInfo between them. Each call builds a short-lived ReportPages from the table and the
 * grid's art to lay out or draw the pages.
 */
#include "reportcontrol/grid/window/GridPrinting.h"

#include "reportcontrol/grid/window/PrinterSetup.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/paint/ReportPages.h"

#include <QPainter>

namespace vorlyn {

GridPrinting CTableCtrl::printing() { return GridPrinting(*this); }

// --- Cells off paper and page breaks -----------------------------------------------------------

bool GridPrinting::AddNotPrintCell(int row, int col)
{
    const TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    // Stored by cell id, and only once however often the same cell is added.
    if (!print_.notPrinted.contains(cell->id()))
        print_.notPrinted.append(cell->id());
    return true;
}

bool GridPrinting::DeleteAllNotPrintCell()
{
    print_.notPrinted.clear();
    return true;
}

bool GridPrinting::SetSupportNotPrint(bool supported)
{
    print_.notPrintedSupport = supported;
    return true;
}

bool GridPrinting::IsNotPrintCell(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell && print_.notPrinted.contains(cell->id());
}

bool GridPrinting::SetPageBreak(int row, bool breakToNextPage)
{
    // A break is keyed by the id of the row's column-0 cell, so it moves with that row. A row
    // outside the table has no such cell and fails.
    const TableCell *first = table_.cellAt(row, 0);
    if (!first)
        return false;
    if (breakToNextPage) {
        print_.pageBreaks.insert(first->id());
        return true;
    }
    // Removing answers whether that row had a break.
    return print_.pageBreaks.remove(first->id());
}

bool GridPrinting::IsPageBreakRow(int row) const
{
    return vorlyn::IsPageBreakRow(table_, row);
}

void GridPrinting::RemoveAllPageBreak()
{
    print_.pageBreaks.clear();
}

qint64 GridPrinting::GroupSpanHeight(int index) const
{
    return vorlyn::GroupSpanHeight(table_, index);
}

qint64 GridPrinting::GroupLeadHeight() const
{
    return vorlyn::GroupLeadHeight(table_, GridLayout(table_).frozenRowEnd());
}

void GridPrinting::ParsePageList(const QString &text)
{
    // The parsed list replaces any earlier one instead of being merged with it.
    print_.pages = vorlyn::ParsePageList(text, 65535);
}

QList<int> GridPrinting::PagesToPrint() const { return print_.pages; }

// --- Pages: the page object draws them ------------------------------------------------------------

void GridPrinting::BeginPrint(PrintInfo &info)
{
    // Clears any page list and layout left from a previous job before laying out again, so pages
    // from two jobs never mix.
    EndPrint(info);
    ReportPages(table_, grid_.Art()).begin(info);
}

void GridPrinting::FreePageList(PrintInfo &info)
{
    info.layout.pages.clear();
}

void GridPrinting::EndPrint(PrintInfo &info)
{
    FreePageList(info);
    // Resets the whole layout to its defaults after the page list is gone.
    info.layout = PageLayout{};
}

void GridPrinting::PrintPage(QPainter *painter, PrintInfo &info)
{
    // A null painter draws nothing; the preview flag lets the page object tell preview drawing
    // from paper.
    if (painter)
        ReportPages(table_, grid_.Art()).paintPage(*painter, info, grid_.IsPreviewOpen());
}

// --- The application's printer -------------------------------------------------------------------

void GridPrinting::SetPrinterOrientation(int landscape)
{
    // Changes the application-wide printer setup shared by every grid, not just this table's
    // settings.
    if (landscape == 0 || landscape == 1)
        ApplicationPrinterSetup().orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace vorlyn
