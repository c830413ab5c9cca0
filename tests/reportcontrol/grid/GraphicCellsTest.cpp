// Charts, pictures and hyperlinks with no window: chart layouts as data for bar, line and pie
// charts (also without points or scale), a chart rendered and probed, a picture's natural size on
// a device of fixed metrics, the hyperlink text box by alignment, and each kind printed to PDF.
#include "reportcontrol/grid/paint/CCellImage.h"
#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/ReportPages.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"
#include "reportcontrol/grid/paint/cells/ChartCells.h"
#include "reportcontrol/grid/paint/cells/LinkCells.h"

#include "tests/support/PdfText.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <mutex>

using namespace vorlyn;

namespace {

// Labels measured 6 pixels a character.
int sixPerChar(const QString &text) { return 6 * int(text.size()); }

// Pads missing labels with their index ("p0", "p1", …) and lays the chart out in a 300 x 200 box
// at the origin, where each label measures six pixels a character; for {10, 20, 5} with no labels
// the names are "p0", "p1" and "p2".
ChartLayout layout(int kind, QList<double> values, QStringList labels = {})
{
    // Only a shorter label list is extended; a list longer than the values is passed on as it is.
    while (labels.size() < values.size())
        labels << QStringLiteral("p%1").arg(labels.size());
    return LayoutChart(kind, 0, 0, 300, 200, values, labels, sixPerChar);
}

// Collects the scale texts in order, so a test can compare the whole axis as one list of strings.
QStringList axisTexts(const ChartLayout &l)
{
    QStringList out;
    for (const ChartText &t : l.axisLabels)
        out << t.text;
    return out;
}

TEST(ChartCells, BarsScaleToTheLargestValueAndLayTheirLabelsAndLegends)
{
    // 300 x 200, widest label 12: plot height 140, bars 38 wide from x 55, two widths apart.
    const ChartLayout l = layout(CellKind::BarChart, {10, 20, 5}, {QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("c")});
    // The largest value is the maximum of the points: 20 of {10, 20, 5}.
    EXPECT_EQ(l.largest, 20);
    // The vertical axis runs from the plot top at 20 to the base at 160; the base stops at 268,
    // where the legend squares begin.
    EXPECT_EQ(l.axes, (QList<QLine>{QLine(50, 20, 50, 160), QLine(50, 160, 268, 160)}));
    EXPECT_EQ(axisTexts(l), (QStringList{"0", "10", "20"}));
    // Each scale box is 46 wide, ends on the axis at x 48 and ends on its tick (160, 90, 20), so
    // the labels 0, 10 and 20 sit just above their lines.
    const QRect boxes[] = {QRect(2, 150, 46, 10), QRect(2, 80, 46, 10), QRect(2, 10, 46, 10)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.axisLabels[i].box, boxes[i]) << i;
        EXPECT_TRUE(l.axisLabels[i].rightAligned);
    }
    ASSERT_EQ(l.bars.size(), 3);
    // A bar is value / largest x 140 high, standing on 160: 10 gives 70 high from 90, 5 gives 35
    // high from 125; bars start at 55 and step 76, two bar widths.
    EXPECT_EQ(l.bars[0].bar, QRect(55, 90, 38, 70));
    EXPECT_EQ(l.bars[1].bar, QRect(131, 20, 38, 140)) << "the largest value fills the plot height";
    EXPECT_EQ(l.bars[2].bar, QRect(207, 125, 38, 35));
    // The category label starts at its bar's left and fills the band from the base at 160 to the
    // chart's bottom at 200.
    EXPECT_EQ(l.bars[1].label.box, QRect(131, 160, 71, 40));
    EXPECT_EQ(l.bars[1].label.text, QStringLiteral("bb"));
    // The legend square is 10 x 15 at x 268; its text takes the rest of the width, 278 to 300,
    // which is 22.
    EXPECT_EQ(l.bars[2].legend.box, QRect(268, 60, 10, 15));
    EXPECT_EQ(l.bars[2].legend.label.box, QRect(278, 60, 22, 15));
    EXPECT_TRUE(l.bars[2].legend.shown);

