#include "reportcontrol/grid/paint/TablePainter.h"

#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/paint/CellGraphic.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/DrawingTools.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vorlyn {
namespace {

// The room between a cell's text and its left and right edges, in pixels (logical units in print).
constexpr int kCellPadding = 2;

// The outline and fill of a rectangle that leaves out its right and bottom pixel, as the cell
// shading always did, so the border line stays visible. A cell one pixel or less wide or high has
// nothing left to shade (a smaller rectangle would turn over onto its neighbours).
void shadeRect(QPainter &painter, const QRect &rect)
{
    if (rect.width() < 2 || rect.height() < 2)
        return;
    painter.drawRect(QRect(rect.left(), rect.top(), rect.width() - 2, rect.height() - 2));
}

QString textLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

// Text in a box: lines break at word boundaries (anywhere inside a word too long for the box, and
// between Chinese characters), lines that do not fit below the first are left out, and the last
// shown line ends in an ellipsis when text remains.
// Whether a line surely fits `width` without shaping it: the characters' own advances with a pixel
// for each against kerning (which draws pairs closer, almost never apart by as much). Short texts
// in wide cells, most of a listing, are then drawn without being shaped twice.
bool fitsUnshaped(const QFontMetrics &metrics, const QString &text, int width)
{
    if (text.size() > 64)
        return false;
    const int margin = 1;
    int sum = 0;
    for (const QChar ch : text) {
        if (ch.isSurrogate() || ch.category() == QChar::Mark_NonSpacing)
            return false;
        sum += metrics.horizontalAdvance(ch) + margin;
        if (sum > width)
            return false;
    }
    return true;
}

// `text` has its line breaks as textLines gives them; `advance`, when not negative, is the width of
// its single line already measured with the painter's font (shaping a text costs more than drawing it).
void drawTextBox(QPainter &painter, const QRect &box, int hAlign, const QString &text, const QFontMetrics &metrics,
                 int advance = -1)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const Qt::Alignment align = hAlign == 1 ? Qt::AlignHCenter : hAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
    const bool oneLine = !text.contains(QChar::LineSeparator);
    if (oneLine && metrics.height() <= box.height()) {
        // A line keeps off the cell's lines by the padding, so that a right-aligned number and the
        // left-aligned text of the cell beside it stay apart, on paper and in a PDF's text as well.
        // A line too long for the whole padding keeps what it leaves room for, down to none.
        int padding = kCellPadding;
        if (advance < 0 && !fitsUnshaped(metrics, text, box.width() - 2 * kCellPadding))
            advance = metrics.horizontalAdvance(text);
        if (advance >= 0)
            padding = std::clamp((box.width() - advance) / 2, 0, kCellPadding);
        // A line that fits needs no clip (a clip costs a path on every page of a PDF).
        if (advance <= box.width()) {
            painter.drawText(box.adjusted(padding, 0, -padding, 0), int(align | Qt::AlignTop | Qt::TextSingleLine), text);
            return;
        }
    }
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    if (oneLine && metrics.height() <= box.height() && 2 * metrics.height() > box.height() + 2
        && box.width() >= metrics.height()) {
        // A line too wide for a box with room for one line only: the first line is all that shows,
        // and it ends in an ellipsis, so the text need not be laid out in lines first.
        painter.drawText(box, int(align | Qt::AlignTop | Qt::TextSingleLine), metrics.elidedText(text, Qt::ElideRight, box.width()));
        painter.restore();
        return;
    }
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int shown = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (shown == 0 || y <= box.height())
            ++shown;
    }
    layout.endLayout();
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i + 1 < shown || i + 1 == layout.lineCount()) {
            line.draw(&painter, box.topLeft());
            continue;
        }
        QString rest = text.mid(line.textStart());
        rest.replace(QChar::LineSeparator, u' ');
        const QString elided = metrics.elidedText(rest, Qt::ElideRight, box.width());
        const QRect lineBox(box.left(), box.top() + int(line.y()), box.width(), int(std::ceil(line.height())));
        painter.drawText(lineBox, int(align | Qt::AlignTop | Qt::TextSingleLine), elided);
    }
    painter.restore();
}

// The border lines of a paint, abutting segments of one pen joined into one line as they come: a
// printed page then carries a line per row and per column where it would carry one per cell.
class BorderRuns {
public:
    explicit BorderRuns(QPainter &painter) : painter_(painter) {}
    BorderRuns(const BorderRuns &) = delete;
    BorderRuns &operator=(const BorderRuns &) = delete;
    ~BorderRuns() { flush(); }

