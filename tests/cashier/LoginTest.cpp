// The till's login and password change on their real windows: the stored hash, the rows the login
// writes, and a password form that changes passwords and nothing else.
#include "cashier/Login.h"
#include "cashier/Pass.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/secret/Password.h"
#include "platform/ui/Ui.h"
#include "tests/support/TillShop.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace till;

namespace {

class Logins : public TillShop {
protected:
    void SetUp() override
    {
        TillShop::SetUp();
        TillSettings.DataPath = data();
        TillSettings.BusinessDate = QString::fromLatin1(BusinessDay);
        TillSite = {QStringLiteral("01"), QStringLiteral("收银机01"), QStringLiteral("前台收银")};
    }

    // Shows the window and returns once it has run its course or is still open.
    template <class Form>
    std::unique_ptr<Form> shown()
    {
        auto form = std::make_unique<Form>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    QString stationHash(const QString &code) const
    {
        return stationValue(QStringLiteral("select 密码 from 操作员表 where 操作员 = ?"), {code}).toString();
    }
    QString serverHash(const QString &code) const
    {
        return serverValue(QStringLiteral("select 密码 from 操作员表 where 操作员 = ?"), {code}).toString();
    }
};

// The cashier's stored password holds both a single and a double quote, so it only matches if it
// reaches the hash check as plain text; the first try types a different password ("88") and must
// be refused.
TEST_F(Logins, TheStoredHashAdmitsTheCashierAndTheRowsAreWritten)
{
    addCashier(QStringLiteral("2001"), QStringLiteral("王丽"), QStringLiteral("8'8\""), false);
    auto login = shown<Login>();
    // The title is expected to name operator 1001 as having no password, the account the shop
    // starts with and that the next test admits with an empty password box.
    EXPECT_EQ(login->windowTitle(), QStringLiteral("登录 [操作员：1001，无密码]"));
    // ui::titleWidth gives the width a message box needs for this title; the login must be at
    // least that wide, so a box sized from it is no wider than the login.
    EXPECT_GE(login->width(), ui::titleWidth(login->windowTitle())) << "the room a message box leaves for its title";
    type(login.get(), "txtUserName", QStringLiteral("2001"));
    type(login.get(), "txtPassword", QStringLiteral("88"));
    click(login.get(), "cmdOK(0)");
    // A refusal shows exactly one box, keeps the window open, puts focus back on the code box and
    // leaves LoggedIn false; later steps rely on the window still being open.
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无效的操作员或密码\r\n\r\n   重试！   "));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【登录】"));
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(login->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->hasFocus());
    EXPECT_FALSE(TillSettings.LoggedIn);

    // Enter leads from the code to the password and from there to 确定, which Enter clicks.
    type(login.get(), "txtUserName", QStringLiteral("2001"));
    pressEnter(login.get(), "txtUserName");
    EXPECT_TRUE(login->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->hasFocus());
    type(login.get(), "txtPassword", QStringLiteral("8'8\""));
    pressEnter(login.get(), "txtPassword");
    EXPECT_TRUE(login->findChild<QWidget *>(QStringLiteral("cmdOK(0)"))->hasFocus());
    pressEnter(login.get(), "cmdOK(0)");
    // Acceptance fills the global TillOperator from the row addCashier wrote, and that row gives
    // level "2", the report right and no right to adjust the date.
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_TRUE(TillSettings.LoggedIn);
    EXPECT_EQ(TillOperator.Code, QStringLiteral("2001"));
    EXPECT_EQ(TillOperator.Name, QStringLiteral("王丽"));
    EXPECT_EQ(TillOperator.CashierLevel, QStringLiteral("2"));
    EXPECT_TRUE(TillOperator.MayReport);
    EXPECT_FALSE(TillOperator.MayAdjustDate);
    // isVisibleTo checks the label against its window alone. The network label is expected to show
    // once the login succeeded on the data path, and CurrentDataPath to equal that path.
    EXPECT_TRUE(login->findChild<QLabel *>(QStringLiteral("lblNet"))->isVisibleTo(login.get()));
    EXPECT_EQ(TillSettings.CurrentDataPath, data());
    // The server's log row joins business day, operator code and success text with spaces, so one
    // string comparison checks all three columns.
    EXPECT_EQ(serverValue(QStringLiteral("select 操作日期 || ' ' || 操作员 || ' ' || 摘要 from 操作日志")).toString(),
              QStringLiteral("2003-05-20 2001 【Tillora：前台收银】登录成功！"));
    // The site-in-use row concatenates site code, site name, operator code, operator name and site
    // info in that order; the site values are the ones SetUp put into TillSite.
    EXPECT_EQ(serverValue(QStringLiteral("select 编码 || 站点名称 || 操作员 || 操作员姓名 || 站点信息 from 网络使用状态")).toString(),
              QStringLiteral("01收银机012001王丽前台收银"));
}

