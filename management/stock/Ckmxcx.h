// 出库明细查询: the stock-out lines of a period by category, bill number, goods, unit, kind, warehouse and
// posted state (criteria form).
#pragma once

#include "management/stock/MovementQuery.h"

class Ckmxcx : public stock::MovementCriteriaForm {
    Q_OBJECT
public:
    explicit Ckmxcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
