// Where cells lie in the client area, and scrolling.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/model/GridLayout.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace vorlyn {

// Scroll bar values are pixel offsets into the area after the ruler rows and columns; the table
// turns them into the first row and column scrolled into view. An empty axis gives index 0.
CellPos CTableCtrl::TopLeftScrollCell() const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    const GridLayout g(t);
    CellPos lead{0, 0};
    if (g.rows > 0)
        lead.row = t.rowAtOffset(g.fixedRows, VScrollPos());
    if (g.cols > 0)
        lead.col = t.colAtOffset(g.fixedCols, HScrollPos());
    return lead;
}

CellPos CTableCtrl::BottomRightVisible(int topRow, int leftCol, QRect *covered) const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    const GridLayout g(t);
    // Counted from the frozen edge, so the last row and column are the last ones the client
    // area shows at least in part.
    qint64 y = t.rowTop(g.frozenRowEnd());
    int r = std::max(topRow + g.notScrollRows, g.frozenRowEnd());
    for (; r < g.rows; ++r) {
        y += t.rowHeight(r);
        if (y >= d->clientHeight())
            break;
    }
    qint64 x = t.colLeft(g.frozenColEnd());
    int c = std::max(leftCol + g.notScrollCols, g.frozenColEnd());
    for (; c < g.cols; ++c) {
        x += t.colWidth(c);
        if (x >= d->clientWidth())
            break;
    }
    // covered reports how far the counted rows and columns reach, clamped to int.
    if (covered)
        *covered = QRect(0, 0, saturateToInt(x), saturateToInt(y));
    return {std::min(r, g.rows - 1), std::min(c, g.cols - 1)};
}

TableLayout CTableCtrlPrivate::clientLayout(CellPos lead, CellPos last) const
{
    // A band starts where the rows (columns) before it end, read off the table here: every cell
    // asked about comes this way, and the window's members would take the lock again for each.
    const GridLayout g(table);
    const auto top = [this](int row) { return saturateToInt(table.rowTop(row)); };
    const auto left = [this](int col) { return saturateToInt(table.colLeft(col)); };
    const LayoutKey key{lead,          last,          g.fixedRows,         g.fixedCols,
                        g.notScrollRows, g.notScrollCols, top(g.fixedRows),  top(g.frozenRowEnd()),
                        left(g.fixedCols), left(g.frozenColEnd())};
    if (m_layout && m_layout->first == key)
        return m_layout->second;
    TableLayout layout;
    layout.rows = {{0, g.fixedRows - 1, 0},
                   {g.fixedRows, g.frozenRowEnd() - 1, key.frozenTop},
                   {std::max(lead.row + g.notScrollRows, g.frozenRowEnd()), last.row, key.scrolledTop}};
    layout.cols = {{0, g.fixedCols - 1, 0},
                   {g.fixedCols, g.frozenColEnd() - 1, key.frozenLeft},
                   {std::max(lead.col + g.notScrollCols, g.frozenColEnd()), last.col, key.scrolledLeft}};
    m_layout.emplace(key, layout);
    return layout;
}

TablePainter CTableCtrlPrivate::scrolledGeometry() const
{
    // Where a cell lies follows from where the bands start, not from how far the client area
    // reaches: the scrolled band runs on to the table's end, which spares a walk over the rows and
    // columns shown for every cell asked about.
    const CellPos lead = q->TopLeftScrollCell();
    // Because the band ends at the table's last row and column, cells below or right of the client
    // area still get a position.
    const GridLayout g(table);
    return TablePainter(table, q->Art(), clientLayout(lead, {g.rows - 1, g.cols - 1}));
}

TablePainter CTableCtrlPrivate::clientNow() const
{
    const CellPos lead = q->TopLeftScrollCell();
    // This layout ends at the last row and column the client area shows at least in part.
    return TablePainter(table, q->Art(), clientLayout(lead, q->BottomRightVisible(lead.row, lead.col)));
}

bool CTableCtrl::CellOrigin(int row, int col, QPoint &origin) const
{
    auto lock = Lock();
    return d->scrolledGeometry().cellOrigin(row, col, origin);
}

