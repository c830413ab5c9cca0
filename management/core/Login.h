// The login dialog: admits one operator of 操作员表 and applies the operator's rights to the menu.
#pragma once

#include "management/core/Rights.h"
#include "platform/db/Recordset.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class MDIFrm;

class Login : public QDialog {
    Q_OBJECT
public:
    // Opens the main database and the operator list; a db::Error goes to the caller.
    explicit Login(QWidget *parent = nullptr);

    // Cancels the login (the cancel button, Escape, the close box): LoggedIn becomes False.
    void reject() override;

private:
    void ok();

    db::Database mis_;
    db::Recordset users_;
    QLineEdit *txtUserName_;
    QLineEdit *txtPassword_;
    QPushButton *cmdOK_;
    QPushButton *cmdCancel_;
};

// Sets the menu rights of the operator row on which the recordset stands: CurrentOperator's
// rights and MayPresettle, and the items of the main window (when there is one).
void ApplyRights(const db::Recordset &row, MDIFrm *frame);

// Records in 网络使用状态 that this site is in use by the current operator: the site's row is
// replaced in one transaction.
void MarkSiteInUse();
