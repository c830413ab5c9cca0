// 入库明细查询: the stock-in lines of a period by category, bill number, goods, supplier, buyer, kind,
// warehouse and posted state (criteria form).
#pragma once

#include "management/stock/MovementQuery.h"

class Rkmxcx : public stock::MovementCriteriaForm {
    Q_OBJECT
public:
    explicit Rkmxcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