bool CTableCtrl::CellRect(int row, int col, QRect &rect) const
{
    auto lock = Lock();
    return d->scrolledGeometry().areaRect(row, col, rect);
}

// The position is taken from the table's own offsets, with no scrolling and no bands.
bool CTableCtrl::CellOriginUnscrolled(int row, int col, QPoint &origin) const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    if (!t.isValidCell(row, col))
        return false;
    origin = QPoint(saturateToInt(t.colLeft(col)), saturateToInt(t.rowTop(row)));
    return true;
}

bool CTableCtrl::CellRectUnscrolled(int row, int col, QRect &rect) const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    QPoint origin;
    if (!CellOriginUnscrolled(row, col, origin))
        return false;
    const TableCell *cell = t.cellAt(row, col);
    int lastRow = row;
    int lastCol = col;
    // An area whose last cell lies outside the table is measured as the single cell.
    if ((cell->m_nSpanRows || cell->m_nSpanCols) && t.isValidCell(cell->areaLastRow(), cell->areaLastCol())) {
        lastRow = cell->areaLastRow();
        lastCol = cell->areaLastCol();
    }
    // Right and bottom are inclusive: the next column's left minus 1, so colLeft 100 and the next
    // column at 160 give right 159.
    rect = QRect(origin, QPoint(saturateToInt(t.colLeft(lastCol + 1)) - 1, saturateToInt(t.rowTop(lastRow + 1)) - 1));
    return true;
}

namespace {

// The index hit along one axis: the ruler zone, the non-scrolling zone, then the scrolling zone
// from its first shown index. -1 past the last index or before the start.
template <typename SizeOf>
int hitAxis(qint64 p, int count, int fixed, int frozenEnd, int firstScrolled, qint64 fixedSize, qint64 frozenSize,
            SizeOf sizeOf)
{
    // A negative point or an empty axis hits nothing.
    if (p < 0 || count == 0)
        return -1;
    if (p < fixedSize) {
        qint64 edge = 0;
        for (int i = 0; i < fixed; ++i) {
            edge += sizeOf(i);
            if (edge > p)
                return i;
        }
        // A point within fixedSize but past every ruler size returns the last ruler index, clamped
        // to the table.
        return std::min(fixed, count - 1);
    }
    if (p < frozenSize) {
        qint64 edge = fixedSize;
        for (int i = fixed; i < frozenEnd; ++i) {
            edge += sizeOf(i);
            if (edge > p)
                return i;
        }
        return frozenEnd - 1;
    }
    // Scrolled sizes are added from the frozen band's end, starting at the first scrolled index
    // shown. Example: a 20-pixel ruler, frozen columns ending at 80 and scrolled columns 50 wide
    // starting at index 5: x 100 gives 80+50 = 130 > 100, so index 5.
    qint64 edge = frozenSize;
    for (int i = std::max(firstScrolled, frozenEnd); i < count; ++i) {
        edge += sizeOf(i);
        if (edge > p)
            return i;
    }
    return -1;
}

} // namespace

CellPos CTableCtrl::CellFromPoint(int x, int y) const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    const GridLayout g(t);
    const CellPos lead = TopLeftScrollCell();
    CellPos hit;
    hit.col = hitAxis(x, g.cols, g.fixedCols, g.frozenColEnd(), lead.col + g.notScrollCols,
                      t.colLeft(g.fixedCols), t.colLeft(g.frozenColEnd()), [&](int c) { return t.colWidth(c); });
    hit.row = hitAxis(y, g.rows, g.fixedRows, g.frozenRowEnd(), lead.row + g.notScrollRows,
                      t.rowTop(g.fixedRows), t.rowTop(g.frozenRowEnd()), [&](int r) { return t.rowHeight(r); });
    // A covered cell inside a merged area returns the area's master, so clicks anywhere on the
    // area hit one cell.
    if (hit.row >= 0 && hit.col >= 0) {
        const TableCell *cell = t.cellAt(hit.row, hit.col);
        if (cell && cell->m_bCovered)
            hit = {cell->m_nMasterRow, cell->m_nMasterCol};
    }
    return hit;
}

