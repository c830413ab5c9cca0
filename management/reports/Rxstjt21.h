// 日销售统计图<二>: revenue, cost and gross profit of each hour of the day, summed over a range of business dates (criteria window).
#pragma once

#include "management/reports/SalesCharts.h"

class Rxstjt21 : public reports::ChartCriteria {
    Q_OBJECT
public:
    explicit Rxstjt21(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> chartWindow() override;
};
