// Bill entry on the bill model: goods by code, barcode, mnemonic and scale label, the numbering of
// bills, quantities with their limits and rights, voids, parking and recalling, and scale readings.
#include "cashier/model/ReceiptTexts.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "tests/cashier/SalesShop.h"

using namespace till;
using Entry = BillSession::Entry;
using Quantity = BillSession::Quantity;

namespace {

// Adds a count of server 操作日志 rows whose 摘要 matches a LIKE pattern, passed as a bound value.
class BillEntry : public SalesShop {
protected:
    int logRows(const QString &like) const
    {
        return int(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要 like ?"), {like}).toInt());
    }
};

TEST_F(BillEntry, TheFirstLineNumbersTheBillAndWritesItsHeader)
{
    auto session = openSession();
    EXPECT_EQ(session->billNumber(), QStringLiteral("0001"));
    EXPECT_EQ(session->unsettledBills(), QStringList{QStringLiteral("未结帐单查询")});
    ASSERT_EQ(session->enterGoods(goods::Cola), Entry::Done);
    EXPECT_EQ(header("记帐时间").toString(), QStringLiteral("10:00"));
    EXPECT_EQ(header("合计").toDouble(), 10);
    EXPECT_EQ(header("操作员").toString(), QStringLiteral("1001"));
    EXPECT_EQ(header("结算方式").toString(), QString());
    EXPECT_EQ(line(goods::Cola, "仓库编码").toString(), QStringLiteral("01"));
    EXPECT_EQ(line(goods::Cola, "成本小计").toDouble(), 6);
    EXPECT_EQ(session->unsettledBills().back(), QStringLiteral("0001"));
    // The new total spelled in Chinese capital numerals.
    EXPECT_EQ(session->message(), QStringLiteral("壹拾元整"));
    EXPECT_EQ(session->tone(), BillSession::Tone::Done);

    session->park();
    EXPECT_EQ(session->billNumber(), QStringLiteral("0002"));
    EXPECT_EQ(session->message(), QStringLiteral("建立新帐单！！！"));
    session->enterGoods(goods::WaterCase);
    // A voided number is not handed out again within the session, so the next goods gets 0003.
    session->voidBill(); // the date's last bill, voided
    session->enterGoods(goods::WaterCase);
    EXPECT_EQ(session->billNumber(), QStringLiteral("0003")); // not given again while the window is open
    session->voidBill();

    // A new opening counts from the bills stored: the parked 0001 is listed, 0002 comes next.
    session = openSession();
    EXPECT_EQ(session->billNumber(), QStringLiteral("0002"));
    EXPECT_EQ(session->unsettledBills(), (QStringList{QStringLiteral("未结帐单查询"), QStringLiteral("0001")}));
}

TEST_F(BillEntry, GoodsAreFoundByCodeBarcodeMnemonicAndPickList)
{
    auto session = openSession();
    // An unknown code or mnemonic is Ignored with a message naming it, while an unknown barcode
    // returns UnknownBarcode and adds no line.
    EXPECT_EQ(session->enterGoods(QStringLiteral("999999")), Entry::Ignored);
    EXPECT_EQ(session->message(), QStringLiteral("无编码为【999999】的商品！"));
    EXPECT_EQ(session->enterGoods(QStringLiteral("6909999999999")), Entry::UnknownBarcode);
    EXPECT_EQ(session->enterGoods(QStringLiteral("XYZ")), Entry::Ignored);
    EXPECT_EQ(session->message(), QStringLiteral("无助记码为【XYZ】的商品！"));
    EXPECT_FALSE(session->hasLines());

    EXPECT_EQ(session->enterGoods(QStringLiteral("6901234500012")), Entry::Done);
    EXPECT_EQ(session->enterGoods(QStringLiteral("KS")), Entry::Done); // one match: no pick list
    EXPECT_EQ(line(goods::WaterCase, "数量").toDouble(), 1);

    // A barcode two goods share, and a mnemonic with several matches, open the pick list.
    ASSERT_EQ(session->enterGoods(QStringLiteral("6900000000001")), Entry::PickList);
    EXPECT_EQ(session->pickList().recordCount(), 2);
    ASSERT_EQ(session->enterGoods(QStringLiteral("BG")), Entry::PickList);
    session->pickList().moveLast();
    EXPECT_EQ(session->enterPicked(), Entry::Done);
    EXPECT_EQ(line(QStringLiteral("100004"), "数量").toDouble(), 1);
    // '*' lists all six goods and '?G?' two, so a mnemonic may carry wildcard characters.
    ASSERT_EQ(session->enterGoods(QStringLiteral("*")), Entry::PickList);
    EXPECT_EQ(session->pickList().recordCount(), 6);
    ASSERT_EQ(session->enterGoods(QStringLiteral("?G?")), Entry::PickList);
    EXPECT_EQ(session->pickList().recordCount(), 2);
    // What a cashier types is a value, never a part of the statement.
    EXPECT_EQ(session->enterGoods(QStringLiteral("K'--")), Entry::Ignored);
    EXPECT_EQ(session->enterGoods(QStringLiteral("1' OR '1'='1")), Entry::UnknownBarcode);
    EXPECT_EQ(lineCount(), 3);
}

TEST_F(BillEntry, ScaleLabelsSellByWeightOrByAmountByTheRule)
{
    // Each label is 2, the six-digit code that mid(1, 6) takes, five digits of weight or amount,
    // then one more digit. Under rule 1, 01250 gives 1.25. Under rule 2, 02450 is 24.50 yuan,
    // divided by the 9.80 price to 2.5.
    struct Case {
        const char *rule, *label;
        // quantity 0 marks a case that must be refused, and message then holds the expected text.
        double quantity;     // 0: refused
        const char *message; // with a refusal
    } cases[] = {
        {"1", "2200001012505", 1.25, nullptr},
        {"1", "2200001000015", 0.001, nullptr},
        {"2", "2200001024505", 2.5, nullptr}, // 24.50 yuan at 9.80 a kilogram
        {"2", "2200001010005", 1.02, nullptr}, // 10.00 / 9.80 = 1.0204
        {"1", "2200001000005", 0, "条码称条码【2200001000005】中的重量或金额无效！"},
        {"1", "22000010125", 0, "条码称条码【22000010125】中的重量或金额无效！"},
        {"1", "2999999012505", 0, "无编码为【2999999012505】的商品！"},
        {"3", "2200001012505", 0, "条码称规则【3】无效，请检查系统参数TMCBMGZ！"},
        {"2", "2300001012505", 0, "商品【300001】没有单价，不能按金额条码销售！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.label);
        TillSettings.ScaleBarcodeRule = QString::fromLatin1(c.rule);
        auto session = openSession();
        const Entry entry = session->enterGoods(QString::fromLatin1(c.label));
        if (c.quantity == 0) {
            EXPECT_EQ(entry, Entry::Ignored);
            EXPECT_EQ(session->message(), QString::fromUtf8(c.message));
            EXPECT_FALSE(session->hasLines());
            continue;
        }
        ASSERT_EQ(entry, Entry::Done) << session->message().toStdString();
        const QString code = QString::fromLatin1(c.label).mid(1, 6);
        EXPECT_EQ(line(code, "数量").toDouble(), c.quantity);
        EXPECT_EQ(session->itemCount().toDouble(), c.quantity);
        // Voids the bill so that its line is gone before the next case enters the same code.
        session->voidBill();
    }
    // Without scale labels the same text is a barcode.
    TillSettings.ScaleBarcodes = QStringLiteral("N");
    auto session = openSession();
    EXPECT_EQ(session->enterGoods(QStringLiteral("2200001012505")), Entry::UnknownBarcode);
}

TEST_F(BillEntry, TheSameGoodsCountsIntoItsLineButWeighedGoodsTakeANewOne)
{
    auto session = openSession();
    session->enterGoods(goods::Cola);
    session->enterGoods(QStringLiteral("6901234500012"));
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(line(goods::Cola, "数量").toDouble(), 2);
    EXPECT_EQ(line(goods::Cola, "小计").toDouble(), 20);
    // Entering apples by code and by label makes two more lines: equal goods merge only when
    // neither line is weighed.
    session->enterGoods(goods::Apples);
    session->enterGoods(QStringLiteral("2200001012505"));
    EXPECT_EQ(lineCount(), 3);
    // 2 colas, plus 1 for the apple line entered by code, plus 1.25 from the label.
    EXPECT_EQ(session->itemCount().toDouble(), 4.25);
    EXPECT_EQ(header("合计").toDouble(), 42.1); // 20 + 9.8 + 12.25 rounded to 12.3
}

TEST_F(BillEntry, QuantitiesKeepTheirLimitsAndLoweringOneNeedsTheRight)
{
    TillOperator.MayVoid = false;
    auto session = openSession();
    // With no line there is nothing to change.
    EXPECT_EQ(session->changeQuantity(QStringLiteral("3")), Quantity::NoLines);
    session->enterGoods(goods::Cola);
    // The cases run in order against one Cola line. The size check applies to negative numbers as
    // well. 3 raises the quantity, after which 2 and -1 both lower it and are refused without
    // MayVoid.
    struct Case {
        const char *typed;
        Quantity result;
        const char *message;
        double quantity;
    } cases[] = {
        {"101", Quantity::TooLarge, "单品销售数量不能大于 [ 100 ]。", 1},
        {"-101", Quantity::TooLarge, "单品销售数量不能大于 [ 100 ]。", 1},
        {"2.5", Quantity::NotWhole, "非称重商品，数量不能为小数！", 1},
        {"", Quantity::Unchanged, nullptr, 1},
        {"1", Quantity::Unchanged, nullptr, 1},
        {"3", Quantity::Done, "叁拾元整", 3},
        {"2", Quantity::Refused, "对不起，你没有退货操作权！！！", 3},
        {"-1", Quantity::Refused, "对不起，你没有退货操作权！！！", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(session->changeQuantity(QString::fromLatin1(c.typed)), c.result);
        if (c.message) {
            EXPECT_EQ(session->message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(line(goods::Cola, "数量").toDouble(), c.quantity);
    }
    // The last refusal leaves the Refused tone.
    EXPECT_EQ(session->tone(), BillSession::Tone::Refused);
    EXPECT_EQ(session->itemCount().toDouble(), 3);

    TillOperator.MayVoid = true;
    // -1 with the right turns the line into a return, so the total becomes -10.
    EXPECT_EQ(session->changeQuantity(QStringLiteral("-1")), Quantity::Done);
    EXPECT_EQ(header("合计").toDouble(), -10);

    // A weighed line still at 1 may be lowered in the 800×600 window, not in the 640×480 one.
    TillOperator.MayVoid = false;
    // openSession(true) is the 800×600 window. There a weighed line at its first quantity of 1 may
    // drop to 0.5 without MayVoid.
    for (const bool exemption : {true, false}) {
        auto weighing = openSession(exemption);
        weighing->enterGoods(goods::Apples);
        EXPECT_EQ(weighing->changeQuantity(QStringLiteral("0.5")), exemption ? Quantity::Done : Quantity::Refused);
        weighing->park();
    }
}

TEST_F(BillEntry, VoidsNeedTheRightAndAreLogged)
{
    TillOperator.MayVoid = false;
    auto session = openSession();
    session->enterGoods(goods::Cola);
    session->enterGoods(goods::WaterCase);
    session->voidLine();
    EXPECT_EQ(session->message(), QStringLiteral("对不起，你没有商品作废权！！！"));
    session->voidBill();
    EXPECT_EQ(session->message(), QStringLiteral("对不起，你没有帐单作废权！！！"));
    EXPECT_EQ(lineCount(), 2);

    TillOperator.MayVoid = true;
    // voidLine acts on the current line, the last one entered, and logs the bill, the goods name
    // and its amount.
    session->voidLine(); // the current line: the water
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(header("合计").toDouble(), 10);
    EXPECT_EQ(logRows(QStringLiteral("【0001】帐单【矿泉水箱】被作废！！！金额：30")), 1);
    // Voiding the only line voids the whole bill: the header is gone (合计 reads empty), 0002 comes
    // next, and only the placeholder is left in the unsettled list.
    session->voidLine(); // the last line voids the bill
    EXPECT_EQ(header("合计"), db::Value());
    EXPECT_EQ(session->message(), QStringLiteral("【0001】帐单被作废！！！"));
    EXPECT_EQ(session->unsettledBills().size(), 1);
    EXPECT_EQ(session->billNumber(), QStringLiteral("0002"));

    session->enterGoods(goods::Cola);
    session->changeQuantity(QStringLiteral("2"));
    session->voidBill();
    // A bill void logs its total with two decimals, unlike the line void's 30.
    EXPECT_EQ(logRows(QStringLiteral("【0002】帐单被作废！！！合计：20.00")), 1);
    EXPECT_EQ(lineCount(QStringLiteral("0002")), 0);
    EXPECT_EQ(session->itemCount(), db::Currency());
}

TEST_F(BillEntry, AParkedBillComesBackWithItsLevelTotalAndMemberUnit)
{
    auto session = openSession();
    session->enterGoods(goods::Cola);
    session->enterGoods(goods::Apples);
    // Level and member unit are stored with bill 0001; parking starts 0002 back at level 1.
    session->stepLevel();
    session->listMemberUnits(QStringLiteral("A"));
    session->chooseMemberUnit();
    session->park();
    EXPECT_EQ(session->level(), QStringLiteral("1"));
    session->enterGoods(goods::WaterCase);
    ASSERT_EQ(session->unsettledBills().size(), 3);

    // Index 0 is the 未结帐单查询 placeholder and index 2 the open 0002, so neither changes the current
    // bill; index 1 brings back 0001.
    session->recall(0); // "未结帐单查询" recalls nothing
    session->recall(2); // the open bill itself
    EXPECT_EQ(session->billNumber(), QStringLiteral("0002"));
    session->recall(1);
    EXPECT_EQ(session->billNumber(), QStringLiteral("0001"));
    EXPECT_EQ(session->level(), QStringLiteral("2"));
    // 10 for the cola plus 9.8 for the apples.
    EXPECT_EQ(session->total().toDouble(), 19.8);
    EXPECT_EQ(session->itemCount().toDouble(), 2); // the weighed line counts 1
    EXPECT_EQ(session->message(), QStringLiteral("会员单位：阳光食堂"));
    EXPECT_EQ(session->lines().recordCount(), 2);
    EXPECT_EQ(lineCount(QStringLiteral("0002")), 1); // the other stays parked
}

TEST_F(BillEntry, AllBillNumbersOfTheDateUsedStopsEntry)
{
    // A settled bill numbered 9999 on the business day uses up the four-digit numbers. The session
    // opens exhausted, refuses entry and never reloads promotions.
    onStation(QStringLiteral("insert into 帐单头库 (记帐日期,序号,结算方式,结帐) values (?,'9999','01',True)"),
              {QString::fromLatin1(BusinessDay)});
    auto session = openSession();
    EXPECT_TRUE(session->exhausted());
    EXPECT_EQ(session->enterGoods(goods::Cola), Entry::Exhausted);
    EXPECT_EQ(session->promotions().reloadTicks(), 0);
}

TEST_F(BillEntry, TheScaleGivesTheWeightOrSaysWhyNot)
{
    using Kind = ScaleReading::Kind;
    auto session = openSession();
    // A reading with no bill open is dropped, not kept for the next goods.
    session->scaleTick({Kind::Weight, 1.25}); // no bill: the reading is lost
    EXPECT_FALSE(session->hasLines());
    session->enterGoods(goods::Apples);
    struct Case {
        ScaleReading reading;
        const char *message; // nullptr: the weight is taken
        double quantity;
    } cases[] = {
        {{Kind::Unstable}, "电子秤读数不稳定，请稍候！", 1},
        {{Kind::Garbled}, "电子秤数据错误，请检查电子秤设置！", 1},
        {{Kind::Incomplete}, "电子秤数据不完整，请重新称重！", 1},
        {{Kind::Weight, 0}, "电子秤读数为零，请放上商品！", 1},
        {{Kind::Weight, 1.2504}, nullptr, 1.25},
        {{Kind::Weight, 1.25}, "", 1.25}, // the same weight again changes nothing
    };
    for (const Case &c : cases) {
        // Clears the message so that each case sees only what its own reading says.
        session->say(QString());
        session->scaleTick(c.reading);
        EXPECT_EQ(session->message(), c.message ? QString::fromUtf8(c.message) : QStringLiteral("壹拾贰元叁角整"));
        EXPECT_EQ(line(goods::Apples, "数量").toDouble(), c.quantity);
    }
    EXPECT_EQ(line(goods::Apples, "小计").toDouble(), 12.3);
    EXPECT_EQ(header("合计").toDouble(), 12.3);
    EXPECT_EQ(session->itemCount().toDouble(), 1);

    // A second weighed goods takes the same weight again.
    session->enterGoods(goods::Apples);
    session->scaleTick({Kind::Weight, 1.25});
    EXPECT_EQ(session->lines().value(QStringLiteral("数量")).toDouble(), 1.25);
    // Goods that are not weighed never take a weight.
    session->enterGoods(goods::Cola);
    session->scaleTick({Kind::Weight, 2});
    EXPECT_EQ(session->message(), QStringLiteral("非称重商品，不能称重！"));
    EXPECT_EQ(line(goods::Cola, "数量").toDouble(), 1);

    // A weighed line waiting for its weight hears of a scale that says nothing.
    session->enterGoods(goods::Apples);
    // After three empty readings while a weighed line waits, the no-response message appears.
    for (int tick = 0; tick < 3; ++tick)
        session->scaleTick({});
    EXPECT_EQ(session->message(), QStringLiteral("电子秤无响应，请检查电子秤！"));
}

} // namespace
