// 积分赠品领取管理: the points cards, the gifts each card's balance reaches, and the redemption that
// consumes its point records; a card's point records shown on request.
#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace forms {
class DataGrid;
}

class Yktjfzplq : public QDialog {
    Q_OBJECT
public:
    // Opens the main database, its points cards and gifts; a failure (db::Error) goes to the caller.
    explicit Yktjfzplq(QWidget *parent = nullptr);

private:
    void openRedeem();
    void confirm();
    void togglePoints();
    void find();
    // The frame hidden, the buttons as the current card allows, the list enabled and focused.
    void browse();
    // 领取 and 购物明细 for a card with points left, while cards and gifts exist.
    void followCard();
    void redeem(const QString &giftCode);
    void information(const QString &text);

    forms::DataGrid *datZplq_;
    forms::DataGrid *datMx_;
    QPushButton *cmd_[5];
    QFrame *fraZplq_, *fraMx_;
    QLineEdit *txtKh_, *txtXm_, *txtSfzh_, *txtDz_, *txtTel_, *txtFfrq_, *txtYxq_, *txtLjgw_, *txtZgzp_;
    QComboBox *cboZpxx_;
    bool offered_ = false; // there are points cards and gifts
};
