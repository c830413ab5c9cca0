// 帐单查询: the bills of a range of business dates, narrowed to a shop, a till, an operator and a
// payment method (criteria form).
#pragma once

#include "management/reports/BillQueries.h"

class Zdcx : public reports::BillQueryCriteria {
    Q_OBJECT
public:
    explicit Zdcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> resultForm() override;
};
