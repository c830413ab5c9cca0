// 销售综合查询: the filled report in the report control, with its print preview (print form).
#pragma once

#include "management/reports/SalesReports.h"

class Xszhcx;

class Xszhcx2 : public reports::SalesReportPrint {
    Q_OBJECT
public:
    explicit Xszhcx2(Xszhcx &criteria);
};
