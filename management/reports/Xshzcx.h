// 销售汇总查询: quantity and amount per goods over a range of business dates (criteria form).
#pragma once

#include "management/reports/SalesReports.h"

class Xshzcx : public reports::SalesReportCriteria {
    Q_OBJECT
public:
    explicit Xshzcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