bool CTableCtrl::IsCellInView(int row, int col) const
{
    auto lock = Lock();
    if (!d->hasWindow() || !d->table.isValidCell(row, col))
        return false;
    // The ruler and non-scrolling rows and columns are always in view; the scrolled ones when the
    // last paint showed them.
    const VisibleRange &v = d->m_visible;
    // This uses the range recorded by the last paint, so a cell scrolled in since then counts as
    // shown only after the next paint.
    return TablePainter(d->table, *d, d->clientLayout({v.leadRow, v.leadCol}, {v.lastRow, v.lastCol})).cellShown(row, col);
}

// Scrolls one line for each index the cell lies past the shown range. With last column 7 and
// target 10 that is three lines right. Afterwards, one more line is scrolled on an axis where the
// cell's rectangle still reaches the client edge.
void CTableCtrl::EnsureCellVisible(int row, int col)
{
    auto lock = Lock();
    CellPos lead = TopLeftScrollCell();
    CellPos last = BottomRightVisible(lead.row, lead.col);
    for (int n = col - last.col; n > 0; --n)
        OnHScroll(ScrollCode::LineDown);
    for (int n = lead.col - col; n > 0; --n)
        OnHScroll(ScrollCode::LineUp);
    for (int n = row - last.row; n > 0; --n)
        OnVScroll(ScrollCode::LineDown);
    for (int n = lead.row - row; n > 0; --n)
        OnVScroll(ScrollCode::LineUp);
    QRect rect;
    if (CellRect(row, col, rect)) {
        if (rect.right() >= d->clientWidth())
            OnHScroll(ScrollCode::LineDown);
        if (rect.bottom() >= d->clientHeight())
            OnVScroll(ScrollCode::LineDown);
    }
}

bool CTableCtrlPrivate::mergedRect(int row, int col, QRect &rect) const
{
    // A merged area is repainted through its master, so any cell in it refreshes the whole area.
    const TableCell *cell = table.cellAt(row, col);
    if (!cell)
        return false;
    const TableCell *master = table.masterOf(*cell);
    return q->CellRect(master->row(), master->col(), rect);
}

void CTableCtrl::RedrawCell(int row, int col)
{
    // Off the window's thread, only a paint refresh is requested; the lock is taken only on the
    // window's thread.
    if (!d->onGuiThread()) {
        d->refreshLater(CTableCtrlPrivate::RefreshPaint);
        return;
    }
    // Nothing shows before the window is made.
    if (!d->hasWindow())
        return;
    auto lock = Lock();
    QRect rect;
    // The update is grown by one pixel on the right and bottom so the area's last pixel column and
    // row are repainted too.
    if (d->mergedRect(row, col, rect))
        viewport()->update(rect.adjusted(0, 0, 1, 1));
}

void CTableCtrl::InvalidateRange(int r1, int c1, int r2, int c2)
{
    if (!d->onGuiThread()) {
        d->refreshLater(CTableCtrlPrivate::RefreshPaint);
        return;
    }
    if (!d->hasWindow())
        return;
    auto lock = Lock();
    QRect first, last;
    // If either corner has no rectangle, the whole viewport is repainted.
    if (!CellRect(r1, c1, first) || !CellRect(r2, c2, last)) {
        viewport()->update();
        return;
    }
    viewport()->update(first.united(last).adjusted(0, 0, 1, 1));
}

void CTableCtrl::Redraw()
{
    UpdateScrollBars();
    viewport()->update();
}

void CTableCtrl::InvalidateGrid()
{
    if (!d->onGuiThread())
        return d->refreshLater(CTableCtrlPrivate::RefreshPaint);
    if (d->hasWindow())
        viewport()->update();
}

