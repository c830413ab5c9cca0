// 退货查询: the returned goods (bill lines of a negative quantity) of a range of business dates,
// narrowed to a shop, a till and an operator (criteria form).
#pragma once

#include "management/reports/BillQueries.h"

class Thcx : public reports::BillQueryCriteria {
    Q_OBJECT
public:
    explicit Thcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> resultForm() override;
};