    // The segment from `from` to `to` (one row or one column of pixels) with the cell's pen for
    // the edge: 1 right, 2 bottom.
    void add(QPoint from, QPoint to, const TableCell &cell, int edge)
    {
        const int width = edge == 2 ? cell.m_nBottomLineWidth : cell.m_nRightLineWidth;
        const Colorref colour = edge == 2 ? cell.m_crBottomLine : cell.m_crRightLine;
        if (open_ && width == width_ && colour == colour_ && continues(from)) {
            to_ = to;
            return;
        }
        flush();
        open_ = true;
        from_ = from;
        to_ = to;
        width_ = width;
        colour_ = colour;
    }

    void flush()
    {
        if (!open_)
            return;
        open_ = false;
        QPen pen(toQColor(colour_));
        pen.setWidth(width_);
        pen.setCapStyle(width_ > 1 ? Qt::SquareCap : Qt::FlatCap);
        // A pen set again unchanged would still be written again into a printed page.
        if (painter_.pen() != pen)
            painter_.setPen(pen);
        painter_.drawLine(from_, to_);
    }

private:
    // The next segment starts one pixel on, down the same column or along the same row.
    bool continues(QPoint from) const
    {
        const bool down = from_.x() == to_.x() && from.x() == to_.x() && from.y() == to_.y() + 1;
        const bool along = from_.y() == to_.y() && from.y() == to_.y() && from.x() == to_.x() + 1;
        return down || along;
    }

    QPainter &painter_;
    bool open_ = false;
    QPoint from_;
    QPoint to_;
    int width_ = 0;
    Colorref colour_ = 0;
};

const Band *bandOf(const QList<Band> &bands, int index)
{
    for (const Band &band : bands)
        if (index >= band.first && index <= band.last)
            return &band;
    return nullptr;
}

// Hidden: not in a band, but before one (not past the last band, which the layout continues).
bool hiddenBetweenBands(const QList<Band> &bands, int index)
{
    if (bandOf(bands, index))
        return false;
    return std::any_of(bands.begin(), bands.end(), [index](const Band &b) { return b.first > index && b.last >= b.first; });
}

} // namespace

TablePainter::TablePainter(const CellTable &table, CellArt &art, TableLayout layout)
    : table_(table), art_(art), layout_(std::move(layout))
{
}

const Band *TablePainter::rowBandOf(int row) const { return bandOf(layout_.rows, row); }
const Band *TablePainter::colBandOf(int col) const { return bandOf(layout_.cols, col); }
bool TablePainter::rowShown(int row) const { return rowBandOf(row) != nullptr; }
bool TablePainter::colShown(int col) const { return colBandOf(col) != nullptr; }

// A row in a band lies where the band puts it; a hidden row before a band at that band's start;
// a row past the last band where the last band would put it.
int TablePainter::rowPos(int row) const
{
    for (const Band &band : layout_.rows)
        if (row <= band.last)
            return saturateToInt(band.start + std::max<qint64>(0, table_.rowTop(row) - table_.rowTop(band.first)));
    if (layout_.rows.isEmpty())
        return saturateToInt(table_.rowTop(row));
    const Band &last = layout_.rows.back();
    return saturateToInt(last.start + table_.rowTop(row) - table_.rowTop(last.first));
}

int TablePainter::colPos(int col) const
{
    for (const Band &band : layout_.cols)
        if (col <= band.last)
            return saturateToInt(band.start + std::max<qint64>(0, table_.colLeft(col) - table_.colLeft(band.first)));
    if (layout_.cols.isEmpty())
        return saturateToInt(table_.colLeft(col));
    const Band &last = layout_.cols.back();
    return saturateToInt(last.start + table_.colLeft(col) - table_.colLeft(last.first));
}

bool TablePainter::cellOrigin(int row, int col, QPoint &origin) const
{
    if (!table_.isValidCell(row, col))
        return false;
    origin = QPoint(colPos(col), rowPos(row));
    return true;
}

