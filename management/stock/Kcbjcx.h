// 库存报警查询: the goods over their maximum or under their minimum at the last daily posting, by
// category, codes, supplier and status (criteria form).
#pragma once

#include "management/stock/LimitQuery.h"

class Kcbjcx : public stock::LimitCriteriaForm {
    Q_OBJECT
public:
    explicit Kcbjcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
