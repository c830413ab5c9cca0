/*
 * The login dialog keeps the main database and the operator list open while it is shown. ok looks
 * the typed code up, checks the password against the stored hash, and on success fills
 * CurrentOperator, shows the name in panel 4, applies the rights and closes both handles, then
 * writes the log and the site row. reject marks no one logged in and closes both handles.
 */
#include "management/core/Login.h"

#include "management/records/Globals.h"
#include "management/core/MDIFrm.h"
#include "management/records/MainDatabase.h"
#include "management/records/WriteLog.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/PasswordBox.h"
#include "platform/secret/Password.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "shared/Helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using forms::named;

Login::Login(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("登录 [操作员：1001，无密码]"));

    txtUserName_ = named<QLineEdit>(QStringLiteral("txtUserName"), this);
    txtPassword_ = named<QLineEdit>(QStringLiteral("txtPassword"), this);
    forms::makePasswordBox(txtPassword_);
    cmdOK_ = named<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("确定"), this);
    cmdCancel_ = named<QPushButton>(QStringLiteral("cmdCancel"), QStringLiteral("取消"), this);

    auto *userLabel = new QLabel(QStringLiteral("操作员(&U):"), this);
    userLabel->setBuddy(txtUserName_);
    auto *passwordLabel = new QLabel(QStringLiteral("密  码(&P)"), this);
    passwordLabel->setBuddy(txtPassword_);
    auto *grid = new QGridLayout;
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(txtUserName_, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(txtPassword_, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(forms::buttonRow({cmdOK_, cmdCancel_}));
    setMinimumSize(300, 130);
    forms::fixDialogSize(this);
    shell::centreWindow(this); // on the screen, not on the main window

    helpers::KeyFilter::install(txtUserName_, helpers::KeyFilter::Quote);
    (new helpers::EnterChain(this))->add(txtUserName_).add(txtPassword_).finishOn(cmdOK_);
    connect(cmdOK_, &QPushButton::clicked, this, &Login::ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &Login::reject);
    txtUserName_->setFocus();

    mis_ = openMis();
    users_ = mis_.openRecordset(QStringLiteral("select * from 操作员表 order by 操作员"));
}

void Login::ok()
{
    const QString code = txtUserName_->text();
    // The code goes in as a parameter, so quotes in it are compared, not run.
    const bool found = users_.findFirst(QStringLiteral("操作员 = ?"), {code});
    // An unknown code is checked against a hash of no one's password, so that it takes as long to
    // refuse as a wrong password and the answer does not tell which codes exist.
    const QString hash = found ? users_.value(QStringLiteral("密码")).toString()
                               : secret::dummyHash(secret::Strength::Operator);
    const bool matches = secret::verifyPassword(hash, txtPassword_->text());
    // Both failures give the same message, so the operator cannot tell a wrong code from a wrong
    // password.
    if (!found || !matches) {
        ui::message(this,
                    QStringLiteral("无效的操作员或密码\r\n\r\n") + helpers::CenterText(QStringLiteral("重试！"), 12),
                    ui::boxTitle(QStringLiteral("登录")), ui::Buttons::Ok, ui::Icon::Information);
        txtUserName_->setFocus();
        return;
    }
    // The parent chain is searched for the main window; without one, the status panel and the menu
    // rights are skipped, while CurrentOperator is still filled.
    MDIFrm *frame = MDIFrm::of(parentWidget());
    CurrentOperator.Code = code;
    CurrentOperator.Name = users_.value(QStringLiteral("姓名")).toString();
    if (frame)
        frame->setPanelText(4, CurrentOperator.Name);
    AppInfo.LoggedIn = true;
    // Rights are read from the row on which users_ stands, so this comes before the recordset is
    // closed.
    ApplyRights(users_, frame);
    // Both handles are closed before the writes below, and MarkSiteInUse opens its own connection.
    users_.close();
    mis_.close();
    try {
        WriteLog(QStringLiteral("登录！"));
        MarkSiteInUse();
    } catch (const db::Error &e) {
        // The operator is in; the message says which record of the login could not be written.
        forms::showError(this, e, QStringLiteral("登录"));
    }
    accept();
}

void Login::reject()
{
    // Cancel, Escape and the close box alike: no one is logged in by this dialog.
    AppInfo.LoggedIn = false;
    users_.close();
    mis_.close();
    QDialog::reject();
}

void ApplyRights(const db::Recordset &row, MDIFrm *frame)
{
    const rights::Granted granted = rights::grantedOf(row);
    // The whole grant is stored, and MayPresettle is derived from it once, here.
    CurrentOperator.Rights = granted;
    CurrentOperator.MayPresettle = granted.contains(rights::PresettleRight);
    if (frame)
        frame->applyRights(granted);
}

void MarkSiteInUse()
{
    db::Database mis = openMis();
    // The delete and the insert take effect together at commit, leaving one row for the site code.
    db::Transaction replace(mis);
    mis.execute(QStringLiteral("delete from 网络使用状态 where 编码 = ?"), {SiteInfo.Code});
    // The row records the site and the operator now logged in, so CurrentOperator must be filled
    // before this runs.
    mis.execute(QStringLiteral("insert into 网络使用状态 (编码,站点名称,操作员,操作员姓名) values (?,?,?,?)"),
                {SiteInfo.Code, SiteInfo.Name, CurrentOperator.Code, CurrentOperator.Name});
    replace.commit();
}