bool TablePainter::areaRect(int row, int col, QRect &rect) const
{
    QPoint origin;
    if (!cellOrigin(row, col, origin))
        return false;
    const TableCell *cell = table_.cellAt(row, col);
    int lastRow = row;
    int lastCol = col;
    if ((cell->m_nSpanRows || cell->m_nSpanCols) && table_.isValidCell(cell->areaLastRow(), cell->areaLastCol())) {
        lastRow = cell->areaLastRow();
        lastCol = cell->areaLastCol();
    }
    // A merged area whose end is hidden between two bands (scrolled out behind the non-scrolling
    // rows or columns) ends at the next band: its hidden end takes no room, and reaching past the
    // band's edge would lay the area over the rows shown there.
    const bool merged = lastRow != row || lastCol != col;
    int bottom = rowPos(lastRow) + table_.rowHeight(lastRow) - 1;
    if (merged && hiddenBetweenBands(layout_.rows, lastRow))
        bottom = rowPos(lastRow) - 1;
    int right = colPos(lastCol) + table_.colWidth(lastCol) - 1;
    if (merged && hiddenBetweenBands(layout_.cols, lastCol))
        right = colPos(lastCol) - 1;
    rect = QRect(origin, QPoint(right, bottom));
    return true;
}

bool TablePainter::isRuler(int row, int col) const
{
    return row < table_.fixedRowCount() || col < table_.fixedColCount();
}

bool TablePainter::drawnWhenEmpty(const TableCell &cell, const PaintOptions &options) const
{
    return familyOf(cell.m_nKind).drawnWhenEmpty(options.pageBody);
}

void TablePainter::paint(QPainter &painter, const QRect &clip, const PaintOptions &options) const
{
    if (clip.isEmpty() || table_.rowCount() == 0 || table_.colCount() == 0)
        return;
    auto selected = [&](int r, int c) { return options.selected && options.selected(r, c); };

    // Merged areas whose master is out of view are drawn once, from their first shown cell.
    QSet<CellId> areasDrawn;
    for (const Band &rows : layout_.rows) {
        for (const Band &cols : layout_.cols) {
            int y = rows.start;
            for (int r = rows.first; r <= rows.last && y <= clip.bottom(); ++r) {
                const int h = table_.rowHeight(r);
                int x = cols.start;
                for (int c = cols.first; c <= cols.last && x <= clip.right(); ++c) {
                    const int w = table_.colWidth(c);
                    const QRect rect(QPoint(x, y), QPoint(x + w - 1, y + h - 1));
                    x += w;
                    if (isRuler(r, c)) {
                        if (rect.intersects(clip))
                            drawRulerCell(painter, r, c, rect, options.printing);
                        continue;
                    }
                    const TableCell *cell = table_.cellAt(r, c);
                    if (!cell->m_bCovered) {
                        QRect area = rect;
                        if (cell->m_nSpanRows || cell->m_nSpanCols)
                            areaRect(r, c, area);
                        if (!area.intersects(clip) || (options.leftOut && options.leftOut(*cell)))
                            continue;
                        if (options.backgrounds)
                            fillBackground(painter, *cell, area);
                        const bool isSelected = selected(r, c);
                        if (isSelected || !cell->m_strText.isEmpty() || drawnWhenEmpty(*cell, options))
                            drawCell(painter, *cell, area, isSelected, false, QPoint(), options.printing);
                        continue;
                    }
                    if (options.printing)
                        continue;
                    const TableCell *master = table_.masterOf(*cell);
                    if (cellShown(master->row(), master->col()))
                        continue;
                    if (r != std::max(master->row(), rows.first) || c != std::max(master->col(), cols.first))
                        continue;
                    if (areasDrawn.contains(master->id()))
                        continue;
                    QRect shown;
                    areaRect(r, c, shown);
                    if (!shown.intersects(clip))
                        continue;
                    areasDrawn.insert(master->id());
                    if (options.backgrounds)
                        fillBackground(painter, *master, shown);
                    const bool isSelected = selected(master->row(), master->col());
                    if (isSelected || !master->m_strText.isEmpty() || drawnWhenEmpty(*master, options)) {
                        // The text sits where it would if the whole area were visible.
                        const QPoint shift(saturateToInt(table_.colLeft(c) - table_.colLeft(master->col())),
                                           saturateToInt(table_.rowTop(r) - table_.rowTop(master->row())));
                        drawCell(painter, *master, shown, isSelected, true, QPoint(std::max(shift.x(), 0), std::max(shift.y(), 0)));
                    }
                }
                y += h;
            }
        }
    }
    if (options.lines)
        paintBorders(painter, clip, options);
}

