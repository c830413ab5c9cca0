#include "management/core/Pass.h"

#include "management/forms/FormSupport.h"
#include "management/forms/PasswordBox.h"
#include "management/records/MainDatabase.h"
#include "management/records/WriteLog.h"
#include "platform/db/RecordEdit.h"
#include "platform/secret/Password.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UnexpectedError.h"
#include "shared/Helpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using forms::named;

namespace {

const QString Title = QStringLiteral("修改操作员密码");

QLineEdit *passwordBox(QWidget *parent, const QString &name)
{
    auto *box = named<QLineEdit>(name, parent);
    forms::makePasswordBox(box);
    return box;
}

} // namespace

Pass::Pass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Pass"));
    setWindowTitle(Title);
    setFont(QFont(QStringLiteral("宋体"), 12));

    txtUserName_ = named<QLineEdit>(QStringLiteral("txtUserName"), this);
    txtOldPassword_ = passwordBox(this, QStringLiteral("txtOldPassword"));
    txtNewPassword_ = passwordBox(this, QStringLiteral("txtNewPassword"));
    txtNewPassword_->setMaxLength(6);
    txtOkPassword_ = passwordBox(this, QStringLiteral("txtOkPassword"));
    txtOkPassword_->setMaxLength(6);
    cmdOK_ = named<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("确定"), this);
    cmdCancel_ = named<QPushButton>(QStringLiteral("cmdCancel"), QStringLiteral("取消"), this);

    // The boxes sit in frame A; B is its etched shadow.
    auto *fields = named<QFrame>(QStringLiteral("A"), this);
    auto *shadow = named<QFrame>(QStringLiteral("B"), this);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(16, 16, 16, 16);
    // A label stands clear of its box by the width of a character.
    grid->setHorizontalSpacing(fontMetrics().horizontalAdvance(QLatin1Char('M')));
    const std::pair<const char *, QLineEdit *> rows[] = {{"操 作 员", txtUserName_},
                                                         {"原 密 码", txtOldPassword_},
                                                         {"新 密 码", txtNewPassword_},
                                                         {"密码确认", txtOkPassword_}};
    int row = 0;
    for (const auto &[label, box] : rows) {
        auto *caption = new QLabel(QString::fromUtf8(label), fields);
        caption->setBuddy(box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row++, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addLayout(forms::buttonRow({cmdOK_, cmdCancel_}));

    (new helpers::EnterChain(this))
        ->add(txtUserName_)
        .add(txtOldPassword_)
        .add(txtNewPassword_)
        .add(txtOkPassword_)
        .finishOn(cmdOK_);
    connect(cmdOK_, &QPushButton::clicked, this, &Pass::ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &Pass::reject);
    helpers::EtchFrame(fields, shadow);
    forms::fixDialogSize(this);
    txtUserName_->setFocus();

    mis_ = openMis();
    users_ = mis_.openRecordset(QStringLiteral("select * from 操作员表 order by 操作员"));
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
    const bool found = users_.findFirst(QStringLiteral("操作员 = ?"), {code});
    // As the login: an unknown code costs one check as well, against a hash of no one's password.
    const QString hash = found ? users_.value(QStringLiteral("密码")).toString()
                               : secret::dummyHash(secret::Strength::Operator);
    const bool matches = secret::verifyPassword(hash, txtOldPassword_->text());
    if (!found || !matches) {
        warn(QStringLiteral("无效的用户名或密码，\r\n\r\n") + helpers::CenterText(QStringLiteral("重试！"), 12));
        txtUserName_->setFocus();
        return;
    }
    QString name;
    try {
        db::RecordEdit change(users_, db::RecordEdit::Edit);
        users_.setValue(QStringLiteral("密码"),
                        secret::hashPassword(txtNewPassword_->text(), secret::Strength::Operator));
        change.update();
        name = users_.value(QStringLiteral("姓名")).toString();
    } catch (const db::Error &e) {
        warn(ui::unexpectedErrorText(e.number(), e.message()));
        return;
    }
    users_.close();
    mis_.close();
    try {
        WriteLog(QStringLiteral("修改操作员密码：[") + code + QStringLiteral("][") + name + QStringLiteral("]"));
    } catch (const db::Error &e) {
        warn(QStringLiteral("密码已修改，操作日志未能写入！\r\n\r\n错误信息：") + e.detail());
    }
    ui::message(this, QStringLiteral("密码修改成功！"), ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Information);
    accept();
}

void Pass::reject()
{
    users_.close();
    mis_.close();
    QDialog::reject();
}
