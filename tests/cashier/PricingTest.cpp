// Line pricing at the till: the price and category of a new line at each level and promotion mark,
// and what the level keys, discount cards, member units, quantity and price changes do to them.
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "tests/cashier/SalesShop.h"

using namespace till;

namespace {

class Pricing : public SalesShop {};

struct NewLineCase {
    const char *entry;     // what is typed or scanned
    const char *code;      // the goods it sells
    const char *level;
    const char *mark;      // "特", "赠", "" or "0" (no mark, 促销单价 0 as an exchange leaves it)
    double markValue;      // special price or gift quantity
    double price, amount, netAmount;
    const char *kind, *basicKind;
};

TEST_F(Pricing, ANewLineIsChargedByLevelAndPromotionAndNamesItsPrice)
{
    const NewLineCase cases[] = {
        {goods::Cola, goods::Cola, "1", "", 0, 10, 10, 10, "零", "零"},
        {goods::Cola, goods::Cola, "2", "", 0, 9.5, 10, 9.5, "优2", "零"},
        {goods::Cola, goods::Cola, "1", "特", 8, 8, 10, 8, "特", "零"},
        {goods::Cola, goods::Cola, "3", "特", 8, 8, 10, 8, "特", "零"},      // the special price is lower
        {goods::Cola, goods::Cola, "4", "特", 8.8, 8.5, 10, 8.5, "优4", "零"}, // the level price is lower
        {goods::Cola, goods::Cola, "2", "0", 0, 9.5, 10, 9.5, "优2", "零"},  // after an exchange: never 0
        {goods::Cola, goods::Cola, "1", "0", 0, 10, 10, 10, "零", "零"},
        {goods::WaterCase, goods::WaterCase, "1", "", 0, 30, 30, 30, "整", "整"},
        {goods::WaterCase, goods::WaterCase, "3", "", 0, 28, 30, 28, "优3", "整"},
        // Apples by a scale label of 3 kg and of 1 kg, earning a gift from 3 kg on.
        {"2200001030005", goods::Apples, "2", "赠", 3, 9.8, 29.4, 29.4, "赠", "零"},
        {"2200001010005", goods::Apples, "2", "赠", 3, 9.5, 9.8, 9.5, "优2", "零"},
        {"2200001025005", goods::Apples, "1", "赠", 3, 9.8, 24.5, 24.5, "零", "零"},
        {"2200001030005", goods::Apples, "1", "赠", 0, 9.8, 29.4, 29.4, "零", "零"}, // nothing to buy: no gift
    };
    for (const NewLineCase &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " level " + c.level + " mark " + c.mark);
        onStation(QStringLiteral("update 商品信息 set 促销类别='', 限购数量=0, 促销单价=单价1"));
        auto session = openSession();
        const QString mark = QString::fromUtf8(c.mark);
        if (mark == QStringLiteral("特"))
            markSpecial(c.code, c.markValue);
        else if (mark == QStringLiteral("赠"))
            markGift(c.code, c.markValue);
        else if (mark == QStringLiteral("0"))
            onStation(QStringLiteral("update 商品信息 set 促销单价=0 where 编码=?"), {c.code});
        TillOperator.BillPriceLevel = QString::fromLatin1(c.level);
        ASSERT_EQ(session->enterGoods(QString::fromLatin1(c.entry)), BillSession::Entry::Done) << session->message().toStdString();
        EXPECT_EQ(line(c.code, "优惠价").toDouble(), c.price);
        EXPECT_EQ(line(c.code, "小计").toDouble(), c.amount);
        EXPECT_EQ(line(c.code, "优惠小计").toDouble(), c.netAmount);
        EXPECT_EQ(line(c.code, "销售类别").toString(), QString::fromUtf8(c.kind));
        EXPECT_EQ(line(c.code, "销售类别2").toString(), QString::fromUtf8(c.basicKind));
        session->voidBill();
    }
}

TEST_F(Pricing, PageDownCyclesUpToTheCashiersLevelAndBackToTheListPrice)
{
    TillOperator.CashierLevel = QStringLiteral("3");
    auto session = openSession();
    session->enterGoods(goods::Cola);
    const char *levels[] = {"2", "3", "1", "2"};
    const double prices[] = {9.5, 9, 10, 9.5};
    const char *kinds[] = {"优2", "优3", "零", "优2"};
    for (int i = 0; i < 4; ++i) {
        session->stepLevel();
        EXPECT_EQ(session->level(), QString::fromLatin1(levels[i]));
        EXPECT_EQ(header("优惠级别").toString(), QString::fromLatin1(levels[i]));
        EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), prices[i]);
        EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QString::fromUtf8(kinds[i]));
    }
    TillOperator.CashierLevel = QStringLiteral("1");
    session->stepLevel();
    EXPECT_EQ(session->level(), QStringLiteral("2"));
}

