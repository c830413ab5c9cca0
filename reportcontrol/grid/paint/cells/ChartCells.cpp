#include "reportcontrol/grid/paint/cells/ChartCells.h"

#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/NumberFormat.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

namespace vorlyn {
namespace {

constexpr double kPi = 3.1415926535;

QColor colourOf(Colorref c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// A value that is no finite number (a data cell's "1e999" reads as infinity) counts as 0: it has no
// height, share or axis number that could be drawn.
QList<double> finiteValues(QList<double> values)
{
    for (double &v : values)
        if (!std::isfinite(v))
            v = 0;
    return values;
}

// The largest value: each value above the current one becomes it, truncated (3.7 and 2 give 3).
// Kept in double, as every value on the value axis is: a data cell may hold any finite number.
double largestOf(const QList<double> &values)
{
    double largest = 0;
    for (double v : values)
        if (v > largest)
            largest = std::trunc(v);
    return largest;
}

// A value in single precision, as the bars and slices take it; a value beyond single precision's
// range keeps its double, so it neither overflows nor turns infinite.
bool fitsSingle(long double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }
double single(double v) { return fitsSingle(v) ? double(float(v)) : v; }

// A pixel offset truncated toward zero and held within low..high: however far a value lies beyond
// the axis top or below 0, its bar or point stays in the chart's rectangle.
int heldPixels(double pixels, int low, int high)
{
    if (pixels <= low)
        return low;
    if (pixels >= high)
        return high;
    return int(pixels);
}

// An axis number as a whole number: all its digits while a double holds them exactly, else in
// exponent form ("1e+300"), which stays short.
QString axisNumber(double v)
{
    return std::fabs(v) < 1e15 ? QString::number(qint64(v)) : QString::number(v, 'g', 6);
}

// The three axis labels: 0, half and top, each in a box 10 high whose bottom is at its tick.
void addAxisLabels(ChartLayout &l, int left, int right, int base, int plotHeight)
{
    const int half = plotHeight / 2;
    const double texts[] = {0, std::trunc(l.largest * 0.5), l.largest};
    for (int i = 0; i < 3; ++i) {
        const int tick = base - i * half;
        l.axisLabels.append({QRect(QPoint(left, tick - 10), QPoint(right - 1, tick - 1)), axisNumber(texts[i]), true});
    }
}

// A rectangle from left, top to right, bottom with right and bottom exclusive.
QRect span(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

ChartLegend legendAt(int x, int y, int limit, int right, const QString &label)
{
    ChartLegend legend;
    legend.box = span(x, y, x + 10, y + 15);
    legend.label = {span(x + 10, y, right, y + 15), label, false};
    legend.shown = y + 15 <= limit;
    return legend;
}

void layoutBars(ChartLayout &l, int left, int top, int right, int bottom, const QList<double> &values,
                const QStringList &labels, const std::function<int(const QString &)> &textWidth)
{
    int widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, textWidth(label));
    const int base = bottom - 40;
    l.axes = {QLine(left + 50, top + 20, left + 50, base), QLine(left + 50, base, right - widest - 20, base)};
    const int plotHeight = bottom - top - 60;
    l.scale = l.largest > 0 ? double(plotHeight) / l.largest : 0;
    addAxisLabels(l, left + 2, left + 48, base, plotHeight);
    const qsizetype n = values.size();
    if (n == 0)
        return;
    const int width = (right - left - widest - 95) / int(2 * n - 1);
    for (qsizetype i = 0; i < n; ++i) {
        const int x = left + 55 + int(i) * 2 * width;
        // From the rectangle's top (a value above the axis top rises above the plot) to its bottom.
        const int height = heldPixels(single(values[i]) * l.scale, base - bottom, base - top);
        ChartBar bar;
        // Up from the axis, or down from it for a value below 0.
        bar.bar = span(x, std::min(base - height, base), x + width, std::max(base - height, base));
        bar.label = {span(x, base, x + 2 * width - 5, bottom), labels.value(i), false};
        bar.legend = legendAt(right - widest - 20, top + 20 + 20 * int(i), base, right, labels.value(i));
        l.bars.append(bar);
    }
}

void layoutLine(ChartLayout &l, int left, int top, int right, int bottom, const QList<double> &values)
{
    l.axes = {QLine(left + 40, top + 20, left + 40, bottom - 10), QLine(left + 37, top + 26, left + 40, top + 20),
              QLine(left + 40, top + 20, left + 43, top + 26), QLine(left + 40, bottom - 20, right - 20, bottom - 20),
              QLine(right - 26, bottom - 23, right - 20, bottom - 20), QLine(right - 20, bottom - 20, right - 26, bottom - 17)};
    const int plotHeight = bottom - top - 40;
    l.scale = l.largest > 0 ? double(plotHeight) / l.largest : 0;
    addAxisLabels(l, left + 2, left + 38, bottom - 20, plotHeight);
    const qsizetype n = values.size();
    if (n == 0)
        return;
    const int step = (right - left - 65) / int(2 * n - 1);
    for (qsizetype i = 0; i < n; ++i)
        l.line << QPoint(left + 45 + 2 * int(i) * step, bottom - 20 - heldPixels(values[i] * l.scale, -20, bottom - 20 - top));
}

// The point of the circle for an angle in whole degrees (0 at the top, clockwise) at a share of the
// radius, truncated.
QPoint rimPoint(const QRect &disc, QPoint centre, int angle, double factor)
{
    angle %= 360;
    if (angle < 0)
        angle += 360;
    const double r = disc.height() * 0.5 * factor;
    const double a = angle * kPi / 180;
    return QPoint(int(centre.x() + std::sin(a) * r), int(centre.y() - std::cos(a) * r));
}

// The Qt angle of a point seen from the centre.
double qtAngle(QPoint centre, QPoint p)
{
    return std::atan2(double(centre.y() - p.y()), double(p.x() - centre.x())) * 180 / std::numbers::pi;
}

// A slice's sweep in whole degrees: the value over the total of 360, truncated, in single precision
// as long as both fit in it. Values of both signs can make the share of a small total huge: the
// sweep is held to ten turns, which draw as any whole number of turns does.
int sweepOf(double value, long double total)
{
    constexpr long double kMostDegrees = 3600;
    long double degrees;
    if (fitsSingle(value) && fitsSingle(total))
        degrees = float(value) / float(total) * 360;
    else
        degrees = value / total * 360;
    return int(std::clamp(std::trunc(degrees), -kMostDegrees, kMostDegrees));
}

void layoutPie(ChartLayout &l, int left, int top, int right, int bottom, const QList<double> &values,
               const QStringList &labels)
{
    const int d = std::min(right - left - 40, bottom - top - 40);
    l.disc = QRect(left + 20, top + 20, std::max(d, 0), std::max(d, 0));
    const QPoint centre(left + 20 + d / 2, top + 20 + d / 2);
    // Summed in long double: values near the largest double do not overflow their total.
    long double total = 0;
    for (double v : values)
        total += std::trunc(v);
    int sum = 0;
    QPoint start = rimPoint(l.disc, centre, 0, 1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        PieSlice s;
        s.legend = legendAt(left + 20 + d + 20, top + 20 + 20 + 20 * int(i), top + 20 + d - 20, right, labels.value(i));
        if (total != 0) {
            s.sweep = sweepOf(values[i], total);
            sum += s.sweep;
            if (i == values.size() - 1 && sum < 360)
                sum = 360;
            s.sum = sum;
            s.start = start;
            s.end = rimPoint(l.disc, centre, sum, 1);
            s.drawn = s.end != s.start;
            if (s.drawn) {
                s.startAngle = qtAngle(centre, s.start);
                double span = s.startAngle - qtAngle(centre, s.end);
                while (span <= 0)
                    span += 360;
                s.spanAngle = -span;
            }
            if (s.sweep > 25) {
                s.labelled = true;
                s.labelAt = rimPoint(l.disc, centre, sum - s.sweep / 2, 0.6);
                s.percent = QString::asprintf("%.0f%%", s.sweep * 0.2777777777777778);
            }
            start = s.end;
        }
        l.slices.append(s);
    }
}

// A text single line, vertically centred in its box, placed from the font's metrics; a text kept
// from an earlier paint is drawn as it was laid out then.
void drawText(QPainter &painter, const QFontMetricsF &metrics, const ChartText &t, ChartTextCache *texts = nullptr)
{
    const qreal top = t.box.top() + (t.box.height() - metrics.height()) / 2;
    if (texts) {
        auto it = texts->find(t.text);
        if (it == texts->end()) {
            it = texts->insert(t.text, QStaticText(t.text));
            it->setTextFormat(Qt::PlainText);
            it->prepare(painter.transform(), painter.font());
        }
        const qreal x = t.rightAligned ? t.box.left() + t.box.width() - it->size().width() : t.box.left();
        painter.drawStaticText(QPointF(x, top), *it);
        return;
    }
    const qreal width = metrics.horizontalAdvance(t.text);
    const qreal x = t.rightAligned ? t.box.left() + t.box.width() - width : t.box.left();
    painter.drawText(QPointF(x, top + metrics.ascent()), t.text);
}

void drawLegend(QPainter &painter, const QFontMetricsF &metrics, const ChartLegend &legend, const QColor &colour,
                ChartTextCache *texts)
{
    if (!legend.shown)
        return;
    painter.fillRect(legend.box, colour);
    drawText(painter, metrics, legend.label, texts);
}

std::atomic<quint32> colourSeed{1};

// The C runtime's 15-bit sequence, so a seed gives the same colours everywhere.
int nextRandom()
{
    quint32 seed = colourSeed.load();
    quint32 next;
    do
        next = seed * 214013u + 2531011u;
    while (!colourSeed.compare_exchange_weak(seed, next));
    return int((next >> 16) & 0x7FFF);
}

} // namespace

ChartLayout LayoutChart(int kind, int left, int top, int right, int bottom, const QList<double> &given,
                        const QStringList &labels, const std::function<int(const QString &)> &textWidth)
{
    const QList<double> values = finiteValues(given);
    ChartLayout l;
    l.kind = kind;
    l.largest = largestOf(values);
    switch (kind) {
    case CellKind::BarChart: layoutBars(l, left, top, right, bottom, values, labels, textWidth); break;
    case CellKind::LineChart: layoutLine(l, left, top, right, bottom, values); break;
    case CellKind::PieChart: layoutPie(l, left, top, right, bottom, values, labels); break;
    default: break;
    }
    return l;
}

void PaintChart(QPainter &painter, const ChartLayout &l, const QList<Colorref> &colours, ChartTextCache *texts)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    const QPen textPen = painter.pen();
    const QFontMetricsF metrics(painter.font(), painter.device());
    switch (l.kind) {
    case CellKind::BarChart:
        painter.drawLines(l.axes);
        for (const ChartText &t : l.axisLabels)
            drawText(painter, metrics, t, texts);
        for (qsizetype i = 0; i < l.bars.size(); ++i) {
            const ChartBar &bar = l.bars[i];
            const QColor colour = colourOf(colours.value(i));
            painter.fillRect(bar.bar, colour);
            drawText(painter, metrics, bar.label, texts);
            drawLegend(painter, metrics, bar.legend, colour, texts);
        }
        break;
    case CellKind::LineChart:
        painter.setPen(QPen(QColor(89, 1, 250), 2));
        painter.drawLines(l.axes);
        painter.drawPolyline(l.line);
        painter.setPen(textPen);
        for (const ChartText &t : l.axisLabels)
            drawText(painter, metrics, t, texts);
        break;
    case CellKind::PieChart:
        if (l.disc.isEmpty())
            break;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(120, 0, 255));
        painter.drawEllipse(l.disc);
        for (qsizetype i = 0; i < l.slices.size(); ++i) {
            const PieSlice &s = l.slices[i];
            const QColor colour = colourOf(colours.value(i));
            if (s.drawn) {
                painter.setPen(textPen);
                painter.setBrush(colour);
                painter.drawPie(l.disc, int(std::lround(s.startAngle * 16)), int(std::lround(s.spanAngle * 16)));
            }
            if (s.labelled) {
                painter.setPen(Qt::white);
                // Its top left at the point less half the text's width and height.
                painter.drawText(QPointF(s.labelAt.x() - int(metrics.horizontalAdvance(s.percent)) / 2,
                                         s.labelAt.y() - int(metrics.height()) / 2 + metrics.ascent()),
                                 s.percent);
            }
            painter.setPen(Qt::black);
            drawLegend(painter, metrics, s.legend, colour, texts);
        }
        break;
    default: break;
    }
    painter.restore();
}

