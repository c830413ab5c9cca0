/*
 * Builds the shared password-change dialog. Four boxes sit in a grid inside frame A, with the OK
 * and Cancel row below, and Enter walks down the boxes to OK. A subclass's ok() ends in
 * refuseCode, refuseConfirmation or changed, which show a message and then either move the focus
 * or close the dialog. The old password box only masks its text. The new one and its confirmation
 * also enforce the typing rule and the length limit.
 */
#include "management/forms/PasswordChange.h"

#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/PasswordBox.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"
#include "shared/TextWidth.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

PasswordChange::PasswordChange(const QString &name, const QString &title, const QString &codeLabel, int newLength,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    // The form's font is set before the boxes and labels are made, so they take it up, and the
    // character width below is measured in it.
    setFont(QFont(QStringLiteral("宋体"), 12));

    txtUserName_ = named<QLineEdit>(QStringLiteral("txtUserName"), this);
    txtOldPassword_ = named<QLineEdit>(QStringLiteral("txtOldPassword"), this);
    // Only masked, so an old password set with any characters can still be typed as it is.
    makeMaskedBox(txtOldPassword_);
    txtNewPassword_ = named<QLineEdit>(QStringLiteral("txtNewPassword"), this);
    txtOkPassword_ = named<QLineEdit>(QStringLiteral("txtOkPassword"), this);
    // Both boxes take the same rule and limit, so a confirmation can always match the new password
    // character for character.
    for (QLineEdit *box : {txtNewPassword_, txtOkPassword_}) {
        makePasswordBox(box);
        box->setMaxLength(newLength);
    }
    cmdOK_ = named<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("确定"), this);
    cmdCancel_ = named<QPushButton>(QStringLiteral("cmdCancel"), QStringLiteral("取消"), this);

    // The boxes sit in frame A; B is its etched shadow.
    auto *fields = named<QFrame>(QStringLiteral("A"), this);
    auto *shadow = named<QFrame>(QStringLiteral("B"), this);
    // The grid belongs to frame A, so the boxes are drawn inside the frame that B shadows.
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(16, 16, 16, 16);
    // A label stands clear of its box by the width of a character.
    grid->setHorizontalSpacing(fontMetrics().horizontalAdvance(QLatin1Char('M')));
    // The code box's label comes from the form (an operator code, a card number); the other three
    // labels are fixed.
    const std::pair<QString, QLineEdit *> rows[] = {{codeLabel, txtUserName_},
                                                    {QStringLiteral("原 密 码"), txtOldPassword_},
                                                    {QStringLiteral("新 密 码"), txtNewPassword_},
                                                    {QStringLiteral("密码确认"), txtOkPassword_}};
    int row = 0;
    for (const auto &[label, box] : rows) {
        auto *caption = new QLabel(label, fields);
        caption->setBuddy(box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row++, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addLayout(buttonRow({cmdOK_, cmdCancel_}));

    (new helpers::EnterChain(this))
        ->add(txtUserName_)
        .add(txtOldPassword_)
        .add(txtNewPassword_)
        .add(txtOkPassword_)
        .finishOn(cmdOK_);
    connect(cmdOK_, &QPushButton::clicked, this, &PasswordChange::ok);
    // Cancel rejects, so the dialog closes with no change and ok() never runs.
    connect(cmdCancel_, &QPushButton::clicked, this, &PasswordChange::reject);
    helpers::EtchFrame(fields, shadow);
    // Sized after the layout is complete, since the fixed size is taken from what the layout asks
    // for.
    fixDialogSize(this);
    // The code box is where the entry starts, as refuseCode also assumes.
    txtUserName_->setFocus();
}

void PasswordChange::warn(const QString &text)
{
    // Every message of the dialog goes through here, titled from the window title.
    ui::message(this, text, ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Warning);
}

void PasswordChange::refuseCode(const QString &message)
{
    // The focus goes back to the code box, not to the old password, so the whole entry is made
    // again from the top.
    warn(message + QStringLiteral("\r\n\r\n") + helpers::CenterText(QStringLiteral("重试！"), 12));
    txtUserName_->setFocus();
}

void PasswordChange::refuseConfirmation()
{
    warn(QStringLiteral("新密码确认错误！"));
    // Only the confirmation needs retyping; the other boxes keep their text.
    txtOkPassword_->setFocus();
}

void PasswordChange::changed()
{
    ui::message(this, QStringLiteral("密码修改成功！"), ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
    // Accepting after the message lets the caller tell a change from a cancel by the dialog's
    // result.
    accept();
}

} // namespace forms
