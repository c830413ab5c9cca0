// 营业收入汇总查询: the posted takings of a range of days by payment kind, and their posted total.
#pragma once

#include "management/reports/StatisticsForms.h"

#include <array>

class Srhzcx : public reports::PostedTotalsForm {
    Q_OBJECT
public:
    explicit Srhzcx(QWidget *parent = nullptr);

private:
    void query() override;

    std::array<QLineEdit *, 6> kinds_;
    QLineEdit *txtTotel_;
};
