// 客户高额欠款分析: the customers who owe an amount between a lower and an upper bound (criteria form).
#pragma once

#include "management/reports/QueryForms.h"

class Khqkfx : public reports::CriteriaForm {
    Q_OBJECT
public:
    explicit Khqkfx(QWidget *parent = nullptr);

    // The bounds as typed: a text that is no number counts as 0.
    double lowerBound() const;
    double upperBound() const;

private:
    void query() override;

    QLineEdit *txtXx_;
    QLineEdit *txtSx_;
};
