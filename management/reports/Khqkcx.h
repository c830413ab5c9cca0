// 客户欠款明细: the customer accounts of an outside code ("*" every one) with what they owe; the
// charged bills of the chosen customer open in Khqkcx2.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace forms {
class DataGrid;
}

class Khqkcx : public QDialog {
    Q_OBJECT
public:
    explicit Khqkcx(QWidget *parent = nullptr);

private:
    void listCustomers();
    void showBills();

    QLineEdit *txtWm_;
    forms::DataGrid *datKhxx_;
    QPushButton *cmdDetail_;
};
