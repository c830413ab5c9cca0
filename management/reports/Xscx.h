// 销售查询: how much of which goods was sold over a range of business dates, narrowed to a shop, a
// till, an operator, a time of day, goods and a supplier, sorted by code, quantity or amount; the
// result shows on screen (criteria form).
#pragma once

#include "management/reports/QueryForms.h"

class QComboBox;
class QRadioButton;

namespace reports {
class SupplierPicker;
}

class Xscx : public reports::CriteriaForm {
    Q_OBJECT
public:
    explicit Xscx(QWidget *parent = nullptr);

    reports::BillCriteria billCriteria() const;
    reports::GoodsCriteria goodsCriteria() const;
    // 0 code, 1 quantity, 2 amount.
    int sort() const;

private:
    void query() override;

    QComboBox *cboShop_;
    QLineEdit *txtDate1_;
    QLineEdit *txtDate2_;
    QComboBox *cboPos_;
    QComboBox *cboLb_;
    QLineEdit *txtNo_;
    QLineEdit *txtNo2_;
    QLineEdit *txtPm_;
    reports::SupplierPicker *picker_;
    QComboBox *cboSyy_;
    QLineEdit *txtTime1_;
    QLineEdit *txtTime2_;
    QList<QRadioButton *> optXscx_;
};
