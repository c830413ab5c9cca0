// 销售综合查询: quantity, amount, cost, gross profit and margin per goods, in the chosen order (criteria form).
#pragma once

#include "management/reports/SalesReports.h"

class Xszhcx : public reports::SalesReportCriteria {
    Q_OBJECT
public:
    explicit Xszhcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