// Border lines last, over the backgrounds: a right line where a cell's merged area ends at its
// column, a bottom line where it ends at its row. Rulers get none.
void TablePainter::paintBorders(QPainter &painter, const QRect &clip, const PaintOptions &options) const
{
    painter.save();
    BorderRuns runs(painter);
    BorderRuns aboveRuns(painter);
    for (const Band &cols : layout_.cols) {
        int x = cols.start;
        for (int c = cols.first; c <= cols.last && x <= clip.right() + 8; ++c) {
            x += table_.colWidth(c);
            const int right = x - 1;
            if (right < clip.left() - 8 || c < table_.fixedColCount())
                continue;
            for (const Band &rows : layout_.rows) {
                int y = rows.start;
                for (int r = rows.first; r <= rows.last && y <= clip.bottom(); ++r) {
                    const int bottom = y + table_.rowHeight(r) - 1;
                    const TableCell *cell = table_.cellAt(r, c);
                    if (r >= table_.fixedRowCount() && cell->areaLastCol() == c && cell->m_bRightLine
                        && bottom >= clip.top())
                        runs.add(QPoint(right, y), QPoint(right, bottom), *cell, 1);
                    y = bottom + 1;
                }
            }
        }
    }
    for (const Band &rows : layout_.rows) {
        int y = rows.start;
        for (int r = rows.first; r <= rows.last && y <= clip.bottom() + 8; ++r) {
            const int top = y;
            y += table_.rowHeight(r);
            const int bottom = y - 1;
            if (bottom < clip.top() - 8 || r < table_.fixedRowCount())
                continue;
            const bool topLine = options.topLineFromAbove && &rows == &layout_.rows.front() && r == rows.first && r > 0;
            for (const Band &cols : layout_.cols) {
                int x = cols.start;
                for (int c = cols.first; c <= cols.last && x <= clip.right(); ++c) {
                    const int left = x;
                    const int right = x + table_.colWidth(c) - 1;
                    x = right + 1;
                    if (c < table_.fixedColCount() || right < clip.left())
                        continue;
                    const TableCell *cell = table_.cellAt(r, c);
                    if (cell->areaLastRow() == r && cell->m_bBottomLine)
                        runs.add(QPoint(left, bottom), QPoint(right, bottom), *cell, 2);
                    const TableCell *above = topLine ? table_.cellAt(r - 1, c) : nullptr;
                    if (above && above->areaLastRow() == r - 1 && above->m_bBottomLine)
                        aboveRuns.add(QPoint(left, top - 1), QPoint(right, top - 1), *above, 2);
                }
            }
        }
    }
    runs.flush();
    aboveRuns.flush();
    painter.restore();
}

