// 供应商查询: the suppliers of a category, by outside code, code, name or goods (criteria form).
#pragma once

#include "management/reports/PartnerQuery.h"

class Gyscx : public reports::PartnerCriteriaForm {
    Q_OBJECT
public:
    explicit Gyscx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
