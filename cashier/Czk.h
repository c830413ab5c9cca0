// The card dialog of a stored-value payment ("请刷卡"): the card number and its password. It says
// whether the cashier confirmed through TillSettings.CardConfirmed and keeps the typed texts.
#pragma once

#include <QDialog>

class QLineEdit;

namespace till {

class Czk : public QDialog {
    Q_OBJECT
public:
    explicit Czk(QWidget *parent = nullptr);

    QString cardNumber() const;
    QString password() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    QLineEdit *txtUserName_;
    QLineEdit *txtPassword_;
};

} // namespace till
