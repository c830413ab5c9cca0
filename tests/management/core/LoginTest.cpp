// Logging in, changing the operator and the password, the log rows they write and the exit.
#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/core/Login.h"
#include "management/core/MDIFrm.h"
#include "management/core/Pass.h"
#include "management/records/WriteLog.h"
#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"
#include "tests/support/BackOffice.h"

#include <QTest>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QFontInfo>
#include <QStyle>
#include <QTest>

using namespace testing_support;

namespace {

using LoggingIn = BareBackOfficeTest;

// The one message for any failed login; both an unknown code and a wrong password are compared
// against it.
const QString Retry = QStringLiteral("无效的操作员或密码\r\n\r\n   重试！   ");

// One row of 网络使用状态, compared whole through the defaulted ==.
struct SiteRow {
    QString code, name, operatorCode, operatorName;
    bool operator==(const SiteRow &) const = default;
};

std::vector<SiteRow> siteRows(db::Database db)
{
    std::vector<SiteRow> rows;
    // Ordered by 编码, so the comparison with an expected list does not depend on storage order.
    for (db::Recordset rs = db.openRecordset(QStringLiteral("select * from 网络使用状态 order by 编码")); !rs.eof(); rs.moveNext())
        rows.push_back({rs[QStringLiteral("编码")].toString(), rs[QStringLiteral("站点名称")].toString(),
                        rs[QStringLiteral("操作员")].toString(), rs[QStringLiteral("操作员姓名")].toString()});
    return rows;
}

QStringList logTexts(db::Database db)
{
    QStringList texts;
    // Ordered by 操作时间, so texts appear in the order they were logged.
    for (db::Recordset rs = db.openRecordset(QStringLiteral("select * from 操作日志 order by 操作时间")); !rs.eof(); rs.moveNext())
        texts << rs[QStringLiteral("摘要")].toString();
    return texts;
}

void setPassword(db::Database db, const QString &code, const QString &password)
{
    // Stores a hash made the way an operator's password is hashed, so the login verifies it like
    // any stored password.
    db.execute(QStringLiteral("update 操作员表 set 密码 = ? where 操作员 = ?"),
               {secret::hashPassword(password, secret::Strength::Operator), code});
}

TEST_F(LoggingIn, AWrongPasswordKeepsTheDialogOpenAndTheRightOneLogsIn)
{
    setPassword(shop_.mis(), QStringLiteral("1001"), QStringLiteral("Ab12"));
    // Drivers answer modal dialogs in the order they are queued: the splash first, returning its
    // own result, then the login.
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal([](QDialog *login) {
        // The three wrong passwords differ from Ab12 in case, by being empty and by one extra
        // character. Each one must leave the dialog open with focus back on the code box.
        for (const char *wrong : {"ab12", "", "Ab123"}) {
            type(login, "txtUserName", QStringLiteral("1001"));
            type(login, "txtPassword", QString::fromLatin1(wrong));
            click(login, "cmdOK");
            EXPECT_TRUE(login->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), login->findChild<QLineEdit *>(QStringLiteral("txtUserName")));
        }
        // An unknown code gets the same message.
        type(login, "txtUserName", QStringLiteral("9999"));
        type(login, "txtPassword", QStringLiteral("Ab12"));
        click(login, "cmdOK");
        type(login, "txtUserName", QStringLiteral("1001"));
        type(login, "txtPassword", QStringLiteral("Ab12"));
        click(login, "cmdOK");
        return login->result();
    });
    auto session = start();
    ASSERT_NE(session, nullptr);
    // Four messages: three from the wrong passwords and one from the unknown code.
    ASSERT_EQ(recorder_.messages().size(), 4u);
    for (const ui::Message &m : recorder_.messages()) {
        EXPECT_EQ(m.text, Retry);
        EXPECT_EQ(m.title, QStringLiteral("【登录】"));
        EXPECT_EQ(m.icon, ui::Icon::Information);
    }
    EXPECT_EQ(CurrentOperator.Code, QStringLiteral("1001"));
    // Only the successful login writes a log row.
    EXPECT_EQ(logTexts(shop_.mis()), QStringList{QStringLiteral("登录！")});
}

