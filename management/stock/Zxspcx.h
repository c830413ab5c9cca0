// 滞销商品查询: the goods of a category and supplier that sold between two quantities in a period, or
// not at all (criteria form).
#pragma once

#include "management/reports/QueryForms.h"
#include "management/stock/StockConditions.h"

class QComboBox;

namespace reports {
class SupplierPicker;
}

class Zxspcx : public reports::CriteriaForm {
    Q_OBJECT
public:
    explicit Zxspcx(QWidget *parent = nullptr);

    stock::SlowSellerCriteria criteria() const;
    // The bounds of the quantity sold: their leading numbers (0 when none).
    double lowerBound() const;
    double upperBound() const;

private:
    void query() override;

    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
    QComboBox *cboLb_;
    reports::SupplierPicker *picker_;
    QLineEdit *txtSl1_;
    QLineEdit *txtSl2_;
};
