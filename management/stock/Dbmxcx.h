// 调拨明细查询: the transfer lines of a period by category, bill number, goods, kind, the two warehouses and
// posted state (criteria form).
#pragma once

#include "management/stock/MovementQuery.h"

class Dbmxcx : public stock::MovementCriteriaForm {
    Q_OBJECT
public:
    explicit Dbmxcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
