// 当日营业收入查询: what the business date's bills took in so far, by payment kind, summed live from
// the bills of a shop, a till, an operator and a time of day; the amounts show in boxes.
#pragma once

#include "management/reports/StatisticsForms.h"

#include <array>

class Srcx : public reports::TabbedQuery {
    Q_OBJECT
public:
    explicit Srcx(QWidget *parent = nullptr);

    // The bills the query sums, as the boxes give them.
    reports::Condition billCondition() const;

private:
    void query() override;

    QComboBox *cboShop_;
    QComboBox *cboPos_;
    QComboBox *cboCzy_;
    QLineEdit *txtTime1_;
    QLineEdit *txtTime2_;
    QLineEdit *txtTime3_;
    QLineEdit *txtTime4_;
    std::array<QLineEdit *, 6> kinds_;
    QLineEdit *txtTotel_;
};
