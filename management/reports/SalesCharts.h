// The six sales charts are one design: a criteria window (a shop and a range of business dates and
// a till for the day charts, a shop and a year, with a month for the month charts) and one chart
// window that shows the chart's rows as a bar chart, a line chart or a grid. Chart <一> shows the
// revenue, chart <二> revenue, cost and gross profit. What tells the six apart is one row of the
// table in SalesCharts.cpp; Rxstjt11 … Nxstjt22 only choose their row.
#pragma once

#include "management/reports/QueryForms.h"
#include "management/reports/core/SalesStatistics.h"

class QComboBox;

namespace chart {
class Chart;
}
namespace forms {
class DataGrid;
}

namespace reports {

enum class SalesChart { Day1, Day2, Month1, Month2, Year1, Year2 };

class ChartCriteria : public CriteriaForm {
    Q_OBJECT
public:
    SalesChart chart() const { return chart_; }
    // The chart's conditions as the chart window reads them from this window's boxes.
    ChartQuery chartQuery() const;

protected:
    ChartCriteria(SalesChart chart, QWidget *parent);
    // The chart window, made over this window.
    virtual std::unique_ptr<QueryResultForm> chartWindow() = 0;

private:
    void query() final;

    SalesChart chart_;
    QComboBox *cboShop_;
    QLineEdit *txtBegin_ = nullptr;
    QLineEdit *txtEnd_ = nullptr;
    QComboBox *cboPos_ = nullptr;
    QLineEdit *txtYear_ = nullptr;
    QComboBox *cboMonth_ = nullptr;
};

// The chart window: the views "直方图", "折线图" and "数据明细" on the buttons optTjt(0..2), the bar
// chart MSChart1 in fraT0, the line chart MSChart2 in fraT1 and the grid in fraT2 over the data
// control datTjt, which keeps its connection while the window is open.
class SalesChartWindow : public QueryResultForm {
    Q_OBJECT
public:
    chart::Chart *barChart() const { return MSChart1_; }
    chart::Chart *lineChart() const { return MSChart2_; }

protected:
    explicit SalesChartWindow(ChartCriteria &criteria);

private:
    void prepare() override;
    void showView(int view);

    ChartCriteria &criteria_;
    chart::Chart *MSChart1_;
    chart::Chart *MSChart2_;
    forms::DataGrid *datTjt_;
    QList<QWidget *> frames_;
};

} // namespace reports
