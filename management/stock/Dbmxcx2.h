// 调拨明细查询: the transfer lines copied into Query and printed with their goods' names (print form).
#pragma once

#include "management/stock/MovementQuery.h"

class Dbmxcx;

class Dbmxcx2 : public stock::MovementPrintForm {
    Q_OBJECT
public:
    explicit Dbmxcx2(Dbmxcx &criteria);
};
