// 一卡通充值查询: the top-ups of a period, of one card and of an amount range, printed as a report
// (criteria form).
#pragma once

#include "management/reports/QueryForms.h"

// What the query asks for: dates "yyyy-mm-dd", the card number as typed (compared exactly), and
// the amount bounds, each a condition only when above 0.
struct TopUpCriteria {
    QString begin;
    QString end;
    QString card;
    double lowest = 0;
    double highest = 0;
};

// The SELECT handed to the report control: the top-ups that pass, by date and card, each typed
// value written as a literal.
QString topUpSelect(const TopUpCriteria &criteria);

class Yktczcx : public reports::CriteriaForm {
    Q_OBJECT
public:
    explicit Yktczcx(QWidget *parent = nullptr);

    TopUpCriteria criteria() const;

private:
    void query() override;

    QLineEdit *txtKh_;
    QLineEdit *txtDate1_, *txtDate2_;
    QLineEdit *txtCze1_, *txtCze2_;
};