TEST_F(Logins, AnEmptyPasswordMatchesOnlyTheHashOfTheEmptyPassword)
{
    // Three extra operators cover stored passwords that are not hashes: an empty string (3001),
    // clear text "abc" (3002) and null (3003).
    onStation(QStringLiteral("insert into 操作员表 (操作员,姓名,密码) values ('3001','空',''), ('3002','明文','abc'), ('3003','无',null)"));
    // Each case leaves the password box empty. Only 1001, whose stored value is the hash of the
    // empty password, is admitted; the empty, null and unknown (9999) entries must all be refused.
    const std::pair<const char *, bool> cases[] = {{"1001", true}, {"3001", false}, {"3003", false}, {"9999", false}};
    for (const auto &[code, admitted] : cases) {
        SCOPED_TRACE(code);
        // Reset before each try so that an admission in one case cannot make the next case pass.
        TillSettings.LoggedIn = false;
        auto login = shown<Login>();
        type(login.get(), "txtUserName", QString::fromLatin1(code));
        click(login.get(), "cmdOK(0)");
        EXPECT_EQ(TillSettings.LoggedIn, admitted);
    }
    // A password left in clear text by an older file matches nothing, not even itself.
    auto login = shown<Login>();
    type(login.get(), "txtUserName", QStringLiteral("3002"));
    type(login.get(), "txtPassword", QStringLiteral("abc"));
    click(login.get(), "cmdOK(0)");
    EXPECT_FALSE(login->result() == QDialog::Accepted);
}

// Both ways out, the Exit button cmdOK(1) and Escape in the code box, must end in Rejected.
TEST_F(Logins, ExitAndEscapeLeaveNobodyLoggedIn)
{
    for (bool escape : {false, true}) {
        // Starting from LoggedIn true shows that leaving the login clears an earlier login rather
        // than merely not setting one.
        TillSettings.LoggedIn = true;
        auto login = shown<Login>();
        if (escape)
            QTest::keyClick(login->findChild<QLineEdit *>(QStringLiteral("txtUserName")), Qt::Key_Escape);
        else
            click(login.get(), "cmdOK(1)");
        EXPECT_EQ(login->result(), QDialog::Rejected);
        EXPECT_FALSE(TillSettings.LoggedIn);
    }
}

// Dropping the site-in-use table makes the login's write to it fail on the server; the login is
// still accepted, and the failure shows as one warning box whose text starts with the error code
// the test expects.
TEST_F(Logins, ASiteInUseRowThatCannotBeWrittenIsToldAndTheLoginGoesOn)
{
    onServer(QStringLiteral("drop table 网络使用状态"));
    auto login = shown<Login>();
    type(login.get(), "txtUserName", QStringLiteral("1001"));
    click(login.get(), "cmdOK(0)");
    EXPECT_EQ(login->result(), QDialog::Accepted);
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！\r\n\r\n错误信息[3078]")))
        << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【LumoraTillora】"));
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Warning);
}

// Adds change(), which fills the four fields of the password form in order, clicks OK and keeps
// the dialog's result in result_ for the test to check.
class Passwords : public Logins {
protected:
    void change(const QString &code, const QString &old, const QString &next, const QString &confirm)
    {
        auto pass = shown<Pass>();
        EXPECT_EQ(pass->windowTitle(), QStringLiteral("修改密码"));
        type(pass.get(), "txtUserName", code);
        type(pass.get(), "txtOldPassword", old);
        type(pass.get(), "txtNewPassword", next);
        type(pass.get(), "txtOkPassword", confirm);
        click(pass.get(), "cmdOK(0)");
        result_ = pass->result();
    }
    // -1 is neither QDialog::Accepted nor QDialog::Rejected, so it tells that no change has run
    // yet.
    int result_ = -1;
};

TEST_F(Passwords, AnUnknownCodeCostsOnePasswordCheckAtLoginAndAtTheChange)
{
    // A known code with a wrong password costs one check by nature; an unknown one must too.
    auto login = shown<Login>();
    type(login.get(), "txtUserName", QStringLiteral("9999"));
    type(login.get(), "txtPassword", QStringLiteral("wrong"));
    // The count is taken after typing and just before the click, so the difference counts only the
    // checks made by the click.
    std::uint64_t before = secret::verificationCount();
    click(login.get(), "cmdOK(0)");
    EXPECT_EQ(secret::verificationCount(), before + 1) << "one password check at the login";
    EXPECT_TRUE(login->isVisible());

    before = secret::verificationCount();
    change(QStringLiteral("9999"), QStringLiteral("wrong"), QStringLiteral("new"), QStringLiteral("new"));
    EXPECT_EQ(secret::verificationCount(), before + 1) << "one password check at the change";
    EXPECT_NE(result_, QDialog::Accepted);
}

