// 库存明细查询: the stock rows with their goods, straight from the main database (print form).
#pragma once

#include "management/stock/StockLevelQuery.h"

class Kcmxcx;

class Kcmxcx2 : public stock::StockLevelPrintForm {
    Q_OBJECT
public:
    explicit Kcmxcx2(Kcmxcx &criteria);
};
