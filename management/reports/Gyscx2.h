// 供应商查询: the report of the rows found, with its print preview (print form).
#pragma once

#include "management/reports/PartnerQuery.h"

class Gyscx;

class Gyscx2 : public reports::PartnerPrintForm {
    Q_OBJECT
public:
    explicit Gyscx2(Gyscx &criteria);
};
