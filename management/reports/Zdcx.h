// 帐单查询: the bills of a range of business dates, narrowed to a shop, a till, an operator and a
// payment method (criteria form).
#pragma once

#include "management/reports/QueryForms.h"

class QComboBox;

class Zdcx : public reports::CriteriaForm {
    Q_OBJECT
public:
    explicit Zdcx(QWidget *parent = nullptr);

    reports::BillCriteria billCriteria() const;

private:
    void query() override;

    QComboBox *cboShop_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
    QComboBox *cboPos_;
    QComboBox *cboSyy_;
    QComboBox *cboJsfs_;
};