    // The largest value is truncated: 3.7 rises above the axis top of 3.
    const ChartLayout t = layout(CellKind::BarChart, {3.7, 2});
    // The scale uses the truncated top of 3 and a middle of 1, and bars are scaled by it; 3.7 / 3
    // x 140 is about 172 pixels, so the bar rises above the plot top at 20.
    EXPECT_EQ(axisTexts(t), (QStringList{"0", "1", "3"}));
    EXPECT_LT(t.bars[0].bar.top(), 20);

    // Legends stop above the plot's bottom: 8 entries fit in 200 high, the ninth does not.
    QList<double> many(9, 1.0);
    // Nine points of 1: legend index 6 is still shown, and index 7 is the first that is hidden.
    const ChartLayout m = layout(CellKind::BarChart, many);
    EXPECT_TRUE(m.bars[6].legend.shown);
    EXPECT_FALSE(m.bars[7].legend.shown);
}

TEST(ChartCells, LinesStepAcrossThePlot)
{
    // A line chart has a plot 160 high, from the base at 180 up to 20: 10 of 20 lands at 100 and 5
    // at 140.
    const ChartLayout l = layout(CellKind::LineChart, {10, 20, 5});
    // Six axis lines here against two for bars; index 0 is the vertical axis and index 3 the base.
    ASSERT_EQ(l.axes.size(), 6);
    EXPECT_EQ(l.axes[0], QLine(40, 20, 40, 190));
    EXPECT_EQ(l.axes[3], QLine(40, 180, 280, 180));
    // The points start at x 45 and step 94 across the plot.
    EXPECT_EQ(l.line, QPolygon({QPoint(45, 100), QPoint(139, 20), QPoint(233, 140)}));
    // The line chart's scale boxes are 36 wide, left of its axis at x 40.
    EXPECT_EQ(l.axisLabels[2].box, QRect(2, 10, 36, 10));
}

TEST(ChartCells, PieSlicesInWholeDegreesWithTheirShares)
{
    // Each case lists, per slice, the whole-degree sweep, the running sum, the share text and
    // whether an arc is drawn.
    struct Case {
        QList<double> values;
        QList<int> sweeps;
        QList<int> sums;
        QStringList percents; // empty: no label
        QList<bool> drawn;
    } cases[] = {
        {{1, 1, 2}, {90, 90, 180}, {90, 180, 360}, {"25%", "25%", "50%"}, {true, true, true}},
        // The last slice reaches 360 degrees; its label keeps its own sweep's share.
        {{1, 6}, {51, 308}, {51, 360}, {"14%", "86%"}, {true, true}},
        {{1, 20}, {17, 342}, {17, 360}, {"", "95%"}, {true, true}},
        // One slice of 360 degrees ends where it starts: only the disc shows.
        {{5}, {360}, {360}, {"100%"}, {false}},
    };
    // Sweeps are value / total x 360, truncated: {1, 6} gives 51 and 308, and the last running sum
    // is set to 360 and not 359.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values.size());
        // A 17-degree slice of {1, 20} gets no share label, while a 51-degree one does.
        const ChartLayout l = layout(CellKind::PieChart, c.values);
        // The disc stays 160 x 160 at (20, 20) whatever the values.
        EXPECT_EQ(l.disc, QRect(20, 20, 160, 160));
        ASSERT_EQ(l.slices.size(), c.values.size());
        for (qsizetype i = 0; i < c.values.size(); ++i) {
            const PieSlice &s = l.slices[i];
            EXPECT_EQ(s.sweep, c.sweeps[i]) << i;
            EXPECT_EQ(s.sum, c.sums[i]) << i;
            EXPECT_EQ(s.percent, c.percents[i]) << i;
            EXPECT_EQ(s.labelled, !c.percents[i].isEmpty()) << i;
            EXPECT_EQ(s.drawn, c.drawn[i]) << i;
        }
    }
    // Rim points are truncated; slices join end to start.
    const ChartLayout l = layout(CellKind::PieChart, {1, 1, 2});
    // With the centre at (100, 100) and a radius of 80, the first slice starts at the top of the
    // disc.
    EXPECT_EQ(l.slices[0].start, QPoint(100, 20));
    // After 90 degrees the point is (180, 100 - 80 x cos 90 degrees); the cosine is a hair above
    // 0, so y = 99.99… truncates to 99.
    EXPECT_EQ(l.slices[0].end, QPoint(180, 99)) << "cos(90 degrees) of the ten-digit pi is just above 0";
    EXPECT_EQ(l.slices[1].start, l.slices[0].end);
    EXPECT_EQ(l.slices[1].end, QPoint(100, 180));
    // 0.6 x 80 = 48, and at 45 degrees 100 + 33.9 gives x 133 and 100 - 33.9 gives y 66.
    EXPECT_EQ(l.slices[0].labelAt, QPoint(133, 66)); // 45 degrees at 0.6 of the radius
    // The angles are in Qt's convention, counter-clockwise from three o'clock: starting at 90 with
    // a negative span runs clockwise from the top.
    EXPECT_NEAR(l.slices[0].startAngle, 90, 1);
    EXPECT_NEAR(l.slices[0].spanAngle, -90, 1);
    // The pie's legend begins at x 200, to the right of the disc, which ends at 180.
    EXPECT_EQ(l.slices[0].legend.box, QRect(200, 40, 10, 15));
}

