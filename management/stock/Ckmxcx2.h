// 出库明细查询: the stock-out lines copied into Query and printed with their goods' names (print form).
#pragma once

#include "management/stock/MovementQuery.h"

class Ckmxcx;

class Ckmxcx2 : public stock::MovementPrintForm {
    Q_OBJECT
public:
    explicit Ckmxcx2(Ckmxcx &criteria);
};
