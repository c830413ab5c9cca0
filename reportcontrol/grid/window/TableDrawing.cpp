// Painting the grid window: the scrolled view handed to the table painter, the focus mark and the
// sizing line, text heights and the automatic growing of rows.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/paint/DrawingTools.h"
#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/paint/TablePainter.h"

#include "platform/ui/Ui.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace vorlyn {
namespace {

// Printer output is passed on to the painter so the ruler and cells can be drawn for paper rather
// than the screen.
bool isPrinter(const QPainter *painter)
{
    return painter->device() && painter->device()->devType() == QInternal::Printer;
}

} // namespace

QFont CTableCtrlPrivate::fontFor(const CellFontRecord &record)
{
    // The cache key is the font record's raw bytes, so only records that match byte for byte share
    // one QFont; any other record builds and stores a new font.
    const QByteArray key(reinterpret_cast<const char *>(&record), int(sizeof record));
    auto it = fontCache.constFind(key);
    if (it != fontCache.constEnd())
        return *it;
    const QFont font = toQFont(record);
    fontCache.insert(key, font);
    return font;
}

QFont CTableCtrlPrivate::defaultFont()
{
    // The default record is built and initialised on first use only, and after that it goes
    // through the same font cache as every cell font.
    if (!m_pDefLogFont) {
        m_pDefLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*m_pDefLogFont);
    }
    return fontFor(*m_pDefLogFont);
}

void CTableCtrl::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    auto lock = Lock();
    // Painting keeps to the damaged region: that region is filled with the table's background
    // colour, and the default font and a black pen are set before the table draws itself.
    painter.setClipRegion(event->region());
    painter.fillRect(event->rect(), toQColor(d->table.header().m_crBack));
    painter.setFont(d->defaultFont());
    painter.setPen(Qt::black);
    DrawTable(&painter);

    const bool editing = d->editor && d->editor->isVisible();
    QRect rect;
    // While the in-cell editor is showing, the focus mark is skipped so its lines do not cross the
    // editor. The sizing line is drawn last so it stays on top.
    if (!editing && CellRect(d->focusMark.row, d->focusMark.col, rect))
        d->drawFocusMarkLines(painter, rect, true);
    d->drawSizingLine(painter);
}

QFont CTableCtrlPrivate::cellFont(const CellFontRecord *record)
{
    return record ? fontFor(*record) : defaultFont();
}

CellGraphic *CTableCtrlPrivate::cellGraphic(const TableCell &cell) { return graphics.of(cell); }
CellArt &CTableCtrl::Art() const { return *d; }
CellGraphics &CTableCtrl::Graphics() const { return d->graphics; }

// The message is posted to the window's thread instead of being shown at once, so no message box
// opens in the middle of a paint.
void CTableCtrlPrivate::tellBadPicture()
{
    // Bytes no reader takes (kept from a report so that saving loses nothing): said once for the
    // picture, after the paint that found it.
    if (hasWindow())
        toWindow.post([this] {
            ui::message(q, QStringLiteral("渲染图像失败！"), ui::boxTitle(QStringLiteral("Vorlyn Control")));
        });
}

QColor CTableCtrlPrivate::rulerColour(QPalette::ColorRole role) const
{
    return q->palette().color(role);
}

void CTableCtrl::DrawTable(QPainter *painter)
{
    auto lock = Lock();
    // With no clip set, the whole client area is painted; an empty clip paints nothing and leaves
    // m_visible unchanged.
    const QRect clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect()
                                              : QRect(0, 0, d->clientWidth(), d->clientHeight());
    if (clip.isEmpty())
        return;
    const CellPos lead = TopLeftScrollCell();
    const CellPos last = BottomRightVisible(lead.row, lead.col);
    // m_visible records what this paint shows; IsCellInView reads it later. Rows are grown before
    // the layout is read, so the painter works with the final heights.
    d->m_visible = {lead.row, lead.col, last.row, last.col};
    if (d->m_bAutoRowHeight)
        AutoFitVisibleRows(lead.row, lead.col, last.row, last.col);

    const GridLayout g(d->table);
    if (g.rows == 0 || g.cols == 0)
        return;
    PaintOptions options;
    // The painter asks about selection through this callback, one cell at a time.
    options.selected = [this](int row, int col) { return IsCellSelected(row, col); };
    TablePainter(d->table, *d, d->clientLayout(lead, last)).paint(*painter, clip, options);
}

void CTableCtrl::DrawRulerCell(QPainter *painter, int row, int col, const QRect &rect, int)
{
    auto lock = Lock();
    TablePainter(d->table, *d).drawRulerCell(*painter, row, col, rect, isPrinter(painter));
}

