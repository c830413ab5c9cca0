// 库存汇总查询: each goods' stock summed over every warehouse, by category and codes (criteria form).
#pragma once

#include "management/stock/StockQuery.h"

class Kchzcx : public stock::StockCriteriaForm {
    Q_OBJECT
public:
    explicit Kchzcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
