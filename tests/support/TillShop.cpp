#include "tests/support/TillShop.h"

#include "cashier/model/BarcodeDevice.h"
#include "cashier/model/PriceScale.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/TillForms.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/secret/Password.h"

#include <QDialog>
#include <QTest>

using namespace till;

void TillShop::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    schema::ShopOptions options;
    options.folder = dir_.filePath(QStringLiteral("shop%1").arg(++shops_));
    options.tills = 1;
    options.demo = demo_;
    options.businessDate = QString::fromLatin1(BusinessDay);
    shop_ = schema::layOutShop(options);
    programDir_.reset();
    programDir_ = std::make_unique<testing_support::ScopedEnv>("SHOP_PROGRAM_DIR", station());
    TillSettings = {};
    ReceiptTexts = {};
    TillSite = {};
    TillOperator = {};
    ReceiptPrinter = {};
    PriceScale = {};
    BarcodeDevice = {};
}

void TillShop::onStation(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(station() + QStringLiteral("/Mis"));
    db.execute(sql, params);
}

void TillShop::onServer(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(data() + QStringLiteral("/Mis"));
    db.execute(sql, params);
}

db::Value TillShop::stationValue(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(station() + QStringLiteral("/Mis"));
    return db.scalar(sql, params);
}

db::Value TillShop::serverValue(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(data() + QStringLiteral("/Mis"));
    return db.scalar(sql, params);
}

void TillShop::addCashier(const QString &code, const QString &name, const QString &password, bool mayAdjustDate) const
{
    const QString hash = secret::hashPassword(password, secret::Strength::Operator);
    const QString sql =
        QStringLiteral("insert into 操作员表 (操作员,姓名,密码,收银级别,收银报表,调整日期) values (?,?,?,'2',1,?)");
    onServer(sql, {code, name, hash, mayAdjustDate});
    onStation(sql, {code, name, hash, mayAdjustDate});
}

void TillShop::goOffline() const
{
    onStation(QStringLiteral("update Serial set 数据路径 = ?"), {dir_.filePath(QStringLiteral("unplugged"))});
}

TillStartOptions TillShop::options() const
{
    TillStartOptions o;
    o.programFolder = station();
    o.forms = tilloraForms();
    o.screenSize = QSize(800, 600);
    o.lockFolder = dir_.path();
    return o;
}

void TillShop::queueStart(const QString &code, const QString &password)
{
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal(loginWith(code, password));
}

std::unique_ptr<TillSession> TillShop::start() { return startTillora(options()); }

void TillShop::type(QWidget *form, const char *box, const QString &text)
{
    testing_support::type(form, QString::fromUtf8(box), text);
}

void TillShop::click(QWidget *form, const char *button) { testing_support::click(form, QString::fromUtf8(button)); }

void TillShop::pressEnter(QWidget *form, const char *widget)
{
    auto *w = testing_support::control<QWidget>(form, QString::fromUtf8(widget));
    ASSERT_NE(w, nullptr) << widget;
    QTest::keyClick(w, Qt::Key_Return);
}

testing_support::MessageRecorder::ModalDriver TillShop::loginWith(const QString &code, const QString &password)
{
    return [code, password](QDialog *login) {
        type(login, "txtUserName", code);
        type(login, "txtPassword", password);
        click(login, "cmdOK(0)");
        return login->result();
    };
}
