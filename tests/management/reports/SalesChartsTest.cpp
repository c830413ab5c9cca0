// The sales charts on the analysis shop: the 24 hours of the day charts in their work table and on
// both charts (chart <一> after <二> leaving cost and profit), the month charts bound to their days,
// the year charts through their 12 months, the three views drawn into PNG files of the build folder,
// the year's check, and two day charts drawn at the same time on two connections.
#include "tests/management/reports/AnalysisShop.h"

#include "management/records/Globals.h"
#include "management/reports/SalesCharts.h"
#include "platform/chart/Chart.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

#include <thread>

using namespace testing_support;

namespace {

using Rows = QList<QStringList>;

// A chart's rows as the chart draws them: label, then each column's value.
Rows chartRows(const chart::Chart &c)
{
    Rows rows;
    for (int r = 1; r <= c.rowCount(); ++r) {
        QStringList row{c.rowLabel(r)};
        for (int col = 1; col <= c.columnCount(); ++col)
            row << QString::number(c.value(r, col));
        rows << row;
    }
    return rows;
}

// The 24 hours with the given hours' revenue, cost and profit, and 0 elsewhere.
Rows dayTable(const std::map<int, QStringList> &hours, const QStringList &otherwise = {"0", "0", "0"})
{
    Rows rows;
    for (int h = 1; h <= 24; ++h)
        rows << (QStringList{QString::number(h)} + (hours.count(h) ? hours.at(h) : otherwise));
    return rows;
}

class SalesChartsTest : public AnalysisShop {
protected:
    // Opens the criteria window, lets `criteria` fill it and hands the chart window to `look`.
    void draw(const char *form, const std::function<void(QDialog &)> &criteria,
              const std::function<void(reports::SalesChartWindow &)> &look)
    {
        auto window = open(QString::fromLatin1(form));
        criteria(*window);
        bool shown = false;
        query(*window, QStringLiteral("cmdQuery"), [&](QDialog &chart) {
            auto *charts = qobject_cast<reports::SalesChartWindow *>(&chart);
            ASSERT_NE(charts, nullptr);
            shown = true;
            look(*charts);
        });
        EXPECT_TRUE(shown) << form << " showed no chart: " << recorder_.lastMessage().toStdString();
    }

    Rows table(const char *name) const
    {
        return misRows(QStringLiteral("select 统计时间,销售收入,销售成本,销售毛利 from %1 order by 统计时间").arg(QString::fromUtf8(name)));
    }

    // Draws each view into "<window>-<view>.png" in the build folder, the other frames hidden.
    static void drawViews(QDialog &chart)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/charts");
        QDir().mkpath(folder);
        for (int v = 0; v < 3; ++v) {
            click(&chart, QStringLiteral("optTjt(%1)").arg(v));
            for (int f = 0; f < 3; ++f)
                EXPECT_EQ(control<QFrame>(&chart, QStringLiteral("fraT%1").arg(f))->isVisible(), f == v);
            const QImage image = chart.grab().toImage();
            EXPECT_TRUE(image.save(QStringLiteral("%1/%2-%3.png").arg(folder, chart.objectName()).arg(v)));
        }
    }
};

