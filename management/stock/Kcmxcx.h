// 库存明细查询: the stock rows of each goods and warehouse by category, codes, warehouse and supplier
// (criteria form).
#pragma once

#include "management/stock/StockLevelQuery.h"

class Kcmxcx : public stock::StockLevelCriteriaForm {
    Q_OBJECT
public:
    explicit Kcmxcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
