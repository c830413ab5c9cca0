// 收入明细查询: the posted takings of each shop and day by payment kind in the report control, with
// its print preview (print form).
#pragma once

#include "management/reports/QueryForms.h"

class Srmxcx;

class Srmxcx2 : public reports::PrintForm {
    Q_OBJECT
public:
    explicit Srmxcx2(Srmxcx &criteria);

    // The SELECT handed to the control for the days (the values written in as literals).
    static QString select(const reports::Condition &days, bool presettled);

private:
    void handOver(reports::ReportHandOver &handOver) override;
    Srmxcx &criteria_;
};
