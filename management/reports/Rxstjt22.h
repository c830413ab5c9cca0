// 日销售统计图<二>: the chart as bars, as a line and as a grid (chart window).
#pragma once

#include "management/reports/SalesCharts.h"

class Rxstjt21;

class Rxstjt22 : public reports::SalesChartWindow {
    Q_OBJECT
public:
    explicit Rxstjt22(Rxstjt21 &criteria);
};