TEST(ChartCells, ChartsWithoutPointsOrScaleDrawTheirAxesOrDisc)
{
    // No values, only values below 1, and only a negative value: none of them gives a scale, so
    // all three must fall back to empty bars, a flat line and undrawn slices.
    for (const QList<double> &values : {QList<double>{}, QList<double>{0.5, 0.2}, QList<double>{-3}}) {
        SCOPED_TRACE(values.size());
        const ChartLayout bars = layout(CellKind::BarChart, values);
        EXPECT_EQ(bars.axes.size(), 2);
        EXPECT_EQ(bars.scale, 0);
        EXPECT_EQ(axisTexts(bars), (QStringList{"0", "0", "0"}));
        for (const ChartBar &bar : bars.bars)
            EXPECT_TRUE(bar.bar.isEmpty());
        const ChartLayout line = layout(CellKind::LineChart, values);
        EXPECT_EQ(line.axes.size(), 6);
        for (const QPoint &p : line.line)
            EXPECT_EQ(p.y(), 180);
        const ChartLayout pie = layout(CellKind::PieChart, values);
        EXPECT_EQ(pie.disc, QRect(20, 20, 160, 160));
        for (const PieSlice &s : pie.slices)
            EXPECT_FALSE(s.drawn);
        // Painting them is quiet too.
        QImage image(300, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        for (const ChartLayout *l : {&bars, &line, &pie})
            PaintChart(painter, *l, {});
    }
    // A kind that is not a chart gets an empty layout, not axes of some default chart.
    EXPECT_TRUE(layout(999, {1, 2}).axes.isEmpty()) << "a kind that is no chart draws nothing";
}

// Any finite value a data cell holds draws a right chart: a value and its half give the axis top,
// a full bar and a half one, points at the top and the middle, and two equal slices.
TEST(ChartCells, AnyFiniteValueDrawsARightChart)
{
    const struct Case {
        double value;
        QStringList axis;
        // The chart is scaled only when the largest value is at least 1; 0 and -5 leave scale 0
        // with axis labels "0".
        bool scaled; // a largest value of 1 or more
    } cases[] = {
        {0, {"0", "0", "0"}, false},
        {1, {"0", "0", "1"}, true},
        {2147483648.0, {"0", "1073741824", "2147483648"}, true},
        {3e9, {"0", "1500000000", "3000000000"}, true},
        {1e300, {"0", "5e+299", "1e+300"}, true},
        {-5, {"0", "0", "0"}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        const ChartLayout bars = layout(CellKind::BarChart, {k.value, k.value / 2});
        EXPECT_EQ(axisTexts(bars), k.axis);
        ASSERT_EQ(bars.bars.size(), 2);
        // The plot runs from y 20 down to the axis at 160.
        EXPECT_EQ(bars.bars[0].bar.top(), k.scaled ? 20 : 160);
        EXPECT_EQ(bars.bars[0].bar.height(), k.scaled ? 140 : 0);
        EXPECT_EQ(bars.bars[1].bar.height(), k.scaled ? 70 : 0);

        const ChartLayout line = layout(CellKind::LineChart, {k.value, k.value / 2});
        EXPECT_EQ(axisTexts(line), k.axis);
        EXPECT_EQ(line.line[0].y(), k.scaled ? 20 : 180);
        EXPECT_EQ(line.line[1].y(), k.scaled ? 100 : 180);

        const ChartLayout pie = layout(CellKind::PieChart, {k.value, k.value});
        ASSERT_EQ(pie.slices.size(), 2);
        // Two equal values split the disc in half, even when both are -5; only zeros leave the
        // sweeps at 0.
        EXPECT_EQ(pie.slices[0].sweep, k.value == 0 ? 0 : 180);
        EXPECT_EQ(pie.slices[1].sum, k.value == 0 ? 0 : 360);
    }

    // Shares of values beyond any integer: 3:1.
    const ChartLayout pie = layout(CellKind::PieChart, {3e300, 1e300});
    EXPECT_EQ(pie.slices[0].sweep, 270);
    EXPECT_EQ(pie.slices[1].sweep, 90);
    EXPECT_EQ(pie.slices[0].percent, QStringLiteral("75%"));

    // A value far below 0 hangs its bar and point down to the chart's bottom edge, no further.
    const ChartLayout bars = layout(CellKind::BarChart, {1, -1e300});
    EXPECT_EQ(bars.bars[1].bar, QRect(bars.bars[1].bar.left(), 160, bars.bars[1].bar.width(), 40));
    const ChartLayout line = layout(CellKind::LineChart, {1, -1e300});
    EXPECT_EQ(line.line[1].y(), 200);
    // Slices of a total near 0 beside values far from it keep to ten turns.
    const ChartLayout turns = layout(CellKind::PieChart, {1e300, -1e300, 1});
    for (const PieSlice &s : turns.slices)
        EXPECT_LE(std::abs(s.sweep), 3600);
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const ChartLayout *l : {&pie, &bars, &line, &turns})
        PaintChart(painter, *l, {rgb(200, 30, 30), rgb(30, 160, 40), rgb(20, 20, 200)});
}

// A value that is no finite number (a data cell's "1e999" reads as infinity) counts as 0: beside 10
// and 5 it leaves the chart of 10 and 5, alone the chart without scale. Under the sanitizers this
// also holds every conversion of such a value to pixels defined.
TEST(ChartCells, AValueThatIsNoFiniteNumberCountsAsZero)
{
    // Infinity, minus infinity and NaN each replace the first point, beside 10 and 5.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    for (double odd : {inf, -inf, nan}) {
        SCOPED_TRACE(odd);
        const ChartLayout bars = layout(CellKind::BarChart, {odd, 10, 5});
        EXPECT_EQ(axisTexts(bars), (QStringList{"0", "5", "10"}));
        ASSERT_EQ(bars.bars.size(), 3);
        EXPECT_EQ(bars.bars[0].bar.height(), 0);
        EXPECT_EQ(bars.bars[0].bar.top(), 160);
        EXPECT_EQ(bars.bars[1].bar.height(), 140);
        const ChartLayout line = layout(CellKind::LineChart, {10, odd});
        EXPECT_EQ(axisTexts(line), (QStringList{"0", "5", "10"}));
        // With two points the step is 156 (2 x 78), so the zeroed second point sits on the base at
        // x 201.
        EXPECT_EQ(line.line, QPolygon({QPoint(45, 20), QPoint(45 + 2 * 78, 180)}));
        const ChartLayout pie = layout(CellKind::PieChart, {odd, 1, 3});
        ASSERT_EQ(pie.slices.size(), 3);
        // The non-finite slice has no sweep and is not drawn, leaving 1 and 3 to share the disc as
        // 90 and 270 degrees.
        EXPECT_EQ(pie.slices[0].sweep, 0);
        EXPECT_FALSE(pie.slices[0].drawn);
        EXPECT_EQ(pie.slices[1].sweep, 90);
        EXPECT_EQ(pie.slices[2].percent, QStringLiteral("75%"));
        const ChartLayout alone[] = {layout(CellKind::BarChart, {odd}), layout(CellKind::LineChart, {odd, odd}),
                                     layout(CellKind::PieChart, {odd, odd})};
        EXPECT_EQ(axisTexts(alone[0]), (QStringList{"0", "0", "0"}));
        EXPECT_TRUE(alone[0].bars[0].bar.isEmpty());
        EXPECT_EQ(alone[1].line[1].y(), 180);
        for (const PieSlice &s : alone[2].slices)
            EXPECT_FALSE(s.drawn);
        for (const ChartLayout *l : {&bars, &line, &pie, &alone[0], &alone[1], &alone[2]})
            PaintChart(painter, *l, {rgb(200, 30, 30), rgb(30, 160, 40), rgb(20, 20, 200)});
    }
    // The painter is ended here because the same image gets a second painter below.
    painter.end();

    // The cell's own drawing, from data cells that read as infinite.
    CellTable t;
    {
        // The table is built while holding its mutex.
        std::lock_guard lock(t.mutex());
        t.reset(3, 4, 1, 1);
        // "1e999" and "-1e999" read as infinite numbers; 20 is the only finite point.
        t.setCellText(2, 1, QStringLiteral("1e999"));
        t.setCellText(2, 2, QStringLiteral("-1e999"));
        t.setCellText(2, 3, QStringLiteral("20"));
        for (int kind : {CellKind::BarChart, CellKind::LineChart, CellKind::PieChart}) {
            // The three chart kinds go to row 1, each at a column counted from BarChart.
            TableCell *chart = t.cellAt(1, kind - CellKind::BarChart + 1);
            chart->m_nKind = kind;
            QList<ChartPoint> points;
            for (int col = 1; col <= 3; ++col)
                points.append(ChartPoint{t.cellAt(2, col)->id(), rgb(200, 0, 0), 0, QStringLiteral("p%1").arg(col)});
            t.attachments().charts.append(ChartDefinition{chart->id(), kind, points});
        }
    }
    image.fill(Qt::white);
    QPainter cells(&image);
    for (const ChartDefinition &chart : t.attachments().charts) {
        // Each chart cell is drawn from the table itself, through its cell id, not from a prepared
        // layout.
        CCellChart drawn(t, chart.cell);
        drawn.draw(cells, QRect(0, 0, 300, 200), false, false);
    }
}

