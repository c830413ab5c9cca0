// 库存汇总查询: the stock summed per goods in Query, with the goods' names (print form).
#pragma once

#include "management/stock/StockQuery.h"

class Kchzcx;

class Kchzcx2 : public stock::StockPrint {
    Q_OBJECT
public:
    explicit Kchzcx2(Kchzcx &criteria);
};
