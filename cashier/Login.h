// The till's login dialog: admits a cashier of the station's 操作员表 and marks the site in use.
#pragma once

#include "platform/db/Recordset.h"

#include "cashier/TillWindow.h"

class QLabel;
class QLineEdit;

namespace till {

class Login : public TillWindow {
    Q_OBJECT
public:
    // At start-up the business date is not known yet when the cashier is admitted, so start-up
    // writes the login's log row itself once it is (see loginLogText); a change of cashier from
    // the menu writes it at once.
    enum class Occasion { StartUp, ChangeOfCashier };

    // Opens the station's Mis and its operators; a db::Error goes to the caller.
    explicit Login(QWidget *parent = nullptr, Occasion occasion = Occasion::ChangeOfCashier);

    // "退出(&X)", Esc and the window manager's close: nobody logged in.
    void reject() override;

private:
    void ok();

    Occasion occasion_;
    db::Database station_;
    db::Recordset users_;
    QLineEdit *txtUserName_;
    QLineEdit *txtPassword_;
    QLabel *lblNet_;
};

// The log row of a successful login.
QString loginLogText();

// Records in 网络使用状态 of the Mis at CurrentDataPath that this site is in use by the cashier.
// A failure is shown; the login goes on.
void MarkSiteInUse();

} // namespace till
