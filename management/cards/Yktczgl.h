// 一卡通充值管理: money taken onto stored-value cards, each top-up booked, logged and printed at once
// on a receipt; the list of past top-ups by period and order, and the top-ups of one card found.
#pragma once

#include <QDialog>

class QButtonGroup;
class QFrame;
class QLineEdit;
class QPushButton;

namespace com {
class ControlHost;
}
namespace db {
class Currency;
}
namespace forms {
class DataGrid;
}

class Yktczgl : public QDialog {
    Q_OBJECT
public:
    // Opens the main database, its stored-value cards and top-ups; a failure (db::Error) goes to the
    // caller. The receipt's report control is made when it can be; a top-up without it is booked and
    // its receipt reported as not printed.
    explicit Yktczgl(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void book();
    void drop();
    void find();
    void list();
    void browse();
    // Finds the stored-value card of the number in 卡号 and shows it; false (after saying so) when
    // there is none.
    bool lookUp();
    // The receipt of the top-up on the control; false when it could not be printed.
    bool printReceipt(const QString &card, const db::Currency &amount, const db::Currency &balance);
    void information(const QString &text, const QString &title);

    forms::DataGrid *datCz_;
    com::ControlHost *control_ = nullptr;
    QPushButton *cmd_[5];
    QFrame *fraYqk_;
    QLineEdit *txtKh_, *txtCze_, *txtBz_;
    QLineEdit *txtXm_, *txtDz_, *txtLxfs_, *txtFkrq_, *txtYxq_, *txtYe_;
    QButtonGroup *optDate_, *optPx_;
    // The number of the card shown in the frame: what 卡号 held when it was last looked up.
    QString found_;
};
