/*
 * Prepares the back office's global records for tests and scripts the dialogs of its start-up.
 * signIn fills AppInfo, SiteInfo and CurrentOperator straight from a SeededShop;
 * GlobalRecordsGuard empties them on both sides of a test. queueStart queues answers on the
 * MessageRecorder for the splash and then the login window, in the order start-up shows them.
 * expectMenuOpens builds a main window and checks each item against the last modal window the
 * recorder saw.
 */
#include "tests/support/BackOffice.h"

#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/core/MDIFrm.h"
#include "management/core/Rights.h"

#include <QDialog>

namespace testing_support {
namespace {

void emptyRecords()
{
    AppInfo = {};
    SiteInfo = {};
    CurrentOperator = {};
    BarcodeDevice = {};
}

} // namespace

GlobalRecordsGuard::GlobalRecordsGuard() { emptyRecords(); }

GlobalRecordsGuard::~GlobalRecordsGuard() { emptyRecords(); }

void signIn(const SeededShop &shop)
{
    // AppInfo is reset first so no field set by an earlier test remains besides those written
    // below.
    AppInfo = {};
    AppInfo.DataPath = shop.dataFolder();
    AppInfo.ProgramFolder = shop.backOfficeFolder();
    AppInfo.BusinessDate = QString::fromLatin1(SeededShop::Today);
    AppInfo.Version = QStringLiteral("Ver 2003.5");
    AppInfo.BranchCode = QStringLiteral("0001");
    AppInfo.GoodsCodeLength = 5;
    AppInfo.LoggedIn = true;
    SiteInfo = {QStringLiteral("00"), QStringLiteral("后台")};
    // The operator is emptied before its code is set, so it starts with no rights; expectMenuOpens
    // grants them itself.
    CurrentOperator = {};
    CurrentOperator.Code = QStringLiteral("1001");
}

MessageRecorder::ModalDriver loginWith(const QString &code, const QString &password)
{
    // Code and password are captured by value because the driver runs later, when start-up shows
    // the login dialog.
    return [code, password](QDialog *login) {
        type(login, QStringLiteral("txtUserName"), code);
        type(login, QStringLiteral("txtPassword"), password);
        click(login, QStringLiteral("cmdOK"));
        return login->result();
    };
}

StartupOptions BackOfficeTest::startOptions() const
{
    StartupOptions o;
    o.programFolder = shop_.backOfficeFolder();
    o.forms = lumoraForms();
    o.screenSize = QSize(1024, 768);
    o.lockFolder = shop_.root();
    return o;
}

void BackOfficeTest::queueStart(const QString &code, const QString &password)
{
    // The splash driver is queued before the login driver because the recorder answers modal
    // windows in the order they were queued.
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal(loginWith(code, password));
}

void BackOfficeTest::expectMenuOpens(std::initializer_list<MenuForm> items)
{
    // Every menu right is granted before the frame is built, so each item checked below can be
    // enabled.
    CurrentOperator.Rights = rights::allMenuRights();
    MDIFrm frame(lumoraForms());
    for (const MenuForm &i : items) {
        SCOPED_TRACE(i.item);
        EXPECT_TRUE(frame.menuItem(QString::fromUtf8(i.item))->isEnabled());
        // A driver is queued for each item before it runs, so the form it opens modally closes at
        // once with its own result.
        recorder_.onModal([](QDialog *form) { return form->result(); });
        EXPECT_TRUE(frame.runItem(QString::fromUtf8(i.item)));
        // ASSERT stops the loop before back() would be called on an empty list.
        ASSERT_FALSE(recorder_.modals().empty());
        EXPECT_EQ(recorder_.modals().back().objectName, QString::fromUtf8(i.form));
        EXPECT_EQ(recorder_.modals().back().windowTitle, QString::fromUtf8(i.title));
    }
}

} // namespace testing_support