void CTableCtrl::UpdateScrollBars()
{
    if (!d->onGuiThread()) {
        d->refreshLater(CTableCtrlPrivate::RefreshScrollBars);
        return;
    }
    auto lock = Lock();
    if (!d->hasWindow())
        return;
    // Totals and maxima are kept in the private data, where the scroll code reads them as the ends
    // of the range.
    d->m_nTotalHeight = GetTotalHeight();
    d->m_nTotalWidth = GetTotalWidth();
    const int fixedHeight = GetFixedRowsHeight();
    const int fixedWidth = GetFixedColsWidth();
    const int pageWidth = d->clientWidth() - fixedWidth;
    const int pageHeight = d->clientHeight() - fixedHeight;
    // With no room beyond the ruler rows or columns, the bars keep their old ranges.
    if (pageWidth <= 0 || pageHeight <= 0)
        return;
    const int scrollHeight = d->m_nTotalHeight - fixedHeight;
    const int scrollWidth = d->m_nTotalWidth - fixedWidth;
    // The maximum is the last pixel of the scrolled content when that content is taller than the
    // page, else 0. Example: total 1000 and fixed 40 give 960, and with a page of 400 the maximum
    // is 959 and the bar's range is 0..560, so 560 + 400 ends at 960.
    d->m_nVScrollMax = pageHeight < scrollHeight ? scrollHeight - 1 : 0;
    d->m_nHScrollMax = pageWidth < scrollWidth ? scrollWidth - 1 : 0;
    // A bar with a page reaches its range's end less the page, plus one.
    verticalScrollBar()->setPageStep(pageHeight);
    verticalScrollBar()->setRange(0, std::max(0, d->m_nVScrollMax - pageHeight + 1));
    horizontalScrollBar()->setPageStep(pageWidth);
    horizontalScrollBar()->setRange(0, std::max(0, d->m_nHScrollMax - pageWidth + 1));
}

void CTableCtrl::SetRuler(bool show)
{
    auto lock = Lock();
    CellTable &t = d->table;
    d->print.rulerShown = show;
    if (t.colCount() < 1)
        return;
    int width = 0;
    int height = 0;
    // A shown ruler is 20 by 20, unless the table already has a ruler size and column 0 or row 0
    // has one, in which case those sizes are kept. Hiding sets both sizes to 0.
    if (show) {
        width = height = 20;
        if (t.rulerWidth() != 0 || t.rulerHeight() != 0) {
            const int w = std::max(t.colWidth(0), 0);
            const int h = std::max(t.rowHeight(0), 0);
            if (w != 0 || h != 0) {
                width = w;
                height = h;
            }
        }
    }
    t.setRulerSize(width, height);
    t.setColWidth(0, width);
    t.setRowHeight(0, height);
    if (d->hasWindow() && t.isValidCell(d->m_focus.row, d->m_focus.col))
        FocusCell(d->m_focus.row, d->m_focus.col);
}

VisibleRange CTableCtrl::Visible() const
{
    auto lock = Lock();
    return d->m_visible;
}

int CTableCtrl::HScrollPos() const { return horizontalScrollBar()->value(); }
int CTableCtrl::VScrollPos() const { return verticalScrollBar()->value(); }
int CTableCtrl::VScrollMax() const { return d->m_nVScrollMax; }
int CTableCtrl::HScrollMax() const { return d->m_nHScrollMax; }
void CTableCtrl::SetWheelLines(int lines) { d->m_nWheelLines = lines; }

// QScrollBar clamps the value to its range, so a move past an end can move less or not at all; the
// result tells whether the value changed.
bool CTableCtrlPrivate::setScrollPos(Qt::Orientation orientation, int pos)
{
    QScrollBar *bar = orientation == Qt::Vertical ? q->verticalScrollBar() : q->horizontalScrollBar();
    const int before = bar->value();
    bar->setValue(pos);
    return bar->value() != before;
}

void CTableCtrl::OnVScroll(ScrollCode code, int trackPos)
{
    d->scroll(Qt::Vertical, code, trackPos);
}

void CTableCtrl::OnHScroll(ScrollCode code, int trackPos)
{
    d->scroll(Qt::Horizontal, code, trackPos);
}

