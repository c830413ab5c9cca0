// Chart cells (kinds 301 bar, 302 line, 303 pie): a small chart drawn with QPainter inside the cell
// from values held in other cells. The layout is computed as data first (axes, bars, points, pie
// slices, labels, legends), then painted; no chart divides by zero when it has no points, no
// positive value or a pie total of 0: it shows its axes or its disc. Values are laid out in double,
// so any finite number draws, and one that is not (infinity, NaN) counts as 0; bars and points stay
// within the chart's rectangle.
#pragma once

#include "reportcontrol/grid/paint/CellGraphic.h"
#include "reportcontrol/grid/model/Colorref.h"

#include <QLine>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace vorlyn {

class CellTable;
struct ChartDefinition;

// A text in a box: drawn single line and vertically centred, aligned left or right.
struct ChartText {
    QRect box;
    QString text;
    bool rightAligned = false;
};

struct ChartLegend {
    QRect box;        // 10 x 15, filled with the point's colour
    ChartText label;  // from the box's right edge to the chart's right edge
    bool shown = false; // only while the box stays above the plot's bottom
};

struct ChartBar {
    QRect bar;       // from the value's height down to the axis
    ChartText label; // under the bar
    ChartLegend legend;
};

struct PieSlice {
    int sweep = 0;     // whole degrees
    int sum = 0;       // the angle reached, clockwise from the top
    QPoint start;      // truncated rim points
    QPoint end;
    bool drawn = false; // start and end differ
    double startAngle = 0; // Qt angles (degrees, counter-clockwise from three o'clock) of the rim points
    double spanAngle = 0;  // negative: clockwise
    bool labelled = false; // sweep above 25 degrees
    QPoint labelAt;
    QString percent;
    ChartLegend legend;
};

struct ChartLayout {
    int kind = 0;
    double largest = 0; // the largest value, truncated; 0: no scale
    double scale = 0;
    QList<QLine> axes;        // bar: y then x; line: y, its arrow, x, its arrow
    QList<ChartText> axisLabels; // 0, half and top
    QList<ChartBar> bars;
    QPolygon line;
    QRect disc;
    QList<PieSlice> slices;
};

// The layout of a chart of `kind` over the rectangle from left, top to right, bottom (right and
// bottom exclusive); textWidth measures a label in the font the chart is drawn with.
ChartLayout LayoutChart(int kind, int left, int top, int right, int bottom, const QList<double> &values,
                        const QStringList &labels, const std::function<int(const QString &)> &textWidth);
// The texts of a chart laid out once for its font and kept between paints (null: none kept).
using ChartTextCache = QHash<QString, QStaticText>;
// Paints a layout in the painter's pen colour and font; each point's colour from colours.
void PaintChart(QPainter &painter, const ChartLayout &layout, const QList<Colorref> &colours,
                ChartTextCache *texts = nullptr);

// The colours new chart points get: three bytes from a 15-bit pseudo-random sequence, each the
// low byte of the number times 255. Seeded per process; a test seeds it to know the colours.
void SeedChartColours(quint32 seed);
Colorref NextChartColour();

// The chart of a chart cell as the table keeps it (ChartDefinition), drawn with the values its
// data cells hold at each drawing.
class CCellChart final : public CellGraphic {
public:
    CCellChart(const CellTable &table, CellId cell) : table_(table), cell_(cell) {}

    CellId cell() const override { return cell_; }
    void draw(QPainter &painter, const QRect &rect, bool keepRect, bool printing) override;

private:
    const CellTable &table_;
    CellId cell_;
    qsizetype at_ = -1; // where the table's chart list held the chart when last looked up
    QFont font_;        // the font the kept texts were laid out in
    ChartTextCache texts_;
};

// The chart of a cell (by its merged area's master), null when it has none.
const ChartDefinition *FindCellChart(const CellTable &table, CellId cell);
// The value a point reads from its data cell: the leading number of the text of the cell's
// merged area's master; 0 when the cell is gone or its text is no number.
double ChartPointValue(const CellTable &table, CellId dataCell);
// Every point of the cell's chart takes the value its data cell holds now (the value the report
// file keeps).
void RefreshPointValues(CellTable &table, CellId cell);

} // namespace vorlyn