TEST_F(Pricing, ALevelChangeKeepsGiftsAndSpecialsAndNamesTheNewPrice)
{
    auto session = openSession();
    markSpecial(goods::Cola, 9.2); // between 单价2 9.50 and 单价3 9.00
    markGift(goods::Apples, 2);
    session->enterGoods(goods::Cola);
    session->enterGoods(QStringLiteral("2200001025005")); // 2.5 kg of apples: earns the gift
    ASSERT_EQ(line(goods::Apples, "销售类别").toString(), QStringLiteral("赠"));
    ASSERT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("特"));

    session->stepLevel(); // level 2: the special price stays, being lower
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 9.2);
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("特"));
    session->stepLevel(); // level 3: 9.00 is lower than the special price
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 9.0);
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("优3"));
    session->stepLevel();
    session->stepLevel(); // level 1: back to the special price, not to the list price
    EXPECT_EQ(session->level(), QStringLiteral("1"));
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 9.2);
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("特"));
    // The gift line went through every level as it was: settlement still finds it.
    EXPECT_EQ(line(goods::Apples, "销售类别").toString(), QStringLiteral("赠"));
    EXPECT_EQ(line(goods::Apples, "优惠价").toDouble(), 9.8);
}

TEST_F(Pricing, ADiscountCardSetsItsLevelUnlessItIsUnknownOrExpired)
{
    TillOperator.CashierLevel = QStringLiteral("2");
    auto session = openSession();
    session->enterGoods(goods::Cola);
    session->discountCard(QStringLiteral("NOCARD"));
    EXPECT_EQ(session->message(), QStringLiteral("优惠卡卡号输入错误！"));
    session->discountCard(QStringLiteral(" C002 "));
    EXPECT_EQ(session->message(), QStringLiteral("优惠卡已超过使用期限！"));
    EXPECT_EQ(session->level(), QStringLiteral("1"));
    session->discountCard(QStringLiteral("C001")); // level 4, above the cashier's own
    EXPECT_EQ(session->level(), QStringLiteral("4"));
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 8.5);
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("优4"));
    // A card never raises what the bill is charged.
    onStation(QStringLiteral("insert into 优惠卡信息 (编码,卡号,优惠级别,有效期) values ('3','C003','1','2003-05-20')"));
    session->discountCard(QStringLiteral("C003"));
    EXPECT_EQ(session->level(), QStringLiteral("1"));
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 8.5);
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("优4"));
}

TEST_F(Pricing, AMemberUnitGivesItsCustomerLevelOrNoneForANonCashBill)
{
    struct Case {
        const char *cashierLevel;
        const char *discount; // HYDWYH
        int payMethod;        // 0 cash, 1 stored-value card
        const char *level, *message;
    } cases[] = {
        {"4", "Y", 0, "2", "会员单位：阳光食堂"},
        {"1", "Y", 0, "2", "会员单位：阳光食堂"}, // the unit's level, whatever the cashier's
        {"4", "N", 1, "1", "会员单位非现金结算，不予优惠！"},
        {"4", "N", 0, "2", "会员单位：阳光食堂"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cashierLevel) + c.discount);
        TillOperator.CashierLevel = QString::fromLatin1(c.cashierLevel);
        TillSettings.MemberUnitDiscount = QString::fromLatin1(c.discount);
        auto session = openSession();
        session->selectPayMethod(c.payMethod);
        session->enterGoods(goods::Cola);
        session->listMemberUnits(QStringLiteral("A"));
        session->chooseMemberUnit();
        EXPECT_EQ(session->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(session->level(), QString::fromLatin1(c.level));
        EXPECT_EQ(header("会员单位").toString(), QStringLiteral("000001"));
        EXPECT_EQ(header("优惠级别").toString(), QString::fromLatin1(c.level));
        EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), c.level[0] == '2' ? 9.5 : 10);
        session->clearMemberUnit();
        EXPECT_EQ(header("会员单位").toString(), QString());
        session->voidBill();
    }
}

TEST_F(Pricing, AQuantityChangeKeepsACategoryThatNamesThePrice)
{
    auto session = openSession();
    markSpecial(goods::Cola, 8);
    markGift(goods::WaterCase, 3);
    TillOperator.BillPriceLevel = QStringLiteral("2");
    session->enterGoods(goods::Cola);
    session->changeQuantity(QStringLiteral("4"));
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("特"));
    EXPECT_EQ(line(goods::Cola, "优惠小计").toDouble(), 32);

    session->enterGoods(goods::WaterCase); // a gift goods below its quantity, at level 2
    EXPECT_EQ(line(goods::WaterCase, "销售类别").toString(), QStringLiteral("优2"));
    EXPECT_EQ(line(goods::WaterCase, "优惠价").toDouble(), 29);
    session->changeQuantity(QStringLiteral("3")); // earns the gift: charged the list price
    EXPECT_EQ(line(goods::WaterCase, "销售类别").toString(), QStringLiteral("赠"));
    EXPECT_EQ(line(goods::WaterCase, "优惠价").toDouble(), 30);
    EXPECT_EQ(line(goods::WaterCase, "优惠小计").toDouble(), 90);
    session->changeQuantity(QStringLiteral("2"));
    EXPECT_EQ(line(goods::WaterCase, "销售类别").toString(), QStringLiteral("整"));
    EXPECT_EQ(header("合计").toDouble(), 100);
}

