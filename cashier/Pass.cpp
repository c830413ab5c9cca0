/*
 * The password dialog opens the code and password columns of 操作员表 in the Mis that FindDataPath
 * finds. ok checks that the new password is typed twice alike and that code and old password
 * match. It then stores the hash of the new password in that operator's row. When the found path
 * is the server, the station's own copy receives the same hash unless it is the file just written.
 * If the constructor cannot open the operators, the dialog still opens, and each press of ok
 * retries.
 */
#include "cashier/Pass.h"

#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "platform/secret/Password.h"
#include "platform/ui/Ui.h"
#include "shared/TextWidth.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace till {
namespace {

namespace pass {
const QString Title = QStringLiteral("【修改密码】");
} // namespace pass

} // namespace

Pass::Pass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Pass"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    DialogBody body(this);
    QFrame *A = body.fields();
    txtUserName_ = named<QLineEdit>(QStringLiteral("txtUserName"), A);
    txtOldPassword_ = named<QLineEdit>(QStringLiteral("txtOldPassword"), A);
    txtNewPassword_ = named<QLineEdit>(QStringLiteral("txtNewPassword"), A);
    txtOkPassword_ = named<QLineEdit>(QStringLiteral("txtOkPassword"), A);
    auto *grid = new QGridLayout(A);
    grid->setContentsMargins(16, 16, 16, 16);
    const std::pair<const char *, QLineEdit *> rows[] = {{"操 作 员", txtUserName_},
                                                         {"原 密 码", txtOldPassword_},
                                                         {"新 密 码", txtNewPassword_},
                                                         {"密码确认", txtOkPassword_}};
    int row = 0;
    for (const auto &[label, box] : rows) {
        // Every box except the operator code hides its text.
        if (box != txtUserName_)
            box->setEchoMode(QLineEdit::Password);
        grid->addWidget(new QLabel(QString::fromUtf8(label), A), row, 0);
        grid->addWidget(box, row++, 1);
    }
    body.finish({txtUserName_, txtOldPassword_, txtNewPassword_, txtOkPassword_}, QColor(0xC0, 0xC0, 0xC0));
    connect(body.ok(), &QPushButton::clicked, this, &Pass::ok);

    // A failure leaves users_ closed, which ok checks before it reads any row.
    openOperators();
}

bool Pass::openOperators()
{
    try {
        mis_ = openMisIn(FindDataPath());
        users_ = mis_.openRecordset(QStringLiteral("select 操作员,密码 from 操作员表 order by 操作员"));
        return true;
    } catch (const db::Error &e) {
        // Both are reset so that isOpen is false after a partial failure, for example when the
        // file opens but the query fails.
        users_ = {};
        mis_ = {};
        ui::message(this, QStringLiteral("未知错误：\r\n\r\n错误信息") + errorDetail(e), QString());
        return false;
    }
}

void Pass::warn(const QString &text) { ui::message(this, text, pass::Title, ui::Buttons::Ok, ui::Icon::Warning); }

void Pass::ok()
{
    // The two new entries are compared before any database work, so a typing slip never touches
    // the operators.
    if (txtOkPassword_->text() != txtNewPassword_->text()) {
        warn(QStringLiteral("新密码确认错误！"));
        txtOkPassword_->setFocus();
        return;
    }
    // The operators could not be read when the window opened: try once more now.
    if (!users_.isOpen() && !openOperators())
        return;
    const QString code = txtUserName_->text();
    if (!passwordMatches(users_, code, txtOldPassword_->text())) {
        warn(QStringLiteral("无效的操作员或密码。\r\n\r\n") + helpers::CenterText(QStringLiteral("重试！"), 12));
        txtUserName_->setFocus();
        return;
    }
    const QString newPassword = txtNewPassword_->text();
    // Only the hash is stored; the plain new password is not written anywhere.
    const QString hash = secret::hashPassword(newPassword, secret::Strength::Operator);
    try {
        // The edit applies to the current row, the operator that passwordMatches accepted.
        users_.edit();
        users_.setValue(QStringLiteral("密码"), hash);
        users_.update();
    } catch (const db::Error &e) {
        // cancelUpdate runs only if the recordset is still editing, so the row is not left
        // mid-edit after a failed update.
        if (users_.editMode() != db::Recordset::EditMode::None)
            users_.cancelUpdate();
        warn(QStringLiteral("未知错误：\r\n\r\n错误信息") + errorDetail(e));
        return;
    }
    // The path is kept before the close so that the station's file can be compared with it.
    const QString written = mis_.path();
    users_.close();
    mis_.close();
    // Written on the server: the till's own login reads its copy, which must know it at once.
    const QString found = FindDataPath();
    if (isServer(found)) {
        try {
            db::Database station = openStation();
            // When the station is the same file as the one written, it already holds the new hash.
            if (station.path() != written)
                station.execute(QStringLiteral("update 操作员表 set 密码 = ? where 操作员 = ?"), {hash, code});
        } catch (const db::Error &e) {
            // The server's change stands; the cashier is warned, and the success message still
            // follows.
            warn(QStringLiteral("服务器上的密码已修改，本机操作员表未能更新：\r\n\r\n错误信息") + errorDetail(e));
        }
    }
    ui::message(this, QStringLiteral("密码修改成功！"), pass::Title, ui::Buttons::Ok, ui::Icon::Information);
    accept();
}

} // namespace till
