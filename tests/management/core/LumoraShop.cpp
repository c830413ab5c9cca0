/*
 * Lays out a new shop for each test in a temporary folder and provides helpers that open its Mis
 * database, add operators, type into dialogs and click their buttons. SetUp lays out the shop,
 * points SHOP_PROGRAM_DIR at its back-office folder and clears the global records; TearDown
 * removes that variable again. Modal dialogs are answered by drivers queued on the recorder in the
 * order they appear, so queueStart comes before start(), which runs start-up with options() and
 * hands back the session.
 */
#include "tests/management/core/LumoraShop.h"

#include "management/Forms.h"
#include "management/core/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

void LumoraShop::SetUp()
{
    // A failed ASSERT in SetUp stops the test before any layout when the temporary folder could
    // not be made.
    ASSERT_TRUE(dir_.isValid());
    shop_ = layOut(QStringLiteral("shop"));
    qputenv("SHOP_PROGRAM_DIR", shop_.backOffice.toUtf8());
    // Reset, so no test inherits another test's operator, site or paths.
    AppInfo = {};
    SiteInfo = {};
    CurrentOperator = {};
    BarcodeDevice = {};
}

void LumoraShop::TearDown() { qunsetenv("SHOP_PROGRAM_DIR"); }

schema::ShopFolders LumoraShop::layOut(const QString &name)
{
    schema::ShopOptions options;
    options.folder = dir_.filePath(name);
    options.tills = 1;
    // The business date is the Today constant, which tests compare against the dates the program
    // writes.
    options.businessDate = QString::fromLatin1(Today);
    return schema::layOutShop(options);
}

// Each call opens the database again, so execute() and scalar() see its current contents.
db::Database LumoraShop::mis() const { return db::Database::open(shop_.data + QStringLiteral("/Mis")); }

void LumoraShop::execute(const QString &sql, const db::Params &params) const
{
    db::Database db = mis();
    db.execute(sql, params);
}

QString LumoraShop::scalar(const QString &sql, const db::Params &params) const
{
    db::Database db = mis();
    return db.scalar(sql, params).toString();
}

void LumoraShop::addOperator(const QString &code, const QString &name, const QString &password) const
{
    // 收银级别 is set to '1' and no right columns are set; the password is hashed the same way as in
    // the tests' own setPassword.
    execute(QStringLiteral("insert into 操作员表 (操作员,姓名,密码,收银级别) values (?,?,?,'1')"),
            {code, name, secret::hashPassword(password, secret::Strength::Operator)});
}

StartupOptions LumoraShop::options() const
{
    StartupOptions o;
    o.programFolder = shop_.backOffice;
    o.forms = lumoraForms();
    o.screenSize = QSize(1024, 768);
    o.lockFolder = dir_.path();
    return o;
}

void LumoraShop::queueStart(const QString &code, const QString &password)
{
    // The splash is answered first with its own result, then the login, in the order start-up
    // shows them.
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal(loginWith(code, password));
}

std::unique_ptr<LumoraSession> LumoraShop::start() { return startLumora(options()); }

void LumoraShop::type(QWidget *form, const char *box, const QString &text)
{
    auto *edit = form->findChild<QLineEdit *>(QString::fromUtf8(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    // Selecting all and pressing Delete empties the box, so the typed text replaces rather than
    // extends it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each character as a typed key; a Chinese one arrives as the text of a key without a key code.
    for (const QChar c : text) {
        // Sending each character as a key lets the box's character filter and length limit act as
        // they do for a user.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void LumoraShop::click(QWidget *form, const char *button)
{
    auto *b = form->findChild<QAbstractButton *>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

testing_support::MessageRecorder::ModalDriver LumoraShop::loginWith(const QString &code, const QString &password)
{
    // The code and password are captured by value, since the driver runs only when the dialog
    // opens.
    return [code, password](QDialog *login) {
        type(login, "txtUserName", code);
        type(login, "txtPassword", password);
        click(login, "cmdOK");
        return login->result();
    };
}
