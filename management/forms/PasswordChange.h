// The dialog that changes a password for someone who knows the current one (an operator, a member
// card): the code, the old password, the new one and its confirmation in frame A with B as its
// shadow, Enter moving down to OK, Cancel and Escape closing without a change. A form gives its
// labels and its own OK.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace forms {

class PasswordChange : public QDialog {
    Q_OBJECT
protected:
    // `codeLabel` heads the first box; the new password and its confirmation take `newLength`
    // characters at most.
    PasswordChange(const QString &name, const QString &title, const QString &codeLabel, int newLength, QWidget *parent);

    QLineEdit *code() const { return txtUserName_; }
    QLineEdit *oldPassword() const { return txtOldPassword_; }
    QLineEdit *newPassword() const { return txtNewPassword_; }
    QLineEdit *confirmation() const { return txtOkPassword_; }

    // OK: the form's checks and change.
    virtual void ok() = 0;

    // A warning titled with the dialog's title in 【】.
    void warn(const QString &text);
    // "<message>" CR LF CR LF and "重试！" centred in 12 columns: the refusal of a code or password
    // that does not match; the code box gets the focus.
    void refuseCode(const QString &message);
    // The confirmation does not match the new password: told, the confirmation gets the focus.
    void refuseConfirmation();
    // "密码修改成功！", then the dialog closes.
    void changed();

private:
    QLineEdit *txtUserName_;
    QLineEdit *txtOldPassword_;
    QLineEdit *txtNewPassword_;
    QLineEdit *txtOkPassword_;
    QPushButton *cmdOK_;
    QPushButton *cmdCancel_;
};

} // namespace forms
