// 收入明细查询: one line per shop and posted day over a range of days, printed (criteria form).
#pragma once

#include "management/reports/StatisticsForms.h"

class Srmxcx : public reports::PostedDaysCriteria {
    Q_OBJECT
public:
    explicit Srmxcx(QWidget *parent = nullptr);

private:
    std::unique_ptr<reports::QueryResultForm> printForm() override;
};
