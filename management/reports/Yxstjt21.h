// 月销售统计图<二>: the posted revenue, cost and gross profit of each day of a month (criteria window).
#pragma once

#include "management/reports/SalesCharts.h"

class Yxstjt21 : public reports::ChartCriteria {
    Q_OBJECT
public:
    explicit Yxstjt21(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> chartWindow() override;
};