bool CTableCtrl::DrawCellAt(QPainter *painter, int row, int col, const QRect &rect, bool selected, bool keepRect)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return false;
    QRect area = rect;
    QRect whole; // from this cell to the area's last cell, as far as it is shown
    // A merged master is drawn over its whole area as far as it is shown, unless keepRect keeps
    // the rectangle the caller passed.
    if (!keepRect && (cell->m_nSpanRows || cell->m_nSpanCols) && CellRect(row, col, whole)) {
        area.setRight(whole.right());
        area.setBottom(whole.bottom());
    }
    TablePainter(d->table, *d).drawCell(*painter, *cell, area, selected, keepRect, QPoint(), isPrinter(painter));
    return true;
}

void CTableCtrlPrivate::drawFocusMarkLines(QPainter &painter, const QRect &rect, bool show)
{
    // Passing show as false draws white, which paints over lines that were drawn earlier. For left
    // 10, right 20, top 5, bottom 15 the bottom line runs from (11,14) to (18,14) and the right
    // line from (19,6) to (19,13).
    painter.save();
    painter.setPen(QPen(show ? Qt::black : Qt::white, 1));
    // Inside the bottom and right edges; the far end point is left out as a line end always was.
    // A line with no room inside the cell is left out, so it cannot land on a neighbour.
    if (rect.right() - 2 >= rect.left() + 1 && rect.bottom() - 1 >= rect.top())
        painter.drawLine(QPoint(rect.left() + 1, rect.bottom() - 1), QPoint(rect.right() - 2, rect.bottom() - 1));
    if (rect.bottom() - 2 >= rect.top() + 1 && rect.right() - 1 >= rect.left())
        painter.drawLine(QPoint(rect.right() - 1, rect.top() + 1), QPoint(rect.right() - 1, rect.bottom() - 2));
    painter.restore();
}

void CTableCtrlPrivate::drawSizingLine(QPainter &painter)
{
    // A negative sizingLine means no row or column is being sized.
    if (sizingLine < 0)
        return;
    painter.save();
    // NOT-destination inverts the pixels under the 2-pixel bar, so drawing the bar a second time
    // in the same place brings back what was there.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    if (m_nMouseMode == MouseSizingCol)
        painter.fillRect(QRect(sizingLine, 0, 2, clientHeight()), Qt::black);
    else if (m_nMouseMode == MouseSizingRow)
        painter.fillRect(QRect(0, sizingLine, clientWidth(), 2), Qt::black);
    painter.restore();
}

bool CTableCtrl::DrawFocusMark(bool show, int row, int col, QPainter *painter)
{
    auto lock = Lock();
    QRect rect;
    if (!CellRect(row, col, rect))
        return false;
    // With no painter, the mark is only recorded and the cell is queued for repaint, one pixel
    // larger to the right and below. Hiding clears the mark only when it sits on this cell, so
    // hiding an old position leaves a mark on another cell in place.
    if (!painter) {
        if (show)
            d->focusMark = {row, col};
        else if (d->focusMark == CellPos{row, col})
            d->focusMark = {};
        viewport()->update(rect.adjusted(0, 0, 1, 1));
        return true;
    }
    const GridLayout g(d->table);
    // Ruler cells are drawn by the ruler painter and body cells as selected, and the mark lines
    // are drawn straight away on the given painter.
    if (row < g.fixedRows || col < g.fixedCols)
        DrawRulerCell(painter, row, col, rect, 0);
    else
        DrawCellAt(painter, row, col, rect, true, false);
    d->drawFocusMarkLines(*painter, rect, show);
    return true;
}

// --- Text heights ---------------------------------------------------------------------------------

int CTableCtrl::MeasureTextLines(const QFontMetrics *metrics, const QString &text, const QRect &rect)
{
    return TablePainter::measureTextLines(metrics, text, rect);
}

int CTableCtrl::MeasureTextLines(int textWidth, int lineHeight, const QRect &rect)
{
    return TablePainter::measureTextLines(textWidth, lineHeight, rect);
}

// Wrapped lines are the text's width without line breaks divided by the cell width and rounded up,
// plus one line per newline, with 4 pixels between wrapped lines. For width 250, cell width 100,
// one newline and line height 16: (250+99)/100 = 3, and (3+1)*16 + 4*2 = 72. The result is -1 when
// there is no cell or no rectangle.
int CTableCtrl::GetCellTextHeight(int row, int col) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    QRect rect;
    if (!cell || !CellRect(row, col, rect))
        return -1;
    const QFont font = cell->m_pLogFont ? d->fontFor(*cell->m_pLogFont) : d->defaultFont();
    const QFontMetrics metrics(font);
    const QString &text = cell->m_strText;
    // QRect's right minus left is one less than its width, so the width used here is one pixel
    // short of the rectangle.
    const int width = rect.right() - rect.left();
    const int advance = metrics.horizontalAdvance(QString(text).remove(u'\r').remove(u'\n'));
    const int lines = width <= 0 ? 1 : (advance + width - 1) / width;
    return (lines + int(text.count(u'\n'))) * metrics.height() + 4 * std::max(lines - 1, 0);
}

