/*
 * Card dialog of a stored-value payment: a card number and a masked password. Enter on the
 * password, like OK, confirms, which sets TillSettings.CardConfirmed and then accepts. Every show
 * clears both fields and puts focus on the number, so each payment starts from empty fields.
 */
#include "cashier/Czk.h"

#include "cashier/TillDialogs.h"
#include "cashier/model/TillSettings.h"
#include "shared/EnterChain.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace till {

Czk::Czk(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Czk"));
    setWindowTitle(QStringLiteral("请刷卡"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    DialogBody body(this);
    QFrame *A = body.fields();
    txtUserName_ = named<QLineEdit>(QStringLiteral("txtUserName"), A);
    txtPassword_ = named<QLineEdit>(QStringLiteral("txtPassword"), A);
    txtPassword_->setEchoMode(QLineEdit::Password);
    auto *grid = new QGridLayout(A);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(new QLabel(QStringLiteral("卡号"), A), 0, 0);
    grid->addWidget(txtUserName_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码"), A), 1, 0);
    grid->addWidget(txtPassword_, 1, 1);
    body.finish({}, palette().color(QPalette::Button));
    // A blank card number goes nowhere; Enter in the password confirms.
    auto *chain = new helpers::EnterChain(this);
    chain->add(txtUserName_, [this] { return !txtUserName_->text().trimmed().isEmpty(); });
    chain->add(txtPassword_, [this] {
        confirm();
        return false;
    });
    connect(body.ok(), &QPushButton::clicked, this, &Czk::confirm);
}

// Returns the raw text, not trimmed, although the Enter check looks only at a trimmed number.
QString Czk::cardNumber() const { return txtUserName_->text(); }

QString Czk::password() const { return txtPassword_->text(); }

void Czk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtUserName_->clear();
    txtPassword_->clear();
    txtUserName_->setFocus();
}

void Czk::confirm()
{
    // Set before accept() so the flag is in place when the dialog's exec returns; nothing in this
    // file sets it back to false.
    TillSettings.CardConfirmed = true;
    accept();
}

} // namespace till
