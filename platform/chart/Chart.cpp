#include "platform/chart/Chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace chart {

namespace {

// The rows' axis takes each label once only, while two rows may bear the same label (two shops'
// rows of one day): a repeated label gets a suffix of zero-width characters that draws as nothing.
QString invisibleSuffix(int n)
{
    static const QChar marks[] = {QChar(0x200B), QChar(0x200C), QChar(0x200D), QChar(0x2060)};
    QString suffix;
    for (; n > 0; n /= 4)
        suffix += marks[n % 4];
    return suffix;
}

// At most this many labels stand under the rows; beyond it every k-th row is labelled, so that
// the labels stay readable (and quick to lay out) under hundreds of bars.
constexpr int MaxLabels = 40;

// About this many steps stand on the value axis.
constexpr int ValueSteps = 5;

// The value axis from 0 (or the lowest value below it) to the highest value, in steps of 1, 2 or 5
// times a power of ten and never less than 1: every label is a whole number, each written once. An
// empty chart stands from 0 to 1.
struct ValueScale {
    double low;
    double high;
    int ticks;
};

ValueScale valueScale(double lowest, double highest)
{
    const double low = std::min(lowest, 0.0), high = std::max(highest, 0.0);
    const double wanted = (high - low) / ValueSteps;
    double step = 1;
    if (wanted > 1) {
        const double power = std::pow(10.0, std::floor(std::log10(wanted)));
        step = power;
        for (double factor : {1.0, 2.0, 5.0, 10.0})
            if (factor * power >= wanted) {
                step = factor * power;
                break;
            }
    }
    const double first = std::floor(low / step), last = std::max(std::ceil(high / step), first + 1);
    return {first * step, last * step, int(last - first) + 1};
}

// The series colours, first to third and on.
const QColor SeriesColours[] = {QColor(0, 0, 160), QColor(192, 0, 0), QColor(0, 128, 0), QColor(160, 120, 0)};

} // namespace

struct Chart::Private {
    Kind kind;
    QStringList series;
    QStringList labels;
    std::vector<std::vector<double>> values; // by column, then row
    int row = 1;
    int column = 1;
    QString title;
    bool dirty = true;
    bool syncQueued = false;

    QChartView *view = nullptr;
    QChart *chart = nullptr;
    QCategoryAxis *rowsAxis = nullptr;
    QValueAxis *valueAxis = nullptr;
    QBarSeries *bars = nullptr;
    QList<QBarSet *> barSets;
    QList<QLineSeries *> lines;
};

Chart::Chart(Kind kind, const QStringList &series, int rows, QWidget *parent) : QWidget(parent), d(new Private)
{
    d->kind = kind;
    d->series = series;
    d->values.resize(size_t(series.size()));
    d->chart = new QChart;
    d->chart->setAnimationOptions(QChart::NoAnimation);
    d->chart->legend()->setAlignment(Qt::AlignBottom);
    d->chart->setMargins(QMargins(4, 4, 4, 4));
    // The rows stand at 0, 1, 2, ... on a value axis that bears their labels: a category axis would
    // lay out a text item for every row, hundreds of them under a year of days.
    d->rowsAxis = new QCategoryAxis(d->chart);
    d->rowsAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    d->rowsAxis->setGridLineVisible(false);
    d->valueAxis = new QValueAxis(d->chart);
    d->valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    d->chart->addAxis(d->rowsAxis, Qt::AlignBottom);
    d->chart->addAxis(d->valueAxis, Qt::AlignLeft);
    if (kind == Kind::Bar) {
        d->bars = new QBarSeries(d->chart);
        for (int c = 0; c < series.size(); ++c) {
            auto *set = new QBarSet(series[c]);
            set->setColor(SeriesColours[std::min<size_t>(size_t(c), std::size(SeriesColours) - 1)]);
            set->setPen(Qt::NoPen);
            d->bars->append(set);
            d->barSets << set;
        }
        d->chart->addSeries(d->bars);
        d->bars->attachAxis(d->rowsAxis);
        d->bars->attachAxis(d->valueAxis);
    } else {
        for (int c = 0; c < series.size(); ++c) {
            auto *line = new QLineSeries(d->chart);
            line->setName(series[c]);
            QPen pen(SeriesColours[std::min<size_t>(size_t(c), std::size(SeriesColours) - 1)]);
            pen.setWidth(2);
            line->setPen(pen);
            d->chart->addSeries(line);
            line->attachAxis(d->rowsAxis);
            line->attachAxis(d->valueAxis);
            d->lines << line;
        }
    }
    d->view = new QChartView(d->chart, this);
    d->view->setRenderHint(QPainter::Antialiasing, false);
    d->view->setFrameShape(QFrame::NoFrame);
    d->view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    d->chart->setBackgroundRoundness(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    setRowCount(rows);
}

Chart::~Chart() = default;

Kind Chart::kind() const { return d->kind; }

int Chart::columnCount() const { return int(d->series.size()); }

int Chart::rowCount() const { return int(d->labels.size()); }

void Chart::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    d->labels.resize(rows);
    for (std::vector<double> &column : d->values)
        column.resize(size_t(rows), 0.0);
    d->row = std::clamp(d->row, 1, std::max(rows, 1));
    changed();
}

