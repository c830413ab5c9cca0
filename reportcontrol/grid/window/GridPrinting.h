// Printing a grid: the cells that stay off paper, forced page breaks, the page list, and the print
// job on the report printer. The pages themselves are the page object's (ReportPages), which draws
// them from the table alone. A handle on the grid, made by CTableCtrl::printing().
#pragma once

#include <QList>
#include <QString>

class QPainter;

namespace vorlyn {

class CTableCtrl;
struct PrintInfo;

class GridPrinting {
public:
    explicit GridPrinting(CTableCtrl &grid) : grid_(grid) {}

    // One print job on the report printer: the dialog when asked, then every copy of the pages to
    // print. No printer or a failed page gets a message; a cancelled dialog ends it silently.
    void PrintTable(bool showDialog);
    // The page layout and page list of a job or preview into info (sets its maximum page).
    void BeginPrint(PrintInfo &info);
    // Draws info's current page onto the painter at info's viewport.
    void PrintPage(QPainter *painter, PrintInfo &info);
    // Frees the page list and the page frame's font.
    void EndPrint(PrintInfo &info);
    void FreePageList(PrintInfo &info);
    void PrintPageHeader(QPainter *painter, PrintInfo &info);
    void PrintPageFooter(QPainter *painter, PrintInfo &info);
    // The non-scrolling rows, repeated at the top of every page.
    void PrintHeadingRows(QPainter *painter, PrintInfo &info);
    // Replaces the pages to print ("1-3,5"; empty: all).
    void ParsePageList(const QString &text);
    QList<int> PagesToPrint() const;
    // The name a print job carries: the control's current document.
    void SetPrintDocumentName(const QString &name);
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

private:
    CTableCtrl &grid_;
};

} // namespace vorlyn
