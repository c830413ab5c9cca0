#include "tests/support/BackOffice.h"

#include "management/Forms.h"
#include "management/core/Globals.h"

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
    AppInfo = {};
    AppInfo.DataPath = shop.dataFolder();
    AppInfo.ProgramFolder = shop.backOfficeFolder();
    AppInfo.BusinessDate = QString::fromLatin1(SeededShop::Today);
    AppInfo.Version = QStringLiteral("Ver 2003.5");
    AppInfo.BranchCode = QStringLiteral("0001");
    AppInfo.GoodsCodeLength = 5;
    AppInfo.LoggedIn = true;
    SiteInfo = {QStringLiteral("00"), QStringLiteral("后台")};
    CurrentOperator = {};
    CurrentOperator.Code = QStringLiteral("1001");
}

MessageRecorder::ModalDriver loginWith(const QString &code, const QString &password)
{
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
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal(loginWith(code, password));
}

} // namespace testing_support