void Chart::setRow(int row)
{
    if (row >= 1 && row <= rowCount())
        d->row = row;
}

void Chart::setColumn(int column)
{
    if (column >= 1 && column <= columnCount())
        d->column = column;
}

int Chart::row() const { return d->row; }

int Chart::column() const { return d->column; }

void Chart::setRowLabel(const QString &label)
{
    if (rowCount() == 0)
        return;
    d->labels[d->row - 1] = label;
    changed();
}

void Chart::setData(const QString &text)
{
    if (rowCount() == 0 || columnCount() == 0)
        return;
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    d->values[size_t(d->column - 1)][size_t(d->row - 1)] = number && std::isfinite(value) ? value : 0.0;
    changed();
}

void Chart::setTitle(const QString &title)
{
    d->title = title;
    changed();
}

void Chart::setBackground(const QColor &colour)
{
    d->chart->setBackgroundBrush(colour);
    d->view->setBackgroundBrush(colour);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
}

QString Chart::title() const
{
    sync();
    return d->chart->title();
}

QString Chart::seriesName(int column) const
{
    if (column < 1 || column > columnCount())
        return {};
    return d->kind == Kind::Bar ? d->barSets[column - 1]->label() : d->lines[column - 1]->name();
}

QString Chart::rowLabel(int row) const
{
    return row >= 1 && row <= rowCount() ? d->labels[row - 1] : QString();
}

double Chart::value(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        return 0;
    sync();
    return d->kind == Kind::Bar ? d->barSets[column - 1]->at(row - 1) : d->lines[column - 1]->at(row - 1).y();
}

QStringList Chart::valueLabels() const
{
    sync();
    QStringList labels;
    const int ticks = d->valueAxis->tickCount();
    const double low = d->valueAxis->min(), high = d->valueAxis->max();
    for (int i = 0; i < ticks; ++i)
        labels << QString::asprintf(d->valueAxis->labelFormat().toLatin1().constData(),
                                    low + (high - low) * i / std::max(ticks - 1, 1));
    return labels;
}

QImage Chart::render(const QSize &size)
{
    resize(size);
    if (QLayout *l = layout())
        l->activate();
    sync();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Window));
    QWidget::render(&image);
    return image;
}

void Chart::changed()
{
    d->dirty = true;
    if (d->syncQueued)
        return;
    // A fill sets hundreds of cells one by one: the chart is drawn anew once, after the last.
    d->syncQueued = true;
    QMetaObject::invokeMethod(this, [this] { sync(); }, Qt::QueuedConnection);
}

void Chart::sync() const
{
    d->syncQueued = false;
    if (!d->dirty)
        return;
    d->dirty = false;
    const int rows = rowCount();
    const int step = rows > MaxLabels ? (rows + MaxLabels - 1) / MaxLabels : 1;
    for (const QString &label : d->rowsAxis->categoriesLabels())
        d->rowsAxis->remove(label);
    d->rowsAxis->setStartValue(-0.5);
    d->rowsAxis->setRange(-0.5, std::max(rows, 1) - 0.5);
    std::set<QString> used;
    QHash<QString, int> repeats;
    for (int r = 0; r < rows; r += step) {
        const QString &shown = d->labels[r];
        QString label = shown;
        for (int &n = repeats[shown]; !used.insert(label).second;)
            label = shown + invisibleSuffix(++n);
        d->rowsAxis->append(label, r);
    }

    double low = 0, high = 0;
    for (size_t c = 0; c < d->values.size(); ++c) {
        const std::vector<double> &column = d->values[c];
        for (double v : column) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (d->kind == Kind::Bar) {
            // Bars are kept and changed in place: taking one away costs the scene a search.
            QBarSet *set = d->barSets[int(c)];
            if (set->count() > rows)
                set->remove(rows, set->count() - rows);
            for (int r = 0; r < set->count(); ++r)
                if (set->at(r) != column[size_t(r)])
                    set->replace(r, column[size_t(r)]);
            if (set->count() < rows)
                set->append(QList<qreal>(column.begin() + set->count(), column.end()));
        } else {
            QList<QPointF> points;
            points.reserve(rows);
            for (int r = 0; r < rows; ++r)
                points << QPointF(r, column[size_t(r)]);
            d->lines[int(c)]->replace(points);
        }
    }
    const ValueScale scale = valueScale(low, high);
    d->valueAxis->setRange(scale.low, scale.high);
    d->valueAxis->setTickCount(scale.ticks);
    d->chart->setTitle(d->title);
}

} // namespace chart
