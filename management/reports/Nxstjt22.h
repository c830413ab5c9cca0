// 年销售统计图<二>: the chart as bars, as a line and as a grid (chart window).
#pragma once

#include "management/reports/SalesCharts.h"

class Nxstjt21;

class Nxstjt22 : public reports::SalesChartWindow {
    Q_OBJECT
public:
    explicit Nxstjt22(Nxstjt21 &criteria);
};
