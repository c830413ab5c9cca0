// 月销售统计图<一>: the posted revenue of each day of a month (criteria window).
#pragma once

#include "management/reports/SalesCharts.h"

class Yxstjt11 : public reports::ChartCriteria {
    Q_OBJECT
public:
    explicit Yxstjt11(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> chartWindow() override;
};