TEST(ChartCells, ARenderShowsBarColoursTheDiscAndWhiteShares)
{
    QImage image(300, 200, QImage::Format_RGB32);
    const QList<Colorref> colours = {rgb(200, 30, 30), rgb(30, 160, 40), rgb(20, 20, 200)};
    auto render = [&](const ChartLayout &l) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        PaintChart(painter, l, colours);
    };
    const ChartLayout bars = layout(CellKind::BarChart, {10, 20, 5});
    render(bars);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.pixelColor(bars.bars[i].bar.center()), QColor(redOf(colours[i]), greenOf(colours[i]), blueOf(colours[i]))) << i;
    EXPECT_EQ(image.pixelColor(bars.bars[1].legend.box.center()), QColor(30, 160, 40));

    // A single slice of 360 degrees: the disc's own colour shows under it.
    render(layout(CellKind::PieChart, {5}));
    // (60, 100) lies inside the disc, left of the centre; with no arc drawn, the disc's own fill
    // shows there.
    EXPECT_EQ(image.pixelColor(60, 100), QColor(120, 0, 255));

    // Shares are written in white on their slices.
    const ChartLayout pie = layout(CellKind::PieChart, {1, 1, 2});
    render(pie);
    // (150, 60) is in the upper-right quarter, which is the first slice and gets colour 0.
    EXPECT_EQ(image.pixelColor(150, 60), QColor(200, 30, 30));
    int white = 0;
    // Counts light pixels in a 40 x 24 box around the third slice's label; more than five mean the
    // share text was written there.
    const QRect around(pie.slices[2].labelAt - QPoint(20, 12), QSize(40, 24));
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            white += image.pixelColor(x, y).red() > 160 && image.pixelColor(x, y).green() > 160;
    EXPECT_GT(white, 5);
    // Thirty pixels below the label the slice's own blue is undisturbed.
    EXPECT_EQ(image.pixelColor(pie.slices[2].labelAt + QPoint(0, 30)), QColor(20, 20, 200));
}

