// 库存汇总查询: the stock summed per goods in Query, with the goods' names (print form).
#pragma once

#include "management/stock/StockLevelQuery.h"

class Kchzcx;

class Kchzcx2 : public stock::StockLevelPrintForm {
    Q_OBJECT
public:
    explicit Kchzcx2(Kchzcx &criteria);
};
