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
#include <QHBoxLayout>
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

    // The etched frame around the boxes: A dark, B white, moved onto A when the dialog shows.
    auto *fields = new QWidget(this);
    shapeB_ = new QFrame(fields);
    shapeB_->setObjectName(QStringLiteral("B"));
    shapeB_->setStyleSheet(QStringLiteral("QFrame#B { border: 1px solid white; }"));
    shapeA_ = new QFrame(fields);
    shapeA_->setObjectName(QStringLiteral("A"));
    shapeA_->setStyleSheet(QStringLiteral("QFrame#A { border: 1px solid gray; }"));
    shapeA_->setAttribute(Qt::WA_TransparentForMouseEvents);
    shapeB_->setAttribute(Qt::WA_TransparentForMouseEvents);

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
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addLayout(buttons);

    auto *chain = new helpers::EnterChain(this);
    chain->add(txtUserName_).add(txtOldPassword_).add(txtNewPassword_).add(txtOkPassword_).add(cmdOK_, [this] {
        cmdOK_->click();
        return false;
    });
    connect(cmdOK_, &QPushButton::clicked, this, &Pass::ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &Pass::cancel);
    txtUserName_->setFocus();

    mis_ = openMis();
    users_ = mis_.openRecordset(QStringLiteral("select * from 操作员表 order by 操作员"));
}

void Pass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    shapeA_->setGeometry(shapeA_->parentWidget()->rect().adjusted(4, 4, -6, -6));
    helpers::ShadowShape(shapeA_, shapeB_, 2);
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