TEST_F(LoggingIn, TheEmptyPasswordOfANewShopLogsInAndQuotesCannotBeTyped)
{
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal([](QDialog *login) {
        // Quotes are refused as they are typed, leaving 1001; the password box also drops the
        // Chinese character, leaving abc.
        type(login, "txtUserName", QStringLiteral("10'0\"1"));
        EXPECT_EQ(login->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->text(), QStringLiteral("1001"));
        type(login, "txtPassword", QStringLiteral("a'b\"中c"));
        EXPECT_EQ(login->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->text(), QStringLiteral("abc"));
        // The layout gives 1001 an empty password, so an empty box logs in.
        type(login, "txtPassword", QString());
        // Enter moves from box to box and does not press OK from the password box.
        QTest::keyClick(login->findChild<QLineEdit *>(QStringLiteral("txtPassword")), Qt::Key_Return);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return login->result();
    });
    auto session = start();
    // If start-up stops, the last message shown explains why.
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_TRUE(recorder_.messages().empty());
    EXPECT_EQ(CurrentOperator.Code, QStringLiteral("1001"));
}

TEST_F(LoggingIn, EachLoginLeavesOneRowForTheSiteNamingTheLatestOperator)
{
    // Apostrophes in the site name and, further down, in the operator name must reach 网络使用状态
    // unchanged.
    shop_.execute(QStringLiteral("update 网络站点 set 站点名称 = ? where 编码 = '00'"), {QStringLiteral("O'Neil店")});
    shop_.addOperator(QStringLiteral("1002"), QStringLiteral("D'Arcy"), QStringLiteral("x1"));
    // A row for another site, which logins from site 00 must leave as it is.
    shop_.execute(QStringLiteral("insert into 网络使用状态 (编码,站点名称,操作员,操作员姓名) values ('01','收银一','1001','老板')"));
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    // The default operator's name comes from the layout, so it is read back instead of written
    // out.
    const QString firstName = CurrentOperator.Name;
    EXPECT_EQ(siteRows(shop_.mis()), (std::vector<SiteRow>{{"00", "O'Neil店", "1001", firstName}, {"01", "收银一", "1001", "老板"}}));

    recorder_.onModal(loginWith(QStringLiteral("1002"), QStringLiteral("x1")));
    // mnu601 reopens the login dialog; the queued driver logs in as 1002, and only the row for
    // site 00 is rewritten.
    ASSERT_TRUE(session->frame->runItem(QStringLiteral("mnu601")));
    EXPECT_EQ(siteRows(shop_.mis()), (std::vector<SiteRow>{{"00", "O'Neil店", "1002", "D'Arcy"}, {"01", "收银一", "1001", "老板"}}));
    EXPECT_EQ(session->frame->panelText(4), QStringLiteral("D'Arcy"));
    EXPECT_EQ(logTexts(shop_.mis()), (QStringList{QStringLiteral("登录！"), QStringLiteral("登录！")}));
}

TEST_F(LoggingIn, TheMenuFollowsTheNewOperatorsRightsAndACancelledChangeKeepsTheOldOne)
{
    shop_.addOperator(QStringLiteral("1002"), QStringLiteral("收银员"), QString());
    // 1002 gets only these three rights, which must decide the whole menu after the change.
    shop_.execute(QStringLiteral("update 操作员表 set [查询/打印] = ?, 商品数量查询 = ?, 帐单预结管理 = ? where 操作员 = '1002'"),
            {true, true, true});
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    MDIFrm &frame = *session->frame;
    EXPECT_TRUE(menu::onScreen(frame.visibility(), QStringLiteral("mnu100")));

    recorder_.onModal(loginWith(QStringLiteral("1002"), QString()));
    frame.runItem(QStringLiteral("mnu601"));
    EXPECT_EQ(CurrentOperator.Code, QStringLiteral("1002"));
    EXPECT_TRUE(CurrentOperator.MayPresettle);
    QStringList shown;
    // Help items are skipped, leaving only the items the rights decide.
    for (const menu::Item &item : menu::items())
        if (menu::onScreen(frame.visibility(), item.name) && !item.name.startsWith(QLatin1String("help")))
            shown << item.name;
    EXPECT_EQ(shown, (QStringList{"mnu400", "mnu商品数量查询", "mnu600", "mnu601", "mnu602", "mnu603", "mnu帐单预结管理", "X3"}));

    // Cancelling a later change clears LoggedIn but keeps 1002 as the operator, its name on panel
    // 4 and its menu, without mnu100.
    recorder_.onModal([](QDialog *login) {
        click(login, "cmdCancel");
        return login->result();
    });
    frame.runItem(QStringLiteral("mnu601"));
    EXPECT_FALSE(AppInfo.LoggedIn);
    EXPECT_EQ(CurrentOperator.Code, QStringLiteral("1002"));
    EXPECT_EQ(frame.panelText(4), QStringLiteral("收银员"));
    EXPECT_FALSE(menu::onScreen(frame.visibility(), QStringLiteral("mnu100")));
}

