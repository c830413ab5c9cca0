// 年销售统计图<二>: the posted revenue, cost and gross profit of each month of a year (criteria window).
#pragma once

#include "management/reports/SalesCharts.h"

class Nxstjt21 : public reports::ChartCriteria {
    Q_OBJECT
public:
    explicit Nxstjt21(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> chartWindow() override;
};