TEST_F(SalesChartsTest, TheDayChartsCountEachHourOfTheRangeAndChartOneLeavesTheCost)
{
    // 00:00 is in no hour, 01:00 in the first, 01:01 in the second, 23:59 in the last; the noon hour
    // holds 11:30 and 12:00 with their cash parts (58 + 20 + 7 + 3).
    const Rows two = dayTable({{1, {"5.6", "3.2", "2.4"}}, {2, {"29.9", "21", "8.9"}}, {10, {"5", "3.6", "1.4"}},
                               {12, {"88", "43.8", "44.2"}}, {24, {"9.8", "6", "3.8"}}});
    draw("Rxstjt21", [](QDialog &) {}, [&](reports::SalesChartWindow &chart) {
        EXPECT_EQ(chart.objectName(), QStringLiteral("Rxstjt22"));
        EXPECT_EQ(chart.windowTitle(), QStringLiteral("日销售统计图<二>"));
        EXPECT_EQ(table("日销售统计表"), two);
        for (chart::Chart *c : {chart.barChart(), chart.lineChart()}) {
            EXPECT_EQ(chartRows(*c), two);
            EXPECT_EQ(c->title(), QString());
            EXPECT_EQ(c->seriesName(1) + c->seriesName(2) + c->seriesName(3), QStringLiteral("收入成本毛利"));
        }
        EXPECT_EQ(chart.barChart()->kind(), chart::Kind::Bar);
        EXPECT_EQ(chart.lineChart()->kind(), chart::Kind::Line);
        auto *grid = control<QTableView>(&chart, "DBGrid1");
        EXPECT_EQ(grid->model()->rowCount(), 24);
        const auto *money = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(1));
        ASSERT_NE(money, nullptr);
        EXPECT_EQ(money->displayText(grid->model()->index(11, 1).data(), QLocale()), QStringLiteral("88.00"));
        drawViews(chart);
    });

    // Chart <一> of till 02 over both days, with the right: the revenue alone is written.
    CurrentOperator.MayPresettle = true;
    draw("Rxstjt11",
         [](QDialog &f) {
             type(&f, "txtBegin", QStringLiteral("2003*5*19"));
             choose(f, "cboPos", "02 收银机02");
         },
         [&](reports::SalesChartWindow &chart) {
             Rows one = two;
             for (QStringList &row : one)
                 row[1] = row[0] == QLatin1String("1") ? QStringLiteral("5.6") : QStringLiteral("0");
             EXPECT_EQ(table("日销售统计表"), one);
             EXPECT_EQ(chartRows(*chart.barChart()).value(0), (QStringList{"1", "5.6"}));
             EXPECT_EQ(chart.barChart()->columnCount(), 1);
             drawViews(chart);
         });

    // Both days of every till with the right: the pre-settled bill's hour, and 10:00 of both days.
    draw("Rxstjt21", [](QDialog &f) { type(&f, "txtBegin", QStringLiteral("2003-05-19")); },
         [&](reports::SalesChartWindow &) {
             const Rows rows = table("日销售统计表");
             EXPECT_EQ(rows[9], (QStringList{"10", "12", "7.8", "4.2"}));
             EXPECT_EQ(rows[15], (QStringList{"16", "7.8", "5.2", "2.6"}));
         });
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(SalesChartsTest, MonthChartsShowThePostedDaysAndYearChartsTheMonths)
{
    // May of both branches: the 19th twice, one bar for each branch.
    draw("Yxstjt21", [](QDialog &) {}, [&](reports::SalesChartWindow &chart) {
        for (chart::Chart *c : {chart.barChart(), chart.lineChart()}) {
            Rows rows = chartRows(*c);
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, (Rows{{"18", "250", "150", "100"}, {"19", "400", "240", "160"}, {"19", "80", "50", "30"}}));
            EXPECT_EQ(c->title(), QStringLiteral("2003 年05 月营业状况统计图"));
        }
        EXPECT_EQ(control<QTableView>(&chart, "DBGrid10")->model()->rowCount(), 3);
        drawViews(chart);
    });
    struct Case {
        const char *what;
        bool right;
        const char *shop;
        const char *year;
        int month; // list position
        Rows rows;
    };
    const Case cases[] = {
        {"one branch, with the right", true, "0001 总店", "2003", 4, {{"18", "260"}, {"19", "425"}}},
        {"April", false, nullptr, "2003", 3, {{"30", "150"}}},
        {"a month without posted days", false, nullptr, "2003", 5, {}},
        {"a year without posted days", false, nullptr, "1000", 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOperator.MayPresettle = c.right;
        draw("Yxstjt11",
             [&](QDialog &f) {
                 if (c.shop)
                     choose(f, "cboShop", QString::fromUtf8(c.shop));
                 type(&f, "txtYear", QString::fromLatin1(c.year));
                 control<QComboBox>(&f, "cboMonth")->setCurrentIndex(c.month);
             },
             [&](reports::SalesChartWindow &chart) {
                 EXPECT_EQ(chartRows(*chart.barChart()), c.rows);
                 EXPECT_EQ(chart.barChart()->title(),
                           QStringLiteral("%1 年%2 月销售收入统计图").arg(QString::fromLatin1(c.year)).arg(c.month + 1, 2, 10, QLatin1Char('0')));
             });
    }

    // The year: April and May of both branches; then chart <一> of one branch leaves cost and profit.
    CurrentOperator.MayPresettle = false;
    Rows year;
    for (int m = 1; m <= 12; ++m)
        year << QStringList{QString::number(m), "0", "0", "0"};
    year[3] = {"4", "150", "90", "60"};
    year[4] = {"5", "730", "440", "290"};
    draw("Nxstjt21", [](QDialog &) {}, [&](reports::SalesChartWindow &chart) {
        EXPECT_EQ(table("年销售统计表"), year);
        const Rows drawn = chartRows(*chart.lineChart());
        EXPECT_EQ(drawn[0], (QStringList{"1月", "0", "0", "0"}));
        EXPECT_EQ(drawn[4], (QStringList{"5月", "730", "440", "290"}));
        EXPECT_EQ(drawn[11][0], QStringLiteral("12月"));
        EXPECT_EQ(chart.barChart()->title(), QStringLiteral("2003年营业状况统计图"));
        drawViews(chart);
    });
    CurrentOperator.MayPresettle = true;
    draw("Nxstjt11", [](QDialog &f) { choose(f, "cboShop", "0001 总店"); }, [&](reports::SalesChartWindow &chart) {
        year[4][1] = QStringLiteral("685"); // 250 + 10 + 400 + 25
        EXPECT_EQ(table("年销售统计表"), year);
        EXPECT_EQ(chart.barChart()->title(), QStringLiteral("2003年销售收入统计图"));
        EXPECT_EQ(chartRows(*chart.barChart())[4], (QStringList{"5月", "685"}));
    });
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(SalesChartsTest, AYearHasFourDigits)
{
    struct Case {
        const char *typed;
        bool refused;
    };
    const Case cases[] = {{"999", true}, {"1000", false}, {"9999", false}, {"10000", true}, {"", true}};
    for (const char *form : {"Nxstjt11", "Yxstjt21"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(form) + " " + c.typed);
            auto window = open(QString::fromLatin1(form));
            type(window.get(), "txtYear", QString::fromLatin1(c.typed));
            recorder_.clear();
            if (c.refused) {
                click(window.get(), "cmdQuery");
                ASSERT_EQ(recorder_.messages().size(), 1u);
                EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("年份输入错误！"));
                EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【%1】").arg(window->windowTitle()));
                EXPECT_EQ(window->focusWidget(), control<QLineEdit>(window.get(), "txtYear"));
                EXPECT_TRUE(recorder_.modals().empty());
            } else {
                query(*window, QStringLiteral("cmdQuery"));
                EXPECT_EQ(recorder_.messageTexts(), QStringList());
                ASSERT_EQ(recorder_.modals().size(), 1u);
            }
        }
    }
}

TEST_F(SalesChartsTest, TwoDayChartsDrawnAtOnceEachReadTheirOwnRun)
{
    // Two users draw chart <二> of different tills over and over at the same time: each reads back
    // the hours of its own till.
    const auto run = [this](const char *till, int hour, const char *revenue, int *good) {
        db::Database mis = shop_.mis();
        reports::ChartQuery q{.period = reports::ChartQuery::Day, .withCost = true, .begin = "2003-05-20", .end = "2003-05-20"};
        q.till = {1, QString::fromLatin1(till)};
        for (int i = 0; i < 15; ++i) {
            db::Recordset rows = reports::chartRows(mis, q);
            rows.move(hour - 1);
            *good += rows.recordCount() == 24 && rows.value(QStringLiteral("销售收入")).toString() == QLatin1String(revenue) ? 1 : 0;
        }
    };
    int first = 0, second = 0;
    std::thread a(run, "01", 12, "88", &first);
    std::thread b(run, "02", 1, "5.6", &second);
    a.join();
    b.join();
    EXPECT_EQ(first, 15);
    EXPECT_EQ(second, 15);
}

} // namespace
