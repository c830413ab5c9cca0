// Cutting a report table into printed pages (rows only: columns are never cut), and the list of
// pages a user asks to print.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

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

} // namespace vorlyn
