// The chart control as the sales charts fill it: rows and columns chosen by number, labels and
// values set from text and read back from what the chart draws, the row count changed under filled
// rows, repeated labels, and a drawing that shows the bars.
#include "platform/chart/Chart.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Fills the chart as the chart windows do: row by row, each column of the row from its text.
void fill(chart::Chart &c, const QList<std::pair<QString, QStringList>> &rows)
{
    c.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        c.setRow(r + 1);
        c.setRowLabel(rows[r].first);
        for (int col = 0; col < rows[r].second.size(); ++col) {
            c.setColumn(col + 1);
            c.setData(rows[r].second[col]);
        }
    }
}

TEST(Chart, CellsSetFromTextAreWhatTheChartDraws)
{
    for (chart::Kind kind : {chart::Kind::Bar, chart::Kind::Line}) {
        SCOPED_TRACE(kind == chart::Kind::Bar ? "bars" : "lines");
        chart::Chart c(kind, {QStringLiteral("收入"), QStringLiteral("成本"), QStringLiteral("毛利")}, 31);
        EXPECT_EQ(c.rowCount(), 31);
        EXPECT_EQ(c.columnCount(), 3);
        // Two shops' rows of one day bear the same label; a text that is no number, or none, is 0.
        fill(c, {{"18", {"250", "150", "100"}}, {"19", {"400.5", "", "-7.25"}}, {"19", {"80", "abc", "30"}}});
        EXPECT_EQ(c.rowCount(), 3);
        const double expected[3][3] = {{250, 150, 100}, {400.5, 0, -7.25}, {80, 0, 30}};
        for (int r = 1; r <= 3; ++r)
            for (int col = 1; col <= 3; ++col)
                EXPECT_DOUBLE_EQ(c.value(r, col), expected[r - 1][col - 1]) << r << "," << col;
        EXPECT_EQ(c.rowLabel(2), QStringLiteral("19"));
        EXPECT_EQ(c.rowLabel(3), QStringLiteral("19"));
        EXPECT_EQ(c.seriesName(3), QStringLiteral("毛利"));

        // A choice outside the chart is ignored; fewer rows drop the last ones, more come empty.
        c.setRow(9);
        c.setColumn(4);
        EXPECT_EQ(c.row(), 3);
        EXPECT_EQ(c.column(), 3);
        c.setRowCount(2);
        c.setRowCount(4);
        EXPECT_DOUBLE_EQ(c.value(2, 1), 400.5);
        EXPECT_DOUBLE_EQ(c.value(3, 1), 0);
        EXPECT_EQ(c.rowLabel(4), QString());
        c.setTitle(QStringLiteral("2003年营业状况统计图"));
        EXPECT_EQ(c.title(), QStringLiteral("2003年营业状况统计图"));
        c.setRowCount(0);
        EXPECT_EQ(c.rowCount(), 0);
        EXPECT_FALSE(c.render(QSize(300, 200)).isNull()) << "an empty chart still draws";
    }
}

// The value axis stands on 0 and climbs in whole steps, each label written once: money of a
// month with no posted day, of one small sale and of a good month, and a loss.
TEST(Chart, TheValueAxisClimbsFromZeroInWholeSteps)
{
    const struct {
        QStringList values;
        QStringList labels;
    } cases[] = {
        {{}, {"0", "1"}},
        {{"0"}, {"0", "1"}},
        {{"0.4"}, {"0", "1"}},
        {{"3"}, {"0", "1", "2", "3"}},
        {{"2.5", "9"}, {"0", "2", "4", "6", "8", "10"}},
        {{"12345.6", "800"}, {"0", "5000", "10000", "15000"}},
        {{"-35", "120"}, {"-50", "0", "50", "100", "150"}},
    };
    for (chart::Kind kind : {chart::Kind::Bar, chart::Kind::Line})
        for (const auto &c : cases) {
            chart::Chart ch(kind, {QStringLiteral("收入")}, 31);
            QList<std::pair<QString, QStringList>> rows;
            for (const QString &v : c.values)
                rows.append({QString::number(rows.size() + 1), {v}});
            fill(ch, rows);
            EXPECT_EQ(ch.valueLabels(), c.labels) << c.values.join(' ').toStdString();
        }
}

TEST(Chart, TheBarsShowInTheDrawing)
{
    chart::Chart c(chart::Kind::Bar, {QStringLiteral("收入")}, 24);
    c.setBackground(QColor(233, 231, 211));
    fill(c, {{"1", {"10"}}, {"2", {"0"}}, {"3", {"30"}}});
    const QImage image = c.render(QSize(400, 300));
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/chart-bars.png"));
    // The first series' colour stands in the plot, the background around it.
    int barPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            barPixels += image.pixelColor(x, y) == QColor(0, 0, 160) ? 1 : 0;
    EXPECT_GT(barPixels, 200) << "two bars of 10 and 30 are drawn";
    EXPECT_EQ(image.pixelColor(1, 1), QColor(233, 231, 211));
}

} // namespace
