// 月销售统计图<二>: the chart as bars, as a line and as a grid (chart window).
#pragma once

#include "management/reports/SalesCharts.h"

class Yxstjt21;

class Yxstjt22 : public reports::SalesChartWindow {
    Q_OBJECT
public:
    explicit Yxstjt22(Yxstjt21 &criteria);
};
