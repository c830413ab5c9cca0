// The till's password change: an operator who knows the password sets a new one, on the server
// when it can be reached and in the till's own copy of the operators.
#pragma once

#include "platform/db/Recordset.h"

#include <QDialog>

class QLineEdit;

namespace till {

class Pass : public QDialog {
    Q_OBJECT
public:
    explicit Pass(QWidget *parent = nullptr);

private:
    void ok();
    // Opens the operators of the Mis FindDataPath finds; false (and the cashier told) on failure.
    bool openOperators();
    void warn(const QString &text);

    db::Database mis_;
    db::Recordset users_;
    QLineEdit *txtUserName_;
    QLineEdit *txtOldPassword_;
    QLineEdit *txtNewPassword_;
    QLineEdit *txtOkPassword_;
};

} // namespace till