void TablePainter::drawRulerCell(QPainter &painter, int row, int col, const QRect &rect, bool printing) const
{
    painter.save();
    painter.setClipRect(rect.adjusted(printing ? -1 : 0, printing ? -1 : 0, 0, 0), Qt::IntersectClip);
    if (!printing)
        painter.fillRect(rect, art_.rulerColour(QPalette::Button));
    painter.setPen(art_.rulerColour(QPalette::Light));
    painter.drawLine(rect.topRight(), rect.topLeft());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(art_.rulerColour(QPalette::Shadow));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomRight(), rect.bottomLeft());
    if (printing) {
        // On paper the light edges vanish: the ruler row gets a line above, the ruler column one
        // on its left.
        painter.setPen(Qt::black);
        if (row == 0 && col != 0)
            painter.drawLine(QPoint(rect.left() - 1, rect.top() - 1), QPoint(rect.right(), rect.top() - 1));
        if (col == 0)
            painter.drawLine(QPoint(rect.left() - 1, rect.top() - 1), QPoint(rect.left() - 1, rect.bottom()));
    }

    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (row == 0 && col == 0) {
        // The corner's triangle is measured by the cell, wherever the cell is drawn.
        const int n = std::min(inner.width(), inner.height());
        for (int i = 0; i <= n; ++i)
            painter.drawLine(QPoint(inner.right() - i, inner.bottom()), QPoint(inner.right(), inner.bottom() - i));
    } else {
        const QString text = row == 0 ? table_.columnHeader(col) : QString::number(row);
        painter.setPen(Qt::black);
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void TablePainter::drawCell(QPainter &painter, const TableCell &cell, const QRect &rect, bool selected, bool keepRect,
                            const QPoint &textShift, bool printing) const
{
    if (cell.m_bNotDrawn)
        return;
    const CellPaint p{painter, cell, rect, selected, keepRect, textShift, *this};
    const CellFamily &family = familyOf(cell.m_nKind);
    if (printing)
        family.print(p);
    else
        family.paint(p);
}

void TablePainter::drawCellText(const CellPaint &p, const CellText &t) const
{
    QPainter &painter = p.painter;
    const TableCell &cell = p.cell;
    const QRect &rect = p.rect;
    painter.save();
    QString text = t.text;
    QColor colour = Qt::black;
    if (!text.isEmpty() && cell.m_pLogFont) {
        colour = toQColor(t.red ? kNegativeRed : cell.m_crText);
        painter.setFont(art_.cellFont(cell.m_pLogFont.get()));
    } else if (t.red) {
        colour = toQColor(kNegativeRed);
    }

    if (p.selected) {
        painter.setPen(Qt::black);
        painter.setBrush(QColor(128, 128, 128));
        shadeRect(painter, rect);
    }
    // Pen and brush are set only when they change: a printed page carries every change (and the
    // restore below every change back) as graphics state.
    if (painter.brush().style() != Qt::NoBrush)
        painter.setBrush(Qt::NoBrush);

    if (t.zeroWhenEmpty && text.isEmpty())
        text = QStringLiteral("0");
    if (text.isEmpty()) {
        painter.restore();
        return;
    }
    if (const QPen pen(colour); painter.pen() != pen)
        painter.setPen(pen);
    if (t.shown)
        text = t.shown(text);
    if (t.form) {
        t.form(painter, text);
        painter.restore();
        return;
    }

    // The box of the text: the cell less its right and bottom pixel, moved back by what of the
    // area is out of view.
    const QPoint &textShift = p.textShift;
    QRect box(QPoint(rect.left() - textShift.x(), rect.top() - textShift.y()), QPoint(rect.right() - 1, rect.bottom() - 1));
    // The box reaches out of the cell only where part of a merged area lies out of view.
    if (!textShift.isNull())
        painter.setClipRect(rect, Qt::IntersectClip);
    const int hAlign = cell.horizontalAlign();
    const int vAlign = cell.verticalAlign();
    const QFontMetrics metrics(painter.font(), painter.device());
    const QString lines = textLines(text);
    int advance = -1;
    if (hAlign <= 2 && (vAlign == 1 || vAlign == 2)) {
        // Text placed lower than the top is measured, once for the placing and the drawing.
        advance = metrics.horizontalAdvance(QString(lines).remove(QChar::LineSeparator));
        const int h = measureTextLines(advance, metrics.height(), box.adjusted(0, 0, 1, 1));
        const int height = box.bottom() + 1 - box.top();
        if (vAlign == 1)
            box.setTop(box.top() + std::max(0, height / 2 - h / 2));
        else
            box.setTop(box.top() + std::max(0, height - h));
    }
    drawTextBox(painter, box, hAlign <= 2 ? hAlign : 0, lines, metrics, advance);
    painter.restore();
}

void TablePainter::fillBackground(QPainter &painter, const TableCell &cell, const QRect &rect) const
{
    if (cell.m_crBack != table_.header().m_crBack)
        painter.fillRect(rect, toQColor(cell.m_crBack));
}

void TablePainter::drawBorderSegment(QPainter &painter, QPoint &penPos, int x, int y, const TableCell &cell, int edge)
{
    int width = cell.m_nRightLineWidth;
    Colorref colour = cell.m_crRightLine;
    if (edge == 2) {
        width = cell.m_nBottomLineWidth;
        colour = cell.m_crBottomLine;
    } else if (edge == 4) {
        width = cell.m_nBottomLineWidth;
    }
    QPen pen(toQColor(colour));
    pen.setWidth(width);
    pen.setCapStyle(width > 1 ? Qt::SquareCap : Qt::FlatCap);
    // A pen set again unchanged would still be written again into a printed page.
    if (painter.pen() != pen)
        painter.setPen(pen);
    painter.drawLine(penPos, QPoint(x, y));
    penPos = QPoint(x, y);
}

int TablePainter::measureTextLines(const QFontMetrics *metrics, const QString &text, const QRect &rect)
{
    if (!metrics)
        return 0;
    return measureTextLines(metrics->horizontalAdvance(textLines(text).remove(QChar::LineSeparator)),
                            metrics->height(), rect);
}

int TablePainter::measureTextLines(int textWidth, int lineHeight, const QRect &rect)
{
    const int width = rect.right() - rect.left();
    if (width <= 0)
        return 1;
    const int lines = (textWidth + width - 1) / width;
    return lines * lineHeight + 6 * std::max(lines - 1, 0);
}

} // namespace vorlyn
