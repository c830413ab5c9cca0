// The password change dialog: sets a new password for an operator who knows the current one.
#pragma once

#include "platform/db/Recordset.h"

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

class Pass : public QDialog {
    Q_OBJECT
public:
    // Opens the main database and the operator list; a db::Error goes to the caller.
    explicit Pass(QWidget *parent = nullptr);

    // The cancel button, Escape and the close box: nothing is changed.
    void reject() override;

private:
    void ok();
    void warn(const QString &text);

    db::Database mis_;
    db::Recordset users_;
    QLineEdit *txtUserName_;
    QLineEdit *txtOldPassword_;
    QLineEdit *txtNewPassword_;
    QLineEdit *txtOkPassword_;
    QPushButton *cmdOK_;
    QPushButton *cmdCancel_;
};