// A device of fixed metrics: 1000 x 800 pixels on 250 x 200 millimetres (4 a millimetre), 100 dpi.
class FixedDevice : public QPaintDevice {
public:
    // With no paint engine, the device can only be asked for its metrics, never painted on.
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    // 1000 pixels over 250 mm gives 4 pixels a millimetre; any metric not listed reads 0.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 1000;
        case PdmHeight: return 800;
        case PdmWidthMM: return 250;
        case PdmHeightMM: return 200;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 100;
        case PdmDepth: return 32;
        case PdmNumColors: return 0;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// Sets the physical resolution in dots per metre, so the loaded picture has a physical size: 3937
// is about 100 dpi and 3780 about 96 dpi.
QByteArray pngOf(QSize size, QColor colour, int dotsPerMetre)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// HIMETRIC units are hundredths of a millimetre, so 25.4 mm is 2540.
TEST(ImageCells, NaturalSizeFromTheHimetricSizeAndTheDeviceMetrics)
{
    // 100 pixels at 100 dpi and 96 at 96 dpi are both 25.4 mm: 2540 HIMETRIC units.
    for (const auto &[pixels, dpm] : {std::pair{100, 3937}, std::pair{96, 3780}}) {
        SCOPED_TRACE(pixels);
        CCellImage image;
        ASSERT_TRUE(image.LoadFromMemory(pngOf(QSize(pixels, pixels / 2), Qt::red, dpm)));
        EXPECT_EQ(image.himetric, QSize(2540, 1270));
        const FixedDevice device;
        // Screen: HIMETRIC x pixels a millimetre / 100; paper: over (dpi + 50).
        EXPECT_EQ(image.NaturalSize(device, false), QSize(101, 50));
        // For paper this device gives two thirds of the screen size: 101 x 100 / 150 ≈ 67 and 50 →
        // 33.
        EXPECT_EQ(image.NaturalSize(device, true), QSize(67, 33));
    }
    CCellImage image;
    // Bytes that start like a GIF but cannot be decoded leave the picture empty.
    EXPECT_FALSE(image.LoadFromMemory("GIF89a, no more")) << "what Qt cannot read is no picture";
    EXPECT_TRUE(image.bytes.isEmpty());
    EXPECT_FALSE(image.LoadFromFile(QStringLiteral("/nonexistent/a.png")));
}

TEST(ImageCells, StretchedFillsTheCellNaturalKeepsItsSize)
{
    CCellImage image;
    // At 3780 dpm on a 3780 dpm target, the 10 x 10 picture keeps its pixel size.
    ASSERT_TRUE(image.LoadFromMemory(pngOf(QSize(10, 10), Qt::red, 3780)));
    QImage target(200, 100, QImage::Format_RGB32);
    target.setDotsPerMeterX(3780);
    target.setDotsPerMeterY(3780);
    const QRect cell(20, 10, 120, 60);
    for (int display : {402, 401}) {
        SCOPED_TRACE(display);
        image.display = display;
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            image.draw(painter, cell, false, false);
        }
        // In both modes the picture starts at the cell's top-left.
        EXPECT_EQ(target.pixelColor(cell.topLeft()), QColor(Qt::red));
        // Display 402 reaches the cell's last pixel; with 401 the 10 x 10 picture leaves the
        // bottom-right white.
        EXPECT_EQ(target.pixelColor(cell.bottomRight()), display == 402 ? QColor(Qt::red) : QColor(Qt::white));
        EXPECT_EQ(target.pixelColor(cell.bottomRight() + QPoint(1, 1)), QColor(Qt::white)) << "nothing outside the cell";
    }
}

