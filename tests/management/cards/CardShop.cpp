/*
 * Seeds member cards, their top-up, point and purchase records and points gifts into the shop's
 * database with parameterised inserts. It also runs the till's own card code against that database
 * and reads balances, record counts and the newest log text back for the tests to compare. Every
 * amount passes through db::Currency::fromDouble before it is stored. useReports sets the shop and
 * operator globals, the PDF variable and the report control before installing templates. tillPays
 * and tillTakes set the till's globals before calling into the till code.
 */
#include "tests/management/cards/CardShop.h"

#include "cashier/model/CardBookings.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "management/cards/ledger/CardLedger.h"
#include "management/records/Globals.h"
#include "management/reports/templates/InstalledTemplates.h"

namespace testing_support {

void CardTest::useReports()
{
    AppInfo.UserName = QStringLiteral("幸福超市");
    CurrentOperator.Name = QStringLiteral("管理员");
    // Both objects are kept in members, so the variable and the registration last as long as the
    // fixture and no longer.
    pdf_ = std::make_unique<ScopedEnv>("SHOP_REPORT_PDF", printedPdf());
    reportControl_ = std::make_unique<RegisteredReportControl>();
    // ASSERT_TRUE in a void helper returns only from useReports, so a failed registration skips
    // the template install while the calling test goes on.
    ASSERT_TRUE(reportControl_->registered());
    reports::installTemplates(shop_.backOfficeFolder() + QStringLiteral("/Report"));
}

void CardTest::tillPays(const QString &card, double amount, const QString &bill) const
{
    // The till globals are set before the charge, as a till of site 01 with operator 1002 on
    // today's business date would have them.
    till::TillSettings.BusinessDate = QString::fromLatin1(Today);
    till::TillSite.Code = QStringLiteral("01");
    till::TillOperator.Code = QStringLiteral("1002");
    db::Database server = shop_.mis();
    // The server side is the shop's own database; the station is the Mis database in the first
    // till folder.
    db::Database station = db::Database::open(shop_.folders().tills.front() + QStringLiteral("/Mis"));
    till::chargeCard(server, station, card, db::Currency::fromDouble(amount), bill);
}

void CardTest::addCard(const Card &c) const
{
    // An absent password stores the hash of the card number, so Card{"G500"} answers to "G500". A
    // present but null text stores a database null, and any other text is hashed.
    const bool none = c.password && c.password->isNull();
    const db::Value password = none ? db::Value() : db::Value(cards::hashCardPassword(c.password.value_or(c.number)));
    // The bound values follow the column list in order. storedValue goes to 储值余额 and points to
    // 积分余额, while the issue date, 优惠 and 优惠级别 are fixed.
    shop_.execute(QStringLiteral("insert into 一卡通信息 (卡号,密码,发放日期,有效期,姓名,储值,积分,优惠,优惠级别,储值余额,积分余额) "
                                 "values (?,?,'2003-01-01',?,?,?,?,False,'',?,?)"),
                  {c.number, password, c.expires, c.name, c.hasStoredValue,
                   c.hasPoints, db::Currency::fromDouble(c.storedValue), db::Currency::fromDouble(c.points)});
}

void CardTest::addTopUp(const QString &card, const QString &date, const QString &time, double amount) const
{
    shop_.execute(QStringLiteral("insert into 一卡通充值信息 (卡号,记帐日期,记帐时间,充值金额,操作员,备注) values (?,?,?,?,'1001','')"),
                  {card, date, time, db::Currency::fromDouble(amount)});
}

void CardTest::addPoints(const QString &card, const QString &date, const QString &time, double points) const
{
    // Point records and purchases differ only in table and 序号 ('0001' and '0002'), both on POS 01
    // with operator 1001.
    shop_.execute(QStringLiteral("insert into 一卡通积分信息 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) "
                                 "values (?,?,?,'01','0001',?,'1001')"),
                  {card, date, time, db::Currency::fromDouble(points)});
}

void CardTest::addPurchase(const QString &card, const QString &date, const QString &time, double amount) const
{
    shop_.execute(QStringLiteral("insert into 一卡通购物信息 (卡号,记帐日期,记帐时间,POS_ID,序号,合计,操作员) "
                                 "values (?,?,?,'01','0002',?,'1001')"),
                  {card, date, time, db::Currency::fromDouble(amount)});
}

void CardTest::addGift(const QString &code, const QString &name, double threshold, double price) const
{
    shop_.execute(QStringLiteral("insert into 一卡通积分赠品信息 (编码,赠品名称,累计购物,赠品单价,备注) values (?,?,?,?,'')"),
                  {code, name, db::Currency::fromDouble(threshold), db::Currency::fromDouble(price)});
}

QString CardTest::balances(const QString &card) const
{
    const QList<QStringList> found =
        shop_.rows(QStringLiteral("select 储值余额,积分余额 from 一卡通信息 where 卡号 = '%1'").arg(card));
    // No row, for instance after the card was deleted, gives the empty text.
    if (found.isEmpty())
        return {};
    // Each value is parsed and printed with two decimals, so a card holding 650 points reads
    // "0.00/650.00".
    const auto fixed = [](const QString &v) { return QString::number(v.toDouble(), 'f', 2); };
    return fixed(found[0][0]) + QLatin1Char('/') + fixed(found[0][1]);
}

QString CardTest::records(const QString &card) const
{
    QStringList counts;
    // The table order fixes the output order: points, then top-ups, then purchases, for example "3
    // 0 0".
    for (const char *table : {"一卡通积分信息", "一卡通充值信息", "一卡通购物信息"})
        counts << shop_.scalar(QStringLiteral("select count(*) from %1 where 卡号 = ?").arg(QString::fromUtf8(table)), {card});
    return counts.join(QLatin1Char(' '));
}

bool CardTest::tillTakes(const QString &card, const QString &password) const
{
    till::TillSettings.BusinessDate = QString::fromLatin1(Today);
    db::Database server = shop_.mis();
    till::MemberCard found;
    // Only CardLookup::Found counts as taken; every other result is false, and the filled card is
    // discarded.
    return till::findPayingCard(server, card, password, found) == till::CardLookup::Found;
}

QString CardTest::lastLog() const
{
    // Descending rowid puts the last inserted log row first.
    return shop_.scalar(QStringLiteral("select 摘要 from 操作日志 order by rowid desc"));
}

} // namespace testing_support
