// 帐单查询: the bills found, the boxes and the lines of the bill under the cursor, and the total of
// what was taken (result form).
#pragma once

#include "management/reports/QueryForms.h"

class QLineEdit;
class Zdcx;

namespace forms {
class DataGrid;
}

class Zdcx2 : public reports::QueryResultForm {
    Q_OBJECT
public:
    explicit Zdcx2(Zdcx &criteria);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepare() override;
    void tellFailure(int number, const QString &description) override;
    // The boxes and the line grid of the header grid's current bill.
    void showCurrentBill();

    Zdcx &criteria_;
    forms::DataGrid *datZd_;
    forms::DataGrid *datMx_;
    QLineEdit *txtDate_;
    QLineEdit *txtPosId_;
    QLineEdit *txtZk_;
    QLineEdit *txtJsfs_;
    QLineEdit *txtCzy_;
    QLineEdit *txtFdje_;
    QLineEdit *txtTotel_;
};
