// 退货查询: the returned lines with their goods and the total refunded (result form).
#pragma once

#include "management/reports/QueryForms.h"

class QLineEdit;
class Thcx;

namespace forms {
class DataGrid;
}

class Thcx2 : public reports::QueryResultForm {
    Q_OBJECT
public:
    explicit Thcx2(Thcx &criteria);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare() override;

    Thcx &criteria_;
    forms::DataGrid *datTh_;
    QLineEdit *txtTotel_;
    bool told_ = false;
};
