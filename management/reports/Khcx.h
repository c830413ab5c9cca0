// 客户查询: the customer accounts of a level, by outside code, account, name or goods (criteria form).
#pragma once

#include "management/reports/PartnerQuery.h"

class Khcx : public reports::PartnerCriteriaForm {
    Q_OBJECT
public:
    explicit Khcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