void CTableCtrlPrivate::scroll(Qt::Orientation orientation, ScrollCode code, int trackPos)
{
    auto lock = q->Lock();
    // A cell's drop-down button is closed and the grid takes the focus before every scroll.
    closeCellButton();
    if (!q->hasFocus())
        q->setFocus();
    const bool vertical = orientation == Qt::Vertical;
    const GridLayout g(table);
    const int pos = vertical ? q->VScrollPos() : q->HScrollPos();
    const int max = vertical ? m_nVScrollMax : m_nHScrollMax;
    const CellPos lead = q->TopLeftScrollCell();
    const int leadIndex = vertical ? lead.row : lead.col;
    const int fixed = vertical ? g.fixedRows : g.fixedCols;
    const int count = vertical ? g.rows : g.cols;
    auto sizeOf = [&](int i) { return vertical ? table.rowHeight(i) : table.colWidth(i); };
    const int frozen = vertical ? q->GetFrozenRowsHeight() : q->GetFrozenColsWidth();
    const int client = vertical ? clientHeight() : clientWidth();
    // The page is what the client shows past the frozen band; the frozen band itself never
    // scrolls.
    const int page = client - frozen;
    // A row (column) hidden by a size of 0 is no line of its own: the step goes over it to the
    // next one that shows, else hidden rows would stop line scrolling where they stand.
    auto lineStep = [&](int from, int direction) {
        for (int i = from; i >= fixed && i < count; i += direction)
            if (sizeOf(i) > 0)
                return sizeOf(i);
        return 0;
    };
    bool moved = false;
    switch (code) {
    case ScrollCode::LineUp:
        // A line up needs a position above 0 and a first shown index past the ruler. It moves by
        // the size of the nearest index above with a size greater than 0, and never below 0.
        if (pos >= 1 && leadIndex > fixed)
            moved = setScrollPos(orientation, std::max(0, pos - lineStep(leadIndex - 1, -1)));
        break;
    case ScrollCode::LineDown:
        // A line down is taken up to the end of the range, a line right only before it.
        if ((vertical ? pos <= max : pos < max) && count > 0)
            moved = setScrollPos(orientation, pos + lineStep(leadIndex, 1));
        break;
    case ScrollCode::PageUp:
        // A client no larger than the frozen rows or columns has no page to move by.
        if (pos >= 1 && page > 0)
            moved = setScrollPos(orientation, std::max(0, pos - page));
        break;
    case ScrollCode::PageDown:
        // A page down stops at the maximum, so the last step may be shorter than a page.
        if (pos < max && page > 0)
            moved = setScrollPos(orientation, std::min(max, pos + page));
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack: moved = setScrollPos(orientation, trackPos); break;
    case ScrollCode::Top:
        if (pos >= 1)
            moved = setScrollPos(orientation, 0);
        break;
    case ScrollCode::Bottom:
        if (pos < max)
            moved = setScrollPos(orientation, max);
        break;
    case ScrollCode::EndScroll: break;
    }
    // Top and Bottom repaint everything; other moves repaint only the part below or right of the
    // frozen band, which stays where it is.
    if (moved) {
        if (code == ScrollCode::Top || code == ScrollCode::Bottom)
            q->viewport()->update();
        else if (vertical)
            q->viewport()->update(0, frozen, clientWidth(), clientHeight() - frozen);
        else
            q->viewport()->update(frozen, 0, clientWidth() - frozen, clientHeight());
    }
    // Controls placed in cells follow the scroll, whether or not the position moved.
    scrollInCellControls(orientation, code);
}

void CTableCtrl::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Each line or page is its own queued step, as the wheel's scroll messages were posted.
    const bool pages = d->m_nWheelLines == -1;
    // 120 units is one notch; a line count of -1 means a page per notch. Example: delta 240 with 3
    // lines gives n = 6, so six LineUp steps; a negative delta scrolls down.
    const int n = pages ? delta / 120 : delta * d->m_nWheelLines / 120;
    const ScrollCode code = pages ? (n > 0 ? ScrollCode::PageUp : ScrollCode::PageDown)
                                  : (n > 0 ? ScrollCode::LineUp : ScrollCode::LineDown);
    for (int i = 0; i < std::abs(n); ++i)
        QMetaObject::invokeMethod(this, [this, code] { OnVScroll(code); }, Qt::QueuedConnection);
    event->accept();
}

void CTableCtrl::resizeEvent(QResizeEvent *event)
{
    // The bars are updated before the base handler runs, and in-cell controls are moved after it,
    // when the new size is in place.
    UpdateScrollBars();
    QAbstractScrollArea::resizeEvent(event);
    RepositionCellControls();
}

void CTableCtrl::scrollContentsBy(int, int)
{
    // Painting reads the position from the scroll bars through TopLeftScrollCell, so the whole
    // viewport is repainted instead of moving pixels.
    viewport()->update();
}

} // namespace vorlyn
