/*
 * The login dialog checks the typed operator code and password against the station's 操作员表 through
 * passwordMatches, then copies that operator's name, cashier level and permission flags into the
 * shared TillOperator. The constructor opens the station database and the operators recordset.
 * Both stay open while the cashier retries, and either a successful ok or reject closes them.
 * After a login it shows the network label, writes the log row or tests the network depending on
 * the occasion, marks the site in use and clears DayClosed before accepting.
 */
#include "cashier/Login.h"

#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "shared/TextWidth.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace till {

Login::Login(QWidget *parent, Occasion occasion) : TillWindow(parent), occasion_(occasion)
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("登录 [操作员：1001，无密码]"));
    // No control box: the dialog ends through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    // DialogBody supplies the fields frame and the button row; finish lays both out and takes the
    // edit boxes it handles, here the code and the password.
    DialogBody body(this);
    QFrame *A = body.fields();
    txtUserName_ = named<QLineEdit>(QStringLiteral("txtUserName"), A);
    txtPassword_ = named<QLineEdit>(QStringLiteral("txtPassword"), A);
    txtPassword_->setEchoMode(QLineEdit::Password);
    auto *userLabel = new QLabel(QStringLiteral("操作员(&U):"), A);
    userLabel->setBuddy(txtUserName_);
    auto *passwordLabel = new QLabel(QStringLiteral("密  码(&P)"), A);
    passwordLabel->setBuddy(txtPassword_);
    auto *grid = new QGridLayout(A);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(txtUserName_, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(txtPassword_, 1, 1);
    body.finish({txtUserName_, txtPassword_}, palette().color(QPalette::Window));
    lblNet_ = named<QLabel>(QStringLiteral("lblNet"), QStringLiteral("系统正在测试网络状态"), this);
    lblNet_->setAlignment(Qt::AlignCenter);
    lblNet_->hide();
    layout()->addWidget(lblNet_);
    // The fields alone make a narrow box: it is as wide as its title needs to show whole.
    layout()->addItem(new QSpacerItem(ui::titleWidth(windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    connect(body.ok(), &QPushButton::clicked, this, &Login::ok);
    shell::centreWindow(this);

    // A db::Error from either open leaves the constructor, so the dialog is never shown
    // half-built.
    station_ = openStation();
    users_ = station_.openRecordset(QStringLiteral("select * from 操作员表 order by 操作员"));
}

void Login::ok()
{
    const QString code = txtUserName_->text();
    const QString password = txtPassword_->text();
    // On a mismatch the recordset stays open for the next try, and focus returns to the code box
    // so the cashier types both again.
    if (!passwordMatches(users_, code, password)) {
        ui::message(this, QStringLiteral("无效的操作员或密码\r\n\r\n") + helpers::CenterText(QStringLiteral("重试！"), 12),
                    QStringLiteral("【登录】"), ui::Buttons::Ok, ui::Icon::Information);
        txtUserName_->setFocus();
        return;
    }
    // The fields are read from users_'s current row, which is the row passwordMatches checked.
    TillOperator.Code = code;
    TillOperator.Name = users_.value(QStringLiteral("姓名")).toString();
    TillOperator.CashierLevel = users_.value(QStringLiteral("收银级别")).toString();
    TillOperator.MayReport = users_.value(QStringLiteral("收银报表")).toBool();
    TillOperator.MayVoid = users_.value(QStringLiteral("收银作废")).toBool();
    TillOperator.MayRefund = users_.value(QStringLiteral("收银退款")).toBool();
    TillOperator.MayChangePrice = users_.value(QStringLiteral("收银变价")).toBool();
    TillOperator.MayReprint = users_.value(QStringLiteral("票据重印")).toBool();
    TillOperator.MayAdjustDate = users_.value(QStringLiteral("调整日期")).toBool();
    users_.close();
    station_.close();
    setPanelText(4, TillOperator.Name);
    TillSettings.LoggedIn = true;
    // processEvents paints the "系统正在测试网络状态" label before the blocking log write or network test
    // starts.
    lblNet_->show();
    QCoreApplication::processEvents();
    // Start-up tests the network here and leaves the log row to its caller. A change of cashier
    // writes the log row at once and does not test the network.
    if (occasion_ == Occasion::ChangeOfCashier)
        WriteOperationLog(loginLogText(), tellerFor(nullptr));
    else
        testNetwork();
    MarkSiteInUse();
    // Mainmenu refuses the day closing while DayClosed is set, so a new login makes that button
    // usable again.
    TillSettings.DayClosed = false;
    accept();
}

void Login::reject()
{
    // The caller sees LoggedIn false; the handles opened by the constructor are closed because
    // accept never ran.
    TillSettings.LoggedIn = false;
    users_.close();
    station_.close();
    QDialog::reject();
}

QString loginLogText() { return QStringLiteral("【Tillora：") + TillSite.Info + QStringLiteral("】登录成功！"); }

// The site keeps a single row: the delete and the insert run in one transaction, and commit is
// reached only when both succeed.
void MarkSiteInUse()
{
    try {
        db::Database mis = openMisIn(TillSettings.CurrentDataPath);
        db::Transaction replace(mis);
        mis.execute(QStringLiteral("delete from 网络使用状态 where 编码 = ?"), {TillSite.Code});
        mis.execute(QStringLiteral("insert into 网络使用状态 (编码,站点名称,操作员,操作员姓名,站点信息) values (?,?,?,?,?)"),
                    {TillSite.Code, TillSite.Name, TillOperator.Code, TillOperator.Name, TillSite.Info});
        replace.commit();
    } catch (const db::Error &e) {
        // A corrupt or unrecognised file gets the repair-or-restore message. Any other error shows
        // "[number][message]" from errorDetail, and the caller's login continues either way.
        const bool damaged = e.number() == db::jet::Corrupt || e.number() == db::jet::UnrecognizedFormat;
        ui::message(nullptr,
                    damaged ? QStringLiteral("数据库被损坏，请修复或用备份数据库替换！")
                            : QStringLiteral("未知错误！\r\n\r\n错误信息") + errorDetail(e),
                    programTitle(), ui::Buttons::Ok, ui::Icon::Warning);
    }
}

} // namespace till
