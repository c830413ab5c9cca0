// 入库明细查询: the stock-in lines copied into Query and printed with their goods' names (print form).
#pragma once

#include "management/stock/MovementQuery.h"

class Rkmxcx;

class Rkmxcx2 : public stock::MovementPrintForm {
    Q_OBJECT
public:
    explicit Rkmxcx2(Rkmxcx &criteria);
};
