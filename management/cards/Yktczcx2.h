// 一卡通充值查询: the report of the top-ups found, with its print preview (print form).
#pragma once

#include "management/reports/QueryForms.h"

class Yktczcx;

class Yktczcx2 : public reports::PrintForm {
    Q_OBJECT
public:
    explicit Yktczcx2(Yktczcx &criteria);

private:
    void handOver(reports::ReportHandOver &handOver) override;
    Yktczcx &criteria_;
};
