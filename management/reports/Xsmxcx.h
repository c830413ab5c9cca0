// 销售明细查询: every bill line of the chosen goods over a range of business dates (criteria form).
#pragma once

#include "management/reports/SalesReports.h"

class Xsmxcx : public reports::SalesReportCriteria {
    Q_OBJECT
public:
    explicit Xsmxcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
