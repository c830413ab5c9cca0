// 库存缺货信息: the goods whose stock has fallen to their minimum, by category, codes and supplier
// (criteria form).
#pragma once

#include "management/stock/LimitQuery.h"

class Kcqhcx : public stock::LimitCriteriaForm {
    Q_OBJECT
public:
    explicit Kcqhcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
