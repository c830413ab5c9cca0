// 日销售统计图<一>: the chart as bars, as a line and as a grid (chart window).
#pragma once

#include "management/reports/SalesCharts.h"

class Rxstjt11;

class Rxstjt12 : public reports::SalesChartWindow {
    Q_OBJECT
public:
    explicit Rxstjt12(Rxstjt11 &criteria);
};
