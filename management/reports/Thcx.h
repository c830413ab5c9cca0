// 退货查询: the returned goods (bill lines of a negative quantity) of a range of business dates,
// narrowed to a shop, a till and an operator (criteria form).
#pragma once

#include "management/reports/QueryForms.h"

class QComboBox;

class Thcx : public reports::CriteriaForm {
    Q_OBJECT
public:
    explicit Thcx(QWidget *parent = nullptr);

    reports::BillCriteria billCriteria() const;

private:
    void query() override;

    QComboBox *cboShop_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
    QComboBox *cboPos_;
    QComboBox *cboSyy_;
};