TEST(LinkCells, TheTextBoxFollowsTheAlignment)
{
    // The text mixes CJK and Latin, so whatever font the system falls back to is measured the same
    // way by the test and by OnLinkText.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    TableCell cell;
    cell.m_strText = QStringLiteral("链接 link");
    // Centres: x 100 + 100 = 200 and y 50 + 30 = 80, as used in the middle entries below.
    const QRect rect(100, 50, 201, 61); // left 100, right 300, top 50, bottom 110
    const int w = metrics.horizontalAdvance(cell.m_strText);
    const int h = TablePainter::measureTextLines(&metrics, cell.m_strText, rect);
    ASSERT_GT(h, 0);
    // The text box is w wide at the left, centred or right-aligned; h comes from the table
    // painter's own line measure.
    const int lefts[] = {100, 100 + 100 - w / 2, 300 - w};
    const int tops[] = {50, 50 + 30 - h / 2, 110 - h};
    for (int v = 0; v < 3; ++v)
        for (int hz = 0; hz < 3; ++hz) {
            SCOPED_TRACE(testing::Message() << "horizontal " << hz << " vertical " << v);
            // The horizontal alignment is in the low byte and the vertical one in the byte above:
            // hz 2, v 1 gives 0x102.
            cell.m_nAlign = quint16(hz | (v << 8));
            const int x = lefts[hz];
            const int y = tops[v];
            const int midY = y + h / 2;
            const int midX = x + w / 2;
            // Every edge of the box counts as on the text, and one pixel beyond any edge does not.
            EXPECT_TRUE(OnLinkText(cell, rect, QPoint(x, midY), metrics));
            EXPECT_TRUE(OnLinkText(cell, rect, QPoint(x + w, midY), metrics));
            EXPECT_TRUE(OnLinkText(cell, rect, QPoint(midX, y), metrics));
            EXPECT_TRUE(OnLinkText(cell, rect, QPoint(midX, y + h), metrics));
            EXPECT_FALSE(OnLinkText(cell, rect, QPoint(x - 1, midY), metrics));
            EXPECT_FALSE(OnLinkText(cell, rect, QPoint(x + w + 1, midY), metrics));
            EXPECT_FALSE(OnLinkText(cell, rect, QPoint(midX, y - 1), metrics));
            EXPECT_FALSE(OnLinkText(cell, rect, QPoint(midX, y + h + 1), metrics));
        }
}

