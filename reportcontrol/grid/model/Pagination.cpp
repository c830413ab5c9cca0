#include "reportcontrol/grid/model/Pagination.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/GridLayout.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vorlyn {
namespace {

qint64 rowsHeight(const CellTable &t, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, t.rowCount() - 1);
    return first > last ? 0 : t.rowTop(last + 1) - t.rowTop(first);
}

// Pages end before the row whose height no longer fits, or before a forced break.
void cutByRows(const CellTable &t, const PageCut &cut, QList<PageRecord> &pages, int &start)
{
    qint64 sum = 0;
    for (int r = start; r < t.rowCount(); ++r) {
        const qint64 h = t.rowHeight(r);
        // The row that starts a page stays on it, however tall, so no page is left empty.
        if (r > start && (sum + h > cut.limit || (cut.isBreak && cut.isBreak(r)))) {
            pages.append({int(pages.size()) + 1, start, r - 1});
            start = r;
            sum = 0;
        }
        sum += h;
    }
}

// Pages end after the last whole span that fits.
void cutBySpans(const CellTable &t, const PageCut &cut, QList<PageRecord> &pages, int &start)
{
    const QList<GroupSpan> &spans = t.groupSpans();
    qint64 sum = GroupLeadHeight(t, cut.firstRow);
    int spansOnPage = 0;
    for (int i = 0; i < spans.size(); ++i) {
        if (spans[i].lastRow < start)
            continue;
        const qint64 h = GroupSpanHeight(t, i);
        if (spansOnPage > 0 && sum + h > cut.limit) {
            const int end = spans[i - 1].lastRow;
            pages.append({int(pages.size()) + 1, start, end});
            start = end + 1;
            sum = 0;
            spansOnPage = 0;
        }
        sum += h;
        ++spansOnPage;
    }
}

// A decimal number after leading spaces, up to the first other character; 0 when none. Saturates
// past cap, which no page reaches.
qint64 leadingPageNumber(QStringView text, qint64 cap)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min(n * 10 + (text[i].unicode() - u'0'), cap);
    return n;
}

} // namespace

QList<PageRecord> CutPages(const CellTable &table, const PageCut &cut)
{
    QList<PageRecord> pages;
    int start = std::max(cut.firstRow, 0);
    if (cut.bySpans)
        cutBySpans(table, cut, pages, start);
    else
        cutByRows(table, cut, pages, start);
    if (start < table.rowCount())
        pages.append({int(pages.size()) + 1, start, table.rowCount() - 1});
    return pages;
}

qint64 GroupSpanHeight(const CellTable &table, int index)
{
    const QList<GroupSpan> &spans = table.groupSpans();
    if (index < 0 || index >= spans.size())
        return 0;
    return rowsHeight(table, spans[index].firstRow, spans[index].lastRow);
}

qint64 GroupLeadHeight(const CellTable &table, int firstRow)
{
    const QList<GroupSpan> &spans = table.groupSpans();
    if (spans.isEmpty())
        return 0;
    return rowsHeight(table, firstRow, spans.front().firstRow - 1);
}

PageComposition ComposePages(const CellTable &t, const PageMetrics &metrics)
{
    const GridLayout g(t);
    const PageSetup &p = t.pageSetup();
    PageComposition page;
    page.rulerMode = p.rulerShown && t.notScrollRows() == 0 && t.notScrollCols() == 0;
    page.averageCharWidth = metrics.averageCharWidth;
    page.charHeight = metrics.charHeight;

    // At zoom 100 a logical unit is 1/96 inch on paper, so the table prints at the size a 96-dpi
    // screen shows; full page stretches the table's width over the paper instead.
    const int deviceWidth = std::max(metrics.devicePage.width(), 1);
    const int deviceHeight = std::max(metrics.devicePage.height(), 1);
    qint64 width = p.fullPage ? t.totalWidth() + 8 * page.averageCharWidth
                              : qint64(deviceWidth) * 96 / std::max(metrics.dpi, 1);
    width = std::clamp<qint64>(width * 100 / std::max(p.zoom, 1), 1, 1 << 28);
    page.pageWidth = int(width);
    page.pageHeight = int(std::llround(double(width) * deviceHeight / deviceWidth));
    // The top margin stands twice above the body (before and inside the heading rows' place).
    page.bodyHeight = page.pageHeight - 6 * page.charHeight - 2 * p.marginTop - p.marginBottom;
    page.valid = true;

    if (g.rows > g.fixedRows) {
        PageCut cut;
        cut.firstRow = page.rulerMode ? 0 : g.frozenRowEnd();
        cut.limit = page.bodyHeight - t.rowTop(g.frozenRowEnd());
        cut.bySpans = t.hasFillBand();
        cut.isBreak = [&t](int row) { return IsPageBreakRow(t, row); };
        page.pages = CutPages(t, cut);
    }
    return page;
}

bool IsPageBreakRow(const CellTable &table, int row)
{
    const TableCell *first = table.cellAt(row, 0);
    return first && table.pageSetup().pageBreaks.contains(first->id());
}

bool LeavesOutCells(const CellTable &table, bool preview)
{
    const PageSetup &p = table.pageSetup();
    return p.notPrintedSupport && !p.notPrinted.isEmpty() && !preview;
}

QString PageNumberText(int page, int pageCount)
{
    return QStringLiteral("第 %1 / %2 页").arg(page).arg(pageCount);
}

QList<int> ParsePageList(const QString &text, int maxPage)
{
    QSet<int> pages;
    for (QStringView piece : QStringView(text).split(u',')) {
        const qsizetype dash = piece.indexOf(u'-');
        const qint64 from = leadingPageNumber(dash < 0 ? piece : piece.left(dash), qint64(maxPage) + 1);
        const qint64 to = dash < 0 ? from : leadingPageNumber(piece.mid(dash + 1), qint64(maxPage) + 1);
        for (qint64 p = std::max<qint64>(from, 1); p <= std::min<qint64>(to, maxPage); ++p)
            pages.insert(int(p));
    }
    QList<int> list(pages.begin(), pages.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace vorlyn
