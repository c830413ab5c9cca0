// 库存汇总查询: each goods' stock summed over every warehouse, by category and codes (criteria form).
#pragma once

#include "management/stock/StockLevelQuery.h"

class Kchzcx : public stock::StockLevelCriteriaForm {
    Q_OBJECT
public:
    explicit Kchzcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
