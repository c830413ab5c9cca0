// 商品信息查询: the retail or whole-package goods by category, codes, barcode, name, supplier and
// price, in the order of their code or of their stock goods' code (criteria form).
#pragma once

#include "management/reports/QueryForms.h"
#include "management/stock/StockConditions.h"

class QComboBox;
class QRadioButton;

namespace reports {
class SupplierPicker;
}

class Spcxdy : public reports::CriteriaForm {
    Q_OBJECT
public:
    explicit Spcxdy(QWidget *parent = nullptr);

    stock::GoodsInfoCriteria criteria() const;

private:
    void query() override;

    QComboBox *cboPzlb_;
    QLineEdit *txtBm_;
    QLineEdit *txtBm2_;
    QLineEdit *txtTm_;
    QLineEdit *txtPm_;
    reports::SupplierPicker *picker_;
    QLineEdit *txtDj_;
    QLineEdit *txtDj2_;
    QList<QRadioButton *> optLssp_;
    QList<QRadioButton *> optPx_;
};