TEST_F(Pricing, TheSlashStepsOneLineThroughTheLevelsUpToTheCashiersOwn)
{
    TillOperator.CashierLevel = QStringLiteral("3");
    auto session = openSession();
    session->enterGoods(goods::Cola);
    const double prices[] = {9.5, 9, 10, 9.5};
    const char *kinds[] = {"优2", "优3", "零", "优2"};
    for (int i = 0; i < 4; ++i) {
        session->stepLineLevel();
        EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), prices[i]);
        EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QString::fromUtf8(kinds[i]));
    }
    EXPECT_EQ(session->level(), QStringLiteral("1")); // the bill's level is not the line's
    session->enterGoods(goods::WaterCase);            // a new line starts at level 1 again
    session->stepLineLevel();
    EXPECT_EQ(line(goods::WaterCase, "优惠价").toDouble(), 29);
}

TEST_F(Pricing, APriceChangeStaysBetweenTheCashiersLevelAndTheListPrice)
{
    TillOperator.CashierLevel = QStringLiteral("3");
    auto session = openSession();
    session->enterGoods(goods::Cola);
    EXPECT_EQ(session->priceChangePrompt().value_or(QString()),
              QStringLiteral("请输入变价金额：\r\n\r\n变价销售金额范围\r\n\r\n[10.00]-[9.00]"));
    for (const char *outside : {"8.99", "10.01", ""}) {
        session->changePrice(QString::fromLatin1(outside));
        EXPECT_EQ(session->message(), QStringLiteral("该商品变价金额超出变价范围！")) << outside;
    }
    session->changePrice(QStringLiteral("9.3"));
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 9.3);
    EXPECT_EQ(line(goods::Cola, "销售类别").toString(), QStringLiteral("变"));
    EXPECT_EQ(header("合计").toDouble(), 10); // the list total stays

    TillOperator.CashierLevel = QStringLiteral("1");
    EXPECT_FALSE(session->priceChangePrompt());
    TillOperator.CashierLevel = QStringLiteral("3");
    TillOperator.MayChangePrice = false;
    EXPECT_FALSE(session->priceChangePrompt());

    // Goods of an open price take any amount, without the right.
    session->enterGoods(goods::OpenPrice);
    ASSERT_TRUE(session->priceChangePrompt());
    session->changePrice(QStringLiteral("12.5"));
    EXPECT_EQ(line(goods::OpenPrice, "单价").toDouble(), 12.5);
    EXPECT_EQ(line(goods::OpenPrice, "销售类别2").toString(), QStringLiteral("变"));
    EXPECT_EQ(header("合计").toDouble(), 22.5);
    // A changed price is its own line: the same goods again starts a new one.
    session->enterGoods(goods::OpenPrice);
    EXPECT_EQ(lineCount(), 3);
}

} // namespace

namespace {

// The shop's rounding mode (ROUND) decides a line's quantity and amounts where single and two-step
// rounding part: a weight whose fourth decimal rounds its third up only in two steps, and an amount
// whose second decimal does the same to its first. A weight where they agree keeps its place.
TEST_F(Pricing, TheShopsRoundingModeDecidesTheWeightAndTheAmounts)
{
    struct Case {
        short mode;
        double weight;      // from the scale; 0: typed into the quantity box instead
        const char *typed;  // the quantity typed
        double quantity, amount;
    } cases[] = {
        {1, 1.2504, nullptr, 1.25, 12.3},  // both modes: 1.250, and 12.25 rounds up either way
        {2, 1.2504, nullptr, 1.25, 12.3},
        {1, 1.24945, nullptr, 1.249, 12.2}, // 1.249 × 9.80 = 12.2402
        {2, 1.24945, nullptr, 1.25, 12.3},  // 1.2495, then 1.250
        {1, 0, "1.005", 1.005, 9.8},        // 1.005 × 9.80 = 9.849
        {2, 0, "1.005", 1.005, 9.9},        // 9.85, then 9.9
    };
    auto session = openSession();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << (c.typed ? std::string(c.typed) : "scale " + std::to_string(c.weight)));
        TillSettings.RoundingMode = c.mode;
        ASSERT_EQ(session->enterGoods(QString::fromLatin1(goods::Apples)), BillSession::Entry::Done);
        if (c.typed)
            ASSERT_EQ(session->changeQuantity(QString::fromLatin1(c.typed)), BillSession::Quantity::Done);
        else
            session->scaleTick({ScaleReading::Kind::Weight, c.weight});
        EXPECT_EQ(line(goods::Apples, "数量").toDouble(), c.quantity);
        EXPECT_EQ(line(goods::Apples, "小计").toDouble(), c.amount);
        EXPECT_EQ(line(goods::Apples, "优惠小计").toDouble(), c.amount);
        EXPECT_EQ(session->total().toDouble(), c.amount);
        session->voidBill();
    }
}

} // namespace
