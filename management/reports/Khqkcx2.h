// [customer]欠款明细: the bills charged to a customer's account and not yet settled, their lines,
// and the settlement of a bill, which takes off what the customer owes what a posting charged for it.
#pragma once

#include "management/reports/QueryForms.h"

class QFrame;
class QPushButton;

namespace forms {
class DataGrid;
}

class Khqkcx2 : public reports::QueryResultForm {
    Q_OBJECT
public:
    Khqkcx2(const QString &account, const QString &customerName, QWidget *parent);

private:
    void prepare() override;
    void showLines();
    void closeLines();
    void settle();

    QString account_;
    forms::DataGrid *datQkmx_;
    forms::DataGrid *datMx_;
    QFrame *fraMx_;
    QPushButton *buttons_[4];
};
