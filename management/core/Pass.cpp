#include "management/core/Pass.h"

#include "management/core/Globals.h"
#include "management/core/WriteLog.h"
#include "management/core/FormSupport.h"
#include "management/core/MainDatabase.h"
#include "management/core/PasswordBox.h"
#include "platform/secret/Password.h"
#include "platform/ui/Ui.h"
#include "shared/Helpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Title = QStringLiteral("修改操作员密码");

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    makePasswordBox(box);
    return box;
}

} // namespace

Pass::Pass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Pass"));
    setWindowTitle(Title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 12));

    txtUserName_ = new QLineEdit(this);
    txtUserName_->setObjectName(QStringLiteral("txtUserName"));
    txtOldPassword_ = passwordBox(this, "txtOldPassword");
    txtNewPassword_ = passwordBox(this, "txtNewPassword");
    txtNewPassword_->setMaxLength(6);
    txtOkPassword_ = passwordBox(this, "txtOkPassword");
    txtOkPassword_->setMaxLength(6);
    cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel_ = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    // The boxes sit in frame A; B is its etched shadow.
    auto *fields = core::named<QFrame>(QStringLiteral("A"), this);
    auto *shadow = core::named<QFrame>(QStringLiteral("B"), this);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(16, 16, 16, 16);
    const std::pair<const char *, QLineEdit *> rows[] = {{"操 作 员", txtUserName_},
                                                         {"原 密 码", txtOldPassword_},
                                                         {"新 密 码", txtNewPassword_},
                                                         {"密码确认", txtOkPassword_}};
    int row = 0;
    for (const auto &[label, box] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), fields), row, 0);
        grid->addWidget(box, row++, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addLayout(core::buttonRow({cmdOK_, cmdCancel_}));

    auto *chain = new helpers::EnterChain(this);
    chain->add(txtUserName_).add(txtOldPassword_).add(txtNewPassword_).add(txtOkPassword_).add(cmdOK_, [this] {
        cmdOK_->click();
        return false;
    });
    connect(cmdOK_, &QPushButton::clicked, this, &Pass::ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &Pass::cancel);
    core::etchedFrame(fields, shadow);
    txtUserName_->setFocus();

    mis_ = openMis();
    users_ = mis_.openRecordset(QStringLiteral("select * from 操作员表 order by 操作员"));
}

void Pass::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Pass::warn(const QString &text)
{
    ui::message(this, text, ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Warning);
}

void Pass::ok()
{
    if (txtOkPassword_->text() != txtNewPassword_->text()) {
        warn(QStringLiteral("新密码确认错误！"));
        txtOkPassword_->setFocus();
        return;
    }
    const QString code = txtUserName_->text();
    if (!users_.findFirst(QStringLiteral("操作员 = ?"), {code}) ||
        !secret::verifyPassword(users_.value(QStringLiteral("密码")).toString(), txtOldPassword_->text())) {
        warn(QStringLiteral("无效的用户名或密码，\r\n\r\n") + helpers::CenterText(QStringLiteral("重试！"), 12));
        txtUserName_->setFocus();
        return;
    }
    const QString newPassword = txtNewPassword_->text();
    QString name;
    try {
        // The row is written first: the logged-in operator's password follows only a stored change.
        users_.edit();
        users_.setValue(QStringLiteral("密码"), secret::hashPassword(newPassword, secret::Strength::Operator));
        users_.update();
        name = users_.value(QStringLiteral("姓名")).toString();
    } catch (const db::Error &e) {
        if (users_.editMode() != db::Recordset::EditMode::None)
            users_.cancelUpdate();
        warn(unknownErrorText(e.number(), e.message()));
        return;
    }
    if (code == CurrentOperator.Code)
        CurrentOperator.Password = newPassword;
    users_.close();
    mis_.close();
    try {
        WriteLog(QStringLiteral("修改操作员密码：[") + code + QStringLiteral("][") + name + QStringLiteral("]"));
    } catch (const db::Error &e) {
        warn(QStringLiteral("密码已修改，操作日志未能写入！\r\n\r\n错误信息：") + core::errorDetail(e));
    }
    ui::message(this, QStringLiteral("密码修改成功！"), ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Information);
    accept();
}

void Pass::cancel()
{
    users_.close();
    mis_.close();
    reject();
}
