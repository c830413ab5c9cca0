// Cutting a report table into printed pages (rows only: columns are never cut), the page
// composition of a print job (the logical page, the body's room, the pages and their rows), and the
// list of pages a user asks to print. What draws the pages (ReportPages) measures the page frame's
// font on its device and composes with these.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace vorlyn {

class CellTable;

// One page of a cut: its number from 1 and its body rows, first to last.
struct PageRecord {
    int page = 0;
    int firstRow = 0;
    int lastRow = -1;

    friend bool operator==(const PageRecord &, const PageRecord &) = default;
};

struct PageCut {
    int firstRow = 1;     // the first body row of page 1
    qint64 limit = 0;     // the height body rows may fill on a page
    // Pages end between the groups or record blocks the fill engines wrote, not between rows.
    bool bySpans = false;
    // A row that starts a new page (plain cutting only); null: none.
    std::function<bool(int row)> isBreak;
};

// The pages of the table's body rows from cut.firstRow to the last row. Pages never split a
// group or block; a row or block taller than a page gets a page of its own and overflows it; no
// page is left without rows while rows remain. A table without body rows has no records (it prints
// as one page with its header and footer).
QList<PageRecord> CutPages(const CellTable &table, const PageCut &cut);

// The height of the rows of the span with that index; 0 for an index outside the span list or a
// span that ends before it starts.
qint64 GroupSpanHeight(const CellTable &table, int index);
// The height of the rows from firstRow up to the first span: what stands above the groups on the
// first page. 0 without spans.
qint64 GroupLeadHeight(const CellTable &table, int firstRow);

// The pages a text such as "1-3,5" names, in order and each once, none above maxPage. Numbers are
// read as decimal digits after leading spaces; a piece that is not a number reads as 0 (no page).
// An empty text gives an empty list (all pages).
QList<int> ParsePageList(const QString &text, int maxPage);

// The device a job composes its pages for, and the page frame's font measured on it.
struct PageMetrics {
    QSize devicePage;         // the printable area in the device's pixels
    int dpi = 96;             // the device's resolution
    int averageCharWidth = 0; // of the page frame's font, in logical units
    int charHeight = 0;
};

// The pages of one job, in logical units: 96 to the inch on paper at zoom 100 (the table prints at
// the size a 96-dpi screen shows it), x = 0 a gutter of four average character widths from the
// left edge of the printable area. From the top a page holds the header band (2 character heights),
// a gap of one, the top margin twice, the repeated heading rows, the body rows, and the footer band
// (2 character heights) above the bottom margin.
struct PageComposition {
    bool valid = false;
    int averageCharWidth = 0;
    int charHeight = 0;
    int pageWidth = 0; // the printable area
    int pageHeight = 0;
    int bodyHeight = 0; // room for heading and body rows
    bool rulerMode = false; // the ruler prints (it shows, nothing is frozen)
    QList<PageRecord> pages;

    int pageCount() const { return std::max(int(pages.size()), 1); }
};

// Composes the pages of the table by its page setup for the device. A table without body rows has no
// page records: it prints as one page with its header, headings and footer.
PageComposition ComposePages(const CellTable &table, const PageMetrics &metrics);

// The row starts a new page (a page break is set on it); false outside the table.
bool IsPageBreakRow(const CellTable &table, int row);
// A job leaves the not-printed cells and every body line off the paper: the page setup supports
// them, there are some, and the job is no preview (which shows the whole form).
bool LeavesOutCells(const CellTable &table, bool preview);
// "第 %d / %d 页": the footer's page number.
QString PageNumberText(int page, int pageCount);

} // namespace vorlyn
