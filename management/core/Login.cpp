#include "management/core/Login.h"

#include "management/core/Globals.h"
#include "management/core/WriteLog.h"
#include "management/core/MDIFrm.h"
#include "management/core/MainDatabase.h"
#include "management/core/PasswordBox.h"
#include "platform/secret/Password.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "shared/Helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Login::Login(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("登录 [操作员：1001，无密码]"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtUserName_ = new QLineEdit(this);
    txtUserName_->setObjectName(QStringLiteral("txtUserName"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    makePasswordBox(txtPassword_);
    cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto *userLabel = new QLabel(QStringLiteral("操作员(&U):"), this);
    userLabel->setBuddy(txtUserName_);
    auto *passwordLabel = new QLabel(QStringLiteral("密  码(&P)"), this);
    passwordLabel->setBuddy(txtPassword_);
    auto *grid = new QGridLayout;
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(txtUserName_, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(txtPassword_, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 130)));
    shell::centreWindow(this); // on the screen, not on the main window

    helpers::KeyFilter::install(txtUserName_, helpers::KeyFilter::Quote);
    auto *chain = new helpers::EnterChain(this);
    chain->add(txtUserName_).add(txtPassword_).add(cmdOK_, [this] {
        cmdOK_->click();
        return false;
    });
    connect(cmdOK_, &QPushButton::clicked, this, &Login::ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &Login::cancel);
    txtUserName_->setFocus();

    mis_ = openMis();
    users_ = mis_.openRecordset(QStringLiteral("select * from 操作员表 order by 操作员"));
}

void Login::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Login::ok()
{
    const QString code = txtUserName_->text();
    const QString password = txtPassword_->text();
    const bool found = users_.findFirst(QStringLiteral("操作员 = ?"), {code});
    if (!found || !secret::verifyPassword(users_.value(QStringLiteral("密码")).toString(), password)) {
        ui::message(this,
                    QStringLiteral("无效的操作员或密码\r\n\r\n") + helpers::CenterText(QStringLiteral("重试！"), 12),
                    ui::boxTitle(QStringLiteral("登录")), ui::Buttons::Ok, ui::Icon::Information);
        txtUserName_->setFocus();
        return;
    }
    MDIFrm *frame = MDIFrm::of(parentWidget());
    CurrentOperator.Code = code;
    CurrentOperator.Password = password;
    CurrentOperator.Name = users_.value(QStringLiteral("姓名")).toString();
    if (frame)
        frame->setPanelText(4, CurrentOperator.Name);
    AppInfo.LoggedIn = true;
    ApplyRights(users_, frame);
    users_.close();
    mis_.close();
    try {
        WriteLog(QStringLiteral("登录！"));
        MarkSiteInUse();
    } catch (const db::Error &e) {
        // The operator is in; the message says which record of the login could not be written.
        ui::message(this, unknownErrorText(e.number(), e.message()),
                    ui::boxTitle(QStringLiteral("登录")), ui::Buttons::Ok, ui::Icon::Information);
    }
    accept();
}

void Login::cancel()
{
    AppInfo.LoggedIn = false;
    users_.close();
    mis_.close();
    reject();
}

void ApplyRights(const db::Recordset &row, MDIFrm *frame)
{
    const rights::Granted granted = rights::grantedOf(row);
    CurrentOperator.Rights = granted;
    CurrentOperator.MayPresettle = granted.contains(rights::PresettleRight);
    if (frame)
        frame->applyRights(granted);
}

void MarkSiteInUse()
{
    db::Database mis = openMis();
    db::Transaction replace(mis);
    mis.execute(QStringLiteral("delete from 网络使用状态 where 编码 = ?"), {SiteInfo.Code});
    mis.execute(QStringLiteral("insert into 网络使用状态 (编码,站点名称,操作员,操作员姓名) values (?,?,?,?)"),
                {SiteInfo.Code, SiteInfo.Name, CurrentOperator.Code, CurrentOperator.Name});
    replace.commit();
}