TEST_F(Passwords, OnlineTheServerAndTheTillGetTheNewPassword)
{
    addCashier(QStringLiteral("2001"), QStringLiteral("王丽"), QStringLiteral("old"), false);
    // The logged-in operator is set to the one whose password changes.
    TillOperator.Code = QStringLiteral("2001");
    change(QStringLiteral("2001"), QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"));
    EXPECT_EQ(result_, QDialog::Accepted);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("密码修改成功！"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【修改密码】"));
    // The new hash is checked on both copies of the operator table, and operator 1001 must still
    // verify with the empty password, so the update touched one row only.
    EXPECT_TRUE(secret::verifyPassword(serverHash(QStringLiteral("2001")), QStringLiteral("new")));
    EXPECT_TRUE(secret::verifyPassword(stationHash(QStringLiteral("2001")), QStringLiteral("new")));
    EXPECT_TRUE(secret::verifyPassword(stationHash(QStringLiteral("1001")), QString())) << "the others keep theirs";
}

TEST_F(Passwords, OfflineOnlyTheTillsCopyChanges)
{
    addCashier(QStringLiteral("2001"), QStringLiteral("王丽"), QStringLiteral("old"), false);
    // "unplugged" is a folder under the test's temporary directory that holds no server database,
    // which puts the form in its offline path: the till's copy gets "new" while the server's keeps
    // "old".
    TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
    change(QStringLiteral("2001"), QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new"));
    EXPECT_EQ(result_, QDialog::Accepted);
    EXPECT_TRUE(secret::verifyPassword(stationHash(QStringLiteral("2001")), QStringLiteral("new")));
    EXPECT_TRUE(secret::verifyPassword(serverHash(QStringLiteral("2001")), QStringLiteral("old")));
}

TEST_F(Passwords, ChecksInTheirOrderAndNothingButThePasswordChanges)
{
    addCashier(QStringLiteral("2001"), QStringLiteral("王丽"), QStringLiteral("old"), false);
    const QString before = serverHash(QStringLiteral("2001"));
    struct Case {
        const char *code, *old, *next, *confirm, *message, *focus;
    };
    // Order matters. A wrong confirmation is reported even though the old password is right, with
    // focus on the confirmation box. The wrong old password, a code made of quote marks and an
    // always-true condition, and an unknown code each give the same refusal with focus on the code
    // box.
    const Case cases[] = {
        {"2001", "old", "new", "nwe", "新密码确认错误！", "txtOkPassword"},
        {"2001", "bad", "new", "new", "无效的操作员或密码。\r\n\r\n   重试！   ", "txtUserName"},
        {"2001' or '1'='1", "old", "new", "new", "无效的操作员或密码。\r\n\r\n   重试！   ", "txtUserName"},
        {"9999", "", "new", "new", "无效的操作员或密码。\r\n\r\n   重试！   ", "txtUserName"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared each pass so that the single box asserted below belongs to this case.
        recorder_.clear();
        auto pass = shown<Pass>();
        type(pass.get(), "txtUserName", QString::fromUtf8(c.code));
        type(pass.get(), "txtOldPassword", QString::fromUtf8(c.old));
        type(pass.get(), "txtNewPassword", QString::fromUtf8(c.next));
        type(pass.get(), "txtOkPassword", QString::fromUtf8(c.confirm));
        click(pass.get(), "cmdOK(0)");
        // This form's refusal text differs from the login's by a full stop after its first
        // sentence; each case shows exactly one warning box and leaves the form open.
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Warning);
        EXPECT_TRUE(pass->isVisible());
        EXPECT_TRUE(pass->findChild<QLineEdit *>(QString::fromLatin1(c.focus))->hasFocus());
    }
    // A name typed into the code box is a code, never SQL: every row is as it was.
    change(QStringLiteral("2001"), QStringLiteral("old"), QStringLiteral("x', 姓名='hacked"),
           QStringLiteral("x', 姓名='hacked"));
    EXPECT_EQ(result_, QDialog::Accepted);
    // The hash changed, so the quoted text really was stored as a new password. Yet no row got the
    // name "hacked", the cashier level is still "2" and operator 1001's hash is untouched.
    EXPECT_NE(serverHash(QStringLiteral("2001")), before);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作员表 where 姓名 = 'hacked'")).toInt(), 0);
    EXPECT_EQ(serverValue(QStringLiteral("select 收银级别 from 操作员表 where 操作员 = '2001'")).toString(), QStringLiteral("2"));
    EXPECT_TRUE(secret::verifyPassword(serverHash(QStringLiteral("1001")), QString()));
}

} // namespace
