// 销售汇总查询: the filled report in the report control, with its print preview (print form).
#pragma once

#include "management/reports/SalesReports.h"

class Xshzcx;

class Xshzcx2 : public reports::SalesReportPrint {
    Q_OBJECT
public:
    explicit Xshzcx2(Xshzcx &criteria);
};
