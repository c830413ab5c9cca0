// 销售明细查询: the filled report in the report control, with its print preview (print form).
#pragma once

#include "management/reports/SalesReports.h"

class Xsmxcx;

class Xsmxcx2 : public reports::SalesReportPrint {
    Q_OBJECT
public:
    explicit Xsmxcx2(Xsmxcx &criteria);
};
