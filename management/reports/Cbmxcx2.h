// 成本明细查询: the posted cost of each shop, day and goods category in the report control, two
// entries to a report line, filled record by record by the form itself (print form).
#pragma once

#include "management/reports/QueryForms.h"

class Cbmxcx;

class Cbmxcx2 : public reports::PrintForm {
    Q_OBJECT
public:
    explicit Cbmxcx2(Cbmxcx &criteria);

private:
    void handOver(reports::ReportHandOver &handOver) override;
    Cbmxcx &criteria_;
};
