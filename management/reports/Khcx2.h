// 客户查询: the report of the rows found, with its print preview (print form).
#pragma once

#include "management/reports/PartnerQuery.h"

class Khcx;

class Khcx2 : public reports::PartnerPrintForm {
    Q_OBJECT
public:
    explicit Khcx2(Khcx &criteria);
};