// Column 0 is skipped, and row 0 returns its current height. A cell outside any merged area counts
// its own need. A merged area counts only at its last row, through a covered cell, and needs what
// its master needs less the rows of the area above this row.
int CTableCtrl::GetRowMaxHeight(int row, bool useCurrentHeights) const
{
    auto lock = Lock();
    const CellTable &t = d->table;
    if (!t.isValidCell(row, 1))
        return -1;
    if (row == 0)
        return t.rowHeight(0);
    int running = 0;
    bool areaFound = false;
    int above = 0;
    int largestMasterNeed = 0;
    for (int c = 1; c < t.colCount(); ++c) {
        const TableCell *cell = t.cellAt(row, c);
        if (cell->m_nSpanRows == 0) {
            running = std::max(running, GetCellTextHeight(row, c));
            continue;
        }
        if (cell->areaLastRow() != row || !cell->m_bCovered)
            continue;
        const int need = GetCellTextHeight(cell->m_nMasterRow, cell->m_nMasterCol);
        // above is summed once, for the first area whose need passes the running height; later
        // areas only raise largestMasterNeed.
        if (areaFound) {
            largestMasterNeed = std::max(largestMasterNeed, need);
        } else if (need > running) {
            areaFound = true;
            largestMasterNeed = need;
            // When current heights are not used, the rows above use their own needed heights,
            // found by recursion.
            for (int r = cell->m_nMasterRow; r < row; ++r)
                above += useCurrentHeights ? t.rowHeight(r) : GetRowMaxHeight(r, false);
        }
    }
    // Example: unmerged cells need 20, a master needs 70 and the rows above sum to 40, giving
    // max(20, 70 - 40) = 30.
    return areaFound ? std::max(running, largestMasterNeed - above) : running;
}

void CTableCtrl::AutoFitVisibleRows(int leadRow, int, int lastRow, int)
{
    auto lock = Lock();
    if (!d->m_bAutoRowHeight)
        return;
    CellTable &t = d->table;
    const GridLayout g(t);
    bool changed = false;
    // Rows only ever grow here; a row taller than its text keeps its height.
    auto grow = [&](int r) {
        const int need = GetRowMaxHeight(r, false);
        if (need > t.rowHeight(r)) {
            t.setRowHeight(r, need);
            changed = true;
        }
    };
    // Frozen rows are always checked, then the scrolled rows from the first one shown (the same
    // start as the scrolled band in clientLayout) down to lastRow.
    for (int r = g.fixedRows; r < g.frozenRowEnd(); ++r)
        grow(r);
    for (int r = std::max(leadRow + g.notScrollRows, g.frozenRowEnd()); r <= lastRow; ++r)
        grow(r);
    // Scroll bars and repaint follow only when some row grew, so a paint that changes nothing does
    // not schedule another one.
    if (changed) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void CTableCtrl::AutoFitRowHeights()
{
    auto lock = Lock();
    CellTable &t = d->table;
    bool changed = false;
    // Every row but the ruler row is checked, and merged areas count rows above at their current
    // heights.
    for (int r = 1; r < t.rowCount(); ++r) {
        const int need = GetRowMaxHeight(r, true);
        if (need > t.rowHeight(r)) {
            t.setRowHeight(r, need);
            changed = true;
        }
    }
    if (changed) {
        UpdateScrollBars();
        viewport()->update();
    }
}

void CTableCtrl::SetAutoRowHeight(bool on)
{
    auto lock = Lock();
    d->m_bAutoRowHeight = on;
}

bool CTableCtrl::AutoRowHeight() const { return d->m_bAutoRowHeight; }

void CTableCtrl::SetTableBkColor(Colorref colour)
{
    auto lock = Lock();
    CellTable &t = d->table;
    const Colorref old = t.header().m_crBack;
    const GridLayout g(t);
    // Only body cells whose background still matches the old table colour take the new one; cells
    // with their own colour and the ruler cells keep theirs.
    for (int r = g.fixedRows; r < g.rows; ++r)
        for (int c = g.fixedCols; c < g.cols; ++c)
            if (TableCell *cell = t.cellAt(r, c); cell->m_crBack == old)
                cell->m_crBack = colour;
    t.header().m_crBack = colour;
    viewport()->update();
}

Colorref CTableCtrl::TableBkColor() const
{
    auto lock = Lock();
    return d->table.header().m_crBack;
}

bool CTableCtrl::DefaultFontRecord(CellFontRecord &record) const
{
    auto lock = Lock();
    // false until defaultFont has first built the default record.
    if (!d->m_pDefLogFont)
        return false;
    record = *d->m_pDefLogFont;
    return true;
}

} // namespace vorlyn
