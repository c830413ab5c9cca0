// 成本汇总查询: the posted cost of the goods sold over a range of days.
#pragma once

#include "management/reports/StatisticsForms.h"

class Cbhzcx : public reports::PostedTotalsForm {
    Q_OBJECT
public:
    explicit Cbhzcx(QWidget *parent = nullptr);

private:
    void query() override;

    QLineEdit *txtTotel_;
};