TEST(GraphicCells, ChartsPicturesAndLinksPrintToPdf)
{
    CellTable t;
    {
        std::lock_guard lock(t.mutex());
        // Column 1 and rows 1 and 2 are enlarged, so the chart and the picture have room on a
        // single page.
        t.reset(5, 4, 1, 1);
        t.setColWidth(1, 300);
        t.setRowHeight(1, 200);
        t.setRowHeight(2, 120);
        t.setCellText(3, 2, QStringLiteral("20"));
        t.setCellText(3, 3, QStringLiteral("35"));
        TableCell *chart = t.cellAt(1, 1);
        chart->m_nKind = CellKind::BarChart;
        chart->m_strText = QStringLiteral("Chart");
        // The bar chart reads the values 20 and 35 from row 3, with CJK category names.
        t.attachments().charts.append(ChartDefinition{
            chart->id(), CellKind::BarChart,
            {ChartPoint{t.cellAt(3, 2)->id(), rgb(200, 0, 0), 0, QStringLiteral("大米")},
             ChartPoint{t.cellAt(3, 3)->id(), rgb(0, 200, 0), 0, QStringLiteral("面粉")}}});
        t.setCellImage(2, 1, "png", pngOf(QSize(40, 30), Qt::blue, 3780), CellKind::ImageStretched);
        t.setCellText(4, 1, QStringLiteral("官网"));
        t.cellAt(4, 1)->m_pLink = std::make_shared<CLinkCell>();
        t.cellAt(4, 1)->m_pLink->m_strURL = QStringLiteral("https://example.com");
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("graphics.pdf"));
    ASSERT_TRUE(PrintTableToPdf(t, pdf));
    const QStringList pages = testing_support::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // 35 is the axis top and 17 the truncated half of it; the link text is printed as well.
    for (const char *text : {"大米", "面粉", "35", "17", "官网"})
        EXPECT_TRUE(testing_support::pdfShows(pages[0], QString::fromUtf8(text))) << text;
    // A chart cell's own text is replaced by the chart.
    EXPECT_FALSE(testing_support::pdfShows(pages[0], QStringLiteral("Chart")));
    EXPECT_FALSE(testing_support::pdfShows(pages[0], QStringLiteral("Image")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw file is searched for an image object dictionary, which the picture cell should
    // produce.
    EXPECT_TRUE(file.readAll().contains("/Subtype /Image")) << "the picture is on the page";
}

} // namespace
