// 日销售统计图<一>: the revenue of each hour of the day, summed over a range of business dates (criteria window).
#pragma once

#include "management/reports/SalesCharts.h"

class Rxstjt11 : public reports::ChartCriteria {
    Q_OBJECT
public:
    explicit Rxstjt11(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> chartWindow() override;
};
