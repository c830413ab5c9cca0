// Printing a grid: the cells that stay off paper, forced page breaks, the page list, and the pages
// a print job or a preview draws. The pages themselves are the page object's (ReportPages), which
// draws them from the table alone; the print job with its dialog is the window's
// (CTableCtrl::PrintTable). A handle on the grid (GridHandle), made by CTableCtrl::printing().
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

#include <QList>
#include <QString>

class QPainter;

namespace vorlyn {

struct PrintInfo;

class GridPrinting : public GridHandle {
public:
    explicit GridPrinting(CTableCtrl &grid) : GridHandle(grid) {}

    // The page layout and page list of a job or preview into info (sets its maximum page).
    void BeginPrint(PrintInfo &info);
    // Draws info's current page onto the painter at info's viewport.
    void PrintPage(QPainter *painter, PrintInfo &info);
    // Frees the page list and the page frame's font.
    void EndPrint(PrintInfo &info);
    void FreePageList(PrintInfo &info);
    // Replaces the pages to print ("1-3,5"; empty: all).
    void ParsePageList(const QString &text);
    QList<int> PagesToPrint() const;
    // Orientation of the application's default printer: 0 portrait, 1 landscape, else no change.
    static void SetPrinterOrientation(int landscape);
    qint64 GroupSpanHeight(int index) const;
    qint64 GroupLeadHeight() const;

    // Cells that stay off paper; they follow their rows and columns and go with them.
    bool AddNotPrintCell(int row, int col);
    bool DeleteAllNotPrintCell();
    bool SetSupportNotPrint(bool supported);
    bool IsNotPrintCell(int row, int col) const;
    // Rows that start a new page; a break follows its row and goes with it.
    bool SetPageBreak(int row, bool breakToNextPage);
    bool IsPageBreakRow(int row) const;
    void RemoveAllPageBreak();
};

} // namespace vorlyn
