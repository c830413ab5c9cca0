/*
 * Gives each test a freshly laid-out shop in its own folder, points SHOP_PROGRAM_DIR at the first
 * till's folder, and clears the till's global records. The helpers run SQL against the Mis
 * database of either the till or the server, opening a new connection on each call.
 */
#include "tests/support/TillFolders.h"

#include "cashier/model/BarcodeDevice.h"
#include "cashier/model/PriceScale.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/secret/Password.h"

using namespace till;

void TillFolders::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    schema::ShopOptions options;
    // Each SetUp numbers a new folder (shop1, shop2, …) inside the same temporary root, so a
    // repeated SetUp never reuses a laid-out shop.
    options.folder = dir_.filePath(QStringLiteral("shop%1").arg(++shops_));
    options.tills = tills_;
    options.demo = demo_;
    options.businessDate = QString::fromLatin1(BusinessDay);
    shop_ = schema::layOutShop(options);
    // Ending the earlier scope before the new one begins keeps the two from being alive at once
    // over the same variable.
    programDir_.reset();
    programDir_ = std::make_unique<testing_support::ScopedEnv>("SHOP_PROGRAM_DIR", station());
    // These till globals keep their state between tests, so each is reset to its default here.
    TillSettings = {};
    ReceiptTexts = {};
    TillSite = {};
    TillOperator = {};
    ReceiptPrinter = {};
    PriceScale = {};
    BarcodeDevice = {};
}

void TillFolders::onStation(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(station() + QStringLiteral("/Mis"));
    db.execute(sql, params);
}

void TillFolders::onServer(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(data() + QStringLiteral("/Mis"));
    db.execute(sql, params);
}

db::Value TillFolders::stationValue(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(station() + QStringLiteral("/Mis"));
    return db.scalar(sql, params);
}

db::Value TillFolders::serverValue(const QString &sql, const db::Params &params) const
{
    db::Database db = db::Database::open(data() + QStringLiteral("/Mis"));
    return db.scalar(sql, params);
}

void TillFolders::addCashier(const QString &code, const QString &name, const QString &password, bool mayAdjustDate) const
{
    // A single hash goes to both databases, so the cashier's password matches on the till and on
    // the server.
    const QString hash = secret::hashPassword(password, secret::Strength::Operator);
    const QString sql =
        QStringLiteral("insert into 操作员表 (操作员,姓名,密码,收银级别,收银报表,调整日期) values (?,?,?,'2',1,?)");
    onServer(sql, {code, name, hash, mayAdjustDate});
    onStation(sql, {code, name, hash, mayAdjustDate});
}

void TillFolders::goOffline() const
{
    // The path named here is only a path inside the temporary root and is not created, so the till
    // finds no Mis at its data path.
    onStation(QStringLiteral("update Serial set 数据路径 = ?"), {dir_.filePath(QStringLiteral("unplugged"))});
}
