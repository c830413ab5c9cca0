// 年销售统计图<一>: the posted revenue of each month of a year (criteria window).
#pragma once

#include "management/reports/SalesCharts.h"

class Nxstjt11 : public reports::ChartCriteria {
    Q_OBJECT
public:
    explicit Nxstjt11(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> chartWindow() override;
};