TEST_F(LoggingIn, EveryBuiltFormIsTheFormItsNameSaysAndAMenuItemOpensIt)
{
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    for (const forms::FormEntry &entry : lumoraForms()) {
        SCOPED_TRACE(entry.form.toStdString());
        // The unique_ptr deletes each form before the next one is made, so forms do not pile up on
        // the frame.
        std::unique_ptr<QDialog> form(entry.create(session->frame.get()));
        EXPECT_EQ(form->objectName(), entry.form);
        EXPECT_EQ(form->parentWidget(), session->frame.get());
        const auto &items = menu::items();
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const menu::Item &i) { return i.form == entry.form; }))
            << "a form no menu item opens";
    }
}

TEST_F(LoggingIn, TheMenuItemOpensItsFormThroughItsOwnAction)
{
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    recorder_.clear();
    QString opened;
    // The form is rejected as soon as it shows, so the action returns; the driver records which
    // form opened.
    recorder_.onModal([&](QDialog *form) {
        opened = form->objectName();
        EXPECT_EQ(form->parentWidget(), session->frame.get());
        return int(QDialog::Rejected);
    });
    // Fires the item's QAction itself, not runItem, and expects the parameter editor to open
    // without any message.
    trigger(session->frame.get(), QStringLiteral("mnu607"));
    EXPECT_EQ(opened, QStringLiteral("Xtcsb"));
    EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(LoggingIn, AnUnknownCodeCostsOnePasswordCheckLikeAWrongPassword)
{
    // The dialog is built here without start-up, so the data path is set by hand.
    AppInfo.DataPath = shop_.dataFolder();
    Login login;
    login.show();
    struct Attempt {
        const char *code;
        const char *password;
    };
    // 9999 does not exist and 1001 exists with another password. Both attempts must cost exactly
    // one verification and get the same message, so neither the result nor the work done shows
    // whether a code exists.
    for (const Attempt &a : {Attempt{"9999", "x"}, Attempt{"1001", "x"}}) {
        SCOPED_TRACE(a.code);
        recorder_.clear();
        type(&login, QStringLiteral("txtUserName"), QString::fromLatin1(a.code));
        type(&login, QStringLiteral("txtPassword"), QString::fromLatin1(a.password));
        const std::uint64_t before = secret::verificationCount();
        click(&login, QStringLiteral("cmdOK"));
        EXPECT_EQ(secret::verificationCount(), before + 1) << "one password check, whether the code exists or not";
        EXPECT_EQ(recorder_.lastMessage(), Retry);
    }
}

TEST_F(LoggingIn, EscapeCancelsTheLogin)
{
    AppInfo.DataPath = shop_.dataFolder();
    // Set beforehand, so the test shows that Escape clears it.
    AppInfo.LoggedIn = true;
    Login login;
    login.show();
    QTest::keyClick(login.findChild<QLineEdit *>(QStringLiteral("txtUserName")), Qt::Key_Escape);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_FALSE(AppInfo.LoggedIn);
}

TEST_F(LoggingIn, WriteLogStoresTheRowWithApostrophesAsTheyAre)
{
    AppInfo.DataPath = shop_.dataFolder();
    AppInfo.BusinessDate = QStringLiteral("2003-05-20");
    // Apostrophes in the site code, the operator code and the text show that each value is stored
    // exactly as given.
    SiteInfo.Code = QStringLiteral("0'");
    CurrentOperator.Code = QStringLiteral("10'1");
    // The business date set above, not the clock's date, is what must land in 操作日期.
    WriteLog(QStringLiteral("修改商品：[0001]['老'李's]"));
    db::Database db = shop_.mis();
    db::Recordset rs = db.openRecordset(QStringLiteral("操作日志"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs[QStringLiteral("操作日期")].toString(), QStringLiteral("2003-05-20"));
    // The clock varies, so only the length of the stored time is checked.
    EXPECT_EQ(rs[QStringLiteral("操作时间")].toString().size(), 8);
    EXPECT_EQ(rs[QStringLiteral("POS_ID")].toString(), QStringLiteral("0'"));
    EXPECT_EQ(rs[QStringLiteral("操作员")].toString(), QStringLiteral("10'1"));
    EXPECT_EQ(rs[QStringLiteral("摘要")].toString(), QStringLiteral("修改商品：[0001]['老'李's]"));
    // WriteLog writes exactly one row.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

TEST_F(LoggingIn, TheExitQuestionNoKeepsTheProgramAndYesLogsTheExit)
{
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    MDIFrm &frame = *session->frame;
    recorder_.clear();

    // The next message box is answered with No; the window stays open and no 退出！ row is written.
    recorder_.answerMessage(ui::Button::No);
    frame.runItem(QStringLiteral("mnuExit"));
    EXPECT_TRUE(frame.isVisible());
    ASSERT_EQ(recorder_.messages().size(), 1u);
    const ui::Message &question = recorder_.messages()[0];
    EXPECT_EQ(question.text, QStringLiteral("确认要退出【Lumora管理系统】吗?"));
    EXPECT_EQ(question.title, QStringLiteral("【Lumora管理系统】"));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.icon, ui::Icon::Question);
    EXPECT_EQ(question.defaultButton, ui::Button::No);
    EXPECT_EQ(logTexts(shop_.mis()), QStringList{QStringLiteral("登录！")});

    recorder_.answerMessage(ui::Button::Yes);
    // Yes closes the window and logs 退出！ with the laid-out business date, site 00 and operator
    // 1001.
    frame.close(); // the close box asks the same
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(logTexts(shop_.mis()), (QStringList{QStringLiteral("登录！"), QStringLiteral("退出！")}));
    db::Database db = shop_.mis();
    db::Recordset rs = db.openRecordset(QStringLiteral("select * from 操作日志 where 摘要 = '退出！'"));
    EXPECT_EQ(rs[QStringLiteral("操作日期")].toString(), QString::fromLatin1(Today));
    EXPECT_EQ(rs[QStringLiteral("POS_ID")].toString(), QStringLiteral("00"));
    EXPECT_EQ(rs[QStringLiteral("操作员")].toString(), QStringLiteral("1001"));
}

using PasswordChange = BareBackOfficeTest;

// Opens the password dialog from the menu and drives it with the given boxes.
void changePassword(testing_support::MessageRecorder &recorder, MDIFrm &frame, QStringList boxes,
                    bool expectClosed)
{
    // The boxes are captured by value because the driver runs later, when runItem opens the
    // dialog.
    recorder.onModal([boxes, expectClosed](QDialog *pass) {
        const char *names[] = {"txtUserName", "txtOldPassword", "txtNewPassword", "txtOkPassword"};
        // boxes must hold four entries: code, old, new and confirmation, in that order.
        for (int i = 0; i < 4; ++i)
            type(pass, names[i], boxes[i]);
        click(pass, "cmdOK");
        EXPECT_EQ(pass->isVisible(), !expectClosed);
        // A dialog still open after OK is cancelled, so the modal call returns and runItem
        // finishes.
        if (pass->isVisible())
            click(pass, "cmdCancel");
        return pass->result();
    });
    frame.runItem(QStringLiteral("mnu602"));
}

QString storedHash(const QString &code)
{
    // Opens the Mis database under whatever folder AppInfo.DataPath names, reading the hash as
    // stored at that moment.
    db::Database db = db::Database::open(AppInfo.DataPath + QStringLiteral("/Mis"));
    return db.scalar(QStringLiteral("select 密码 from 操作员表 where 操作员 = ?"), {code}).toString();
}

TEST_F(PasswordChange, RefusesAMismatchOrAWrongCurrentPasswordAndStoresNothing)
{
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    const QString before = storedHash(QStringLiteral("1001"));
    recorder_.clear();

    // Three refusals: a confirmation that differs, a wrong current password and an unknown code.
    // The last two share one message, and the stored hash stays as it was.
    changePassword(recorder_, *session->frame, {"1001", "", "abc", "abd"}, false);
    changePassword(recorder_, *session->frame, {"1001", "x", "abc", "abc"}, false);
    changePassword(recorder_, *session->frame, {"9999", "", "abc", "abc"}, false);
    ASSERT_EQ(recorder_.messages().size(), 3u);
    EXPECT_EQ(recorder_.messages()[0].text, QStringLiteral("新密码确认错误！"));
    EXPECT_EQ(recorder_.messages()[1].text, QStringLiteral("无效的用户名或密码，\r\n\r\n   重试！   "));
    EXPECT_EQ(recorder_.messages()[2].text, recorder_.messages()[1].text);
    for (const ui::Message &m : recorder_.messages()) {
        EXPECT_EQ(m.title, QStringLiteral("【修改操作员密码】"));
        EXPECT_EQ(m.icon, ui::Icon::Warning);
    }
    EXPECT_EQ(storedHash(QStringLiteral("1001")), before);
}

TEST_F(PasswordChange, OwnPasswordIsStoredHashedFollowedByTheOperatorRecordAndLogged)
{
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    recorder_.clear();
    changePassword(recorder_, *session->frame, {"1001", "", "n3wPw", "n3wPw"}, true);
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("密码修改成功！")});
    const QString hash = storedHash(QStringLiteral("1001"));
    // The column holds a hash, not the typed text; the log line names the operator and never
    // contains the password.
    EXPECT_NE(hash, QStringLiteral("n3wPw"));
    EXPECT_TRUE(secret::verifyPassword(hash, QStringLiteral("n3wPw")));
    EXPECT_TRUE(logTexts(shop_.mis()).contains(QStringLiteral("修改操作员密码：[1001][") + CurrentOperator.Name + QStringLiteral("]")));
    EXPECT_FALSE(logTexts(shop_.mis()).join(QString()).contains(QStringLiteral("n3wPw")));

    // The new password logs in; an empty new password is stored and logs in with an empty entry.
    recorder_.onModal(loginWith(QStringLiteral("1001"), QStringLiteral("n3wPw")));
    // Logging in again through mnu601 shows that the new hash is the one the login checks.
    session->frame->runItem(QStringLiteral("mnu601"));
    EXPECT_TRUE(AppInfo.LoggedIn);
    // An empty new password, given with the current password as the old one, is accepted and
    // stored as a hash of the empty text.
    changePassword(recorder_, *session->frame, {"1001", "n3wPw", "", ""}, true);
    EXPECT_TRUE(secret::verifyPassword(storedHash(QStringLiteral("1001")), QString()));
}

