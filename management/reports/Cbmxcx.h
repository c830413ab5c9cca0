// 成本明细查询: the posted cost of each shop, day and goods category over a range of days, printed
// two entries to a line (criteria form).
#pragma once

#include "management/reports/StatisticsForms.h"

class Cbmxcx : public reports::PostedDaysCriteria {
    Q_OBJECT
public:
    explicit Cbmxcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