void SeedChartColours(quint32 seed) { colourSeed.store(seed); }

Colorref NextChartColour()
{
    const auto byte = [] { return quint8(int(nextRandom() * 255.0) & 0xFF); };
    const quint8 r = byte();
    const quint8 g = byte();
    const quint8 b = byte();
    return rgb(r, g, b);
}

const ChartDefinition *FindCellChart(const CellTable &table, CellId cell)
{
    for (const ChartDefinition &chart : table.attachments().charts)
        if (chart.cell == cell)
            return &chart;
    return nullptr;
}

double ChartPointValue(const CellTable &table, CellId dataCell)
{
    const TableCell *cell = table.cellById(dataCell);
    if (!cell)
        return 0;
    const TableCell *master = table.masterOf(*cell);
    return leadingNumber((master ? master : cell)->m_strText);
}

void RefreshPointValues(CellTable &table, CellId cell)
{
    for (ChartDefinition &chart : table.attachments().charts)
        if (chart.cell == cell)
            for (ChartPoint &point : chart.points)
                point.value = ChartPointValue(table, point.dataCell);
}

void CCellChart::draw(QPainter &painter, const QRect &rect, bool, bool)
{
    const QList<ChartDefinition> &charts = table_.attachments().charts;
    const ChartDefinition *chart = at_ >= 0 && at_ < charts.size() && charts[at_].cell == cell_ ? &charts[at_] : nullptr;
    if (!chart) {
        chart = FindCellChart(table_, cell_);
        if (!chart)
            return;
        at_ = chart - charts.data();
    }
    QList<double> values;
    QStringList labels;
    QList<Colorref> colours;
    for (const ChartPoint &point : chart->points) {
        values << ChartPointValue(table_, point.dataCell);
        labels << point.label;
        colours << point.color;
    }
    // Texts laid out for another font or device are laid out again; on paper none are kept.
    const bool screen = painter.device() && painter.device()->devType() != QInternal::Printer
                        && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    if (painter.font() != font_ || !screen) {
        texts_.clear();
        font_ = painter.font();
    }
    const QFontMetrics metrics(painter.font(), painter.device());
    const auto width = [&](const QString &text) {
        const auto it = screen ? texts_.constFind(text) : texts_.constEnd();
        return it != texts_.constEnd() ? int(it->size().width()) : metrics.horizontalAdvance(text);
    };
    const ChartLayout layout = LayoutChart(chart->kind, rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height(),
                                           values, labels, width);
    PaintChart(painter, layout, colours, screen ? &texts_ : nullptr);
}

} // namespace vorlyn
