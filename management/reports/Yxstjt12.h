// 月销售统计图<一>: the chart as bars, as a line and as a grid (chart window).
#pragma once

#include "management/reports/SalesCharts.h"

class Yxstjt11;

class Yxstjt12 : public reports::SalesChartWindow {
    Q_OBJECT
public:
    explicit Yxstjt12(Yxstjt11 &criteria);
};