TEST_F(PasswordChange, AnotherOperatorsPasswordLeavesTheLoggedInOperator)
{
    shop_.addOperator(QStringLiteral("1002"), QStringLiteral("王五"), QStringLiteral("old"));
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr);
    // Changing 1002's password needs 1002's old password and leaves 1001 as the current operator.
    changePassword(recorder_, *session->frame, {"1002", "old", "new123", "new123"}, true);
    EXPECT_TRUE(secret::verifyPassword(storedHash(QStringLiteral("1002")), QStringLiteral("new123")));
    EXPECT_EQ(CurrentOperator.Code, QStringLiteral("1001"));
}

TEST_F(PasswordChange, NewPasswordBoxesTakeSixSingleByteCharactersInTheDialogsFont)
{
    AppInfo.DataPath = shop_.dataFolder();
    // A frame with no forms is enough to parent the dialog.
    MDIFrm frame({});
    ::Pass pass(&frame); // over the main window, as the menu opens it
    pass.show();
    // The quotes and the Chinese character are dropped, and the box stops at six characters, so
    // abcdefgh becomes abcdef.
    type(&pass, "txtNewPassword", QStringLiteral("a'b中c\"defgh"));
    auto *box = pass.findChild<QLineEdit *>(QStringLiteral("txtNewPassword"));
    EXPECT_EQ(box->text(), QStringLiteral("abcdef"));
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int('*'));
    // Every control keeps the dialog's 宋体 12, the password boxes too.
    const QFontInfo song(QFont(QStringLiteral("宋体"), 12));
    for (QWidget *w : pass.findChildren<QWidget *>()) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(QFontInfo(w->font()).family(), song.family());
        EXPECT_EQ(QFontInfo(w->font()).pointSize(), 12);
    }
}

} // namespace
