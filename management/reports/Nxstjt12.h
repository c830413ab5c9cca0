// 年销售统计图<一>: the chart as bars, as a line and as a grid (chart window).
#pragma once

#include "management/reports/SalesCharts.h"

class Nxstjt11;

class Nxstjt12 : public reports::SalesChartWindow {
    Q_OBJECT
public:
    explicit Nxstjt12(Nxstjt11 &criteria);
};
