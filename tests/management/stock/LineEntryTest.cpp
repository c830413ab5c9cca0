// Entering a line as a storeman does: the goods found by mnemonic, barcode or code (or picked from
// a list, or scanned), the checks of each form before anything is written, the amounts stored, the
// stock of the issuing warehouse and the quantity kept within it.
#include "tests/management/stock/BillForms.h"
#include "tests/support/PtyPair.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using namespace testing_support;

namespace {

class LineEntryTest : public StockFormTest {
protected:
    // The helper inserts a category-02 goods with supplier 0002, spec 250g, unit 罐 and a
    // conversion of 1. Its stock code is its own code and 库存统计 is on, so the forms find it by that
    // code.
    void addGoods(const QString &code, const QString &barcode, const QString &mnemonic, const QString &name, double cost)
    {
        shop_.execute(QStringLiteral("insert into 商品信息 (编码,条码,助记码,品名,品名2,规格,单位,折合数量,成本,品种类别,供应商,库存编码,库存统计) "
                                     "values (?,?,?,?,?,'250g','罐',1,?,'02','0002',?,True)"),
                      {code, barcode, mnemonic, name, name, cost, code});
    }

    // grdTm is the multiple-match list, and fraTm is the frame that shows it.
    static QTableView *matches(QDialog &form) { return control<QTableView>(&form, QStringLiteral("grdTm")); }
    static bool matchesShown(QDialog &form) { return control<QWidget>(&form, QStringLiteral("fraTm"))->isVisible(); }

    // 建立新单 and the header boxes each form needs for a line to pass its checks.
    static void startBill(QDialog &form)
    {
        // After 建立新单 (new bill), the stock-in form needs unit 0001, a purchaser and an inspector;
        // the other forms need a handler.
        trigger(&form, QStringLiteral("Create"));
        if (form.objectName() == QLatin1String("Tzrkd")) {
            type(&form, QStringLiteral("txtGhdw"), QStringLiteral("0001"));
            type(&form, QStringLiteral("txtCg"), QStringLiteral("张三"));
            type(&form, QStringLiteral("txtYs"), QStringLiteral("李四"));
        } else {
            type(&form, QStringLiteral("txtJbr"), QStringLiteral("王五"));
        }
        // Index 1 makes the transfer's receiving warehouse differ from the issuing one. The checks
        // test index 0 for 不能同一仓库内调拨！.
        if (form.objectName() == QLatin1String("Tzdbd"))
            control<QComboBox>(&form, QStringLiteral("cboCkr"))->setCurrentIndex(1);
    }
};

} // namespace

TEST_F(LineEntryTest, TheCodeBoxFindsByMnemonicBarcodeOrCodeByTheCodeLength)
{
    // With a code length of 5, "12345" is read as a code, "123456" as a barcode, and "99999" as a
    // code that finds nothing.
    AppInfo.GoodsCodeLength = 5;
    addGoods(QStringLiteral("12345"), QStringLiteral("123456"), QStringLiteral("ABC"), QStringLiteral("速溶咖啡"), 12.5);
    // 12346 and 12347 share barcode 7777777, and ABC and ABD share the prefix AB, so each of those
    // entries lists two goods.
    addGoods(QStringLiteral("12346"), QStringLiteral("7777777"), QStringLiteral("ABD"), QStringLiteral("绿茶茶叶"), 30);
    addGoods(QStringLiteral("12347"), QStringLiteral("7777777"), QStringLiteral("XYZ"), QStringLiteral("红茶茶叶"), 28);
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
    QDialog &f = *form;
    trigger(&f, QStringLiteral("Create"));
    const struct {
        const char *typed, *codeBox, *label, *message;
        // When a list is shown, the code box keeps the entry itself: "ab" shows as "AB", and the
        // barcode as typed.
        int listed; // rows of the multiple-match list shown, 0: not shown
    } cases[] = {
        {"12345", "12345", "[速溶咖啡][250g][罐][12.5]", "", 0},    // five characters: a code
        {"123456", "12345", "[速溶咖啡][250g][罐][12.5]", "", 0},   // six: a barcode
        {"abc", "12345", "[速溶咖啡][250g][罐][12.5]", "", 0},      // a capital first: a mnemonic
        {"xyz", "12347", "[红茶茶叶][250g][罐][28]", "", 0},         // a Z last, compared without case
        {"ab", "AB", "", "", 2},
        {"7777777", "7777777", "", "", 2},
        {"99999", "", "", "无编码为【99999】的商品！", 0},
        {"888888", "", "", "无条码为【888888】的商品！", 0},
        {"q", "", "", "无助记码为【Q】的商品！", 0},
        {"a_", "", "", "无助记码为【A_】的商品！", 0}, // "_" stands for itself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        recorder_.clear();
        // The label is emptied before each lookup, so a label left by the previous case cannot
        // pass for this case's.
        control<QLabel>(&f, QStringLiteral("lblPm"))->clear();
        lookUp(f, QString::fromLatin1(c.typed));
        EXPECT_EQ(text(f, QStringLiteral("txtBm")), QString::fromLatin1(c.codeBox));
        EXPECT_EQ(label(f, QStringLiteral("lblPm")), QString::fromUtf8(c.label));
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        if (*c.message) {
            // The not-found boxes of the stock-in form carry no title.
            EXPECT_EQ(recorder_.messages().back().title, QString());
        }
        EXPECT_EQ(matchesShown(f), c.listed > 0);
        if (c.listed) {
            // The list takes the focus, and cmdTm(1) closes it and hands the focus back to the
            // code box.
            EXPECT_EQ(matches(f)->model()->rowCount(), c.listed);
            EXPECT_EQ(focused(f), QStringLiteral("grdTm"));
            click(&f, QStringLiteral("cmdTm(1)"));
            EXPECT_EQ(focused(f), QStringLiteral("txtBm"));
        } else if (!*c.message) {
            // A goods found outright moves the focus to the quantity box.
            EXPECT_EQ(focused(f), QStringLiteral("txtSl"));
        }
    }

    // Picked from the list, the goods shows without its cost and the quantity is next.
    lookUp(f, QStringLiteral("7777777"));
    // Row 1 of the 7777777 list is 12347. Picked from the list, its label drops the [28] that a
    // typed lookup shows.
    pickRow(&f, QStringLiteral("grdTm"), 1);
    click(&f, QStringLiteral("cmdTm(0)"));
    EXPECT_FALSE(matchesShown(f));
    EXPECT_EQ(text(f, QStringLiteral("txtBm")), QStringLiteral("12347"));
    EXPECT_EQ(label(f, QStringLiteral("lblPm")), QStringLiteral("[红茶茶叶][250g][罐]"));
    EXPECT_EQ(focused(f), QStringLiteral("txtSl"));
}

TEST_F(LineEntryTest, EachFormChecksItsBoxesInOrderBeforeWritingAnything)
{
    struct Case {
        const char *form;
        // These boxes are typed after every box has been filled with a passing value, so only they
        // can fail.
        std::vector<std::pair<QString, QString>> typed; // after the boxes that pass
        int toWarehouse = 1;                             // the transfer's 调入仓库
        const char *message;
        const char *focus;
    };
    // Each case shows which check comes first. A quantity of 0 with a subtotal of -1 reports the
    // quantity; an empty handler with a quantity of 0 reports the handler; the same warehouse with
    // no handler reports the warehouse; a purchaser of spaces counts as empty.
    const Case cases[] = {
        {"Tzrkd", {{"txtGhdw", " "}}, 1, "请选择记帐单位！", "txtGhdw"},
        {"Tzrkd", {{"txtGhdw", "9999"}}, 1, "请选择记帐单位！", "txtGhdw"},
        {"Tzrkd", {{"txtCg", "  "}, {"txtYs", ""}}, 1, "请输入采购人员！", "txtCg"},
        {"Tzrkd", {{"txtYs", " "}}, 1, "请输入入库验收人员！", "txtYs"},
        {"Tzrkd", {{"txtSl", "0"}, {"txtXj", "-1"}}, 1, "请输入入库商品单品数量！", "txtSl"},
        {"Tzrkd", {{"txtXj", "-1"}}, 1, "入库商品单品小计金额输入错误！", "txtXj"},
        {"Tzckd", {{"txtGhdw", "某某"}}, 1, "请选择记帐单位！", "txtGhdw"},
        {"Tzckd", {{"txtJbr", ""}, {"txtSl", "0"}}, 1, "请输入经办人员姓名！", "txtJbr"},
        {"Tzckd", {{"txtSl", "-2"}}, 1, "出库商品数量输入错误！", "txtSl"},
        {"Tzdbd", {{"txtJbr", ""}}, 0, "不能同一仓库内调拨！", "cboCkr"},
        {"Tzdbd", {{"txtJbr", ""}}, 1, "请输入经办人员姓名！", "txtJbr"},
        {"Tzdbd", {{"txtSl", "0"}}, 1, "出库商品数量输入错误！", "txtSl"},
    };
    // The three forms differ in box icon and title: stock-in warns, stock-out shows no icon, and
    // the transfer shows Information.
    const QMap<QString, std::pair<ui::Icon, QString>> boxes = {
        {QStringLiteral("Tzrkd"), {ui::Icon::Warning, QStringLiteral("【入库单管理】")}},
        {QStringLiteral("Tzckd"), {ui::Icon::None, QStringLiteral("【出库单管理】")}},
        {QStringLiteral("Tzdbd"), {ui::Icon::Information, QStringLiteral("【调拨单管理】")}},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.form);
        SCOPED_TRACE(name.toStdString() + " " + c.message);
        std::unique_ptr<QDialog> form = open(name);
        startBill(*form);
        if (name == QLatin1String("Tzdbd"))
            control<QComboBox>(form.get(), QStringLiteral("cboCkr"))->setCurrentIndex(c.toWarehouse);
        lookUp(*form, QStringLiteral("010001"));
        type(form.get(), QStringLiteral("txtSl"), QStringLiteral("1"));
        // Stock-in lines take a subtotal, while the other forms take a unit price.
        type(form.get(), name == QLatin1String("Tzrkd") ? QStringLiteral("txtXj") : QStringLiteral("txtDj"), QStringLiteral("2"));
        for (const auto &[box, text] : c.typed)
            type(form.get(), box, text);
        recorder_.clear();
        // The recorder was cleared just before, so only the save's messages are checked.
        click(form.get(), QStringLiteral("cmdSplr"));
        ASSERT_FALSE(recorder_.messages().empty());
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages().back().icon, boxes[name].first);
        EXPECT_EQ(recorder_.messages().back().title, boxes[name].second);
        EXPECT_EQ(focused(*form), QString::fromLatin1(c.focus));
        // None of the six bill tables gets a row, header included, so every check runs before
        // anything is written.
        for (const char *table : {"入库单表头", "入库单明细", "出库单表头", "出库单明细", "调拨单表头", "调拨单明细"})
            EXPECT_EQ(shop_.rowCount(QString::fromUtf8(table)), 0) << table;
    }
}

TEST_F(LineEntryTest, StockOutAndTransferLinesArePriceTimesQuantity)
{
    std::unique_ptr<QDialog> out = open(QStringLiteral("Tzckd"));
    startBill(*out);
    lookUp(*out, QStringLiteral("010002"));
    // The goods' cost is offered as the unit price, and the test then overrides it.
    EXPECT_EQ(text(*out, QStringLiteral("txtDj")), QStringLiteral("5.20")) << "the cost is offered";
    type(out.get(), QStringLiteral("txtSl"), QStringLiteral("4"));
    type(out.get(), QStringLiteral("txtDj"), QStringLiteral("2.5"));
    // The remark of ten double-width characters is stored as its first eight.
    type(out.get(), QStringLiteral("txtBz"), doubleWidthText(10));
    click(out.get(), QStringLiteral("cmdSplr"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    // No unit chosen: the bill keeps an empty unit.
    EXPECT_EQ(row(QStringLiteral("select 记帐单位,经办人,仓库,收发类别,合计,制单 from 出库单表头")), QStringLiteral("|王五|00|11|10|1001"));
    EXPECT_EQ(row(QStringLiteral("select 编码,单价,数量,小计,备注,记帐单位 from 出库单明细")),
              QStringLiteral("010002|2.5|4|10|") + doubleWidthText(8) + QStringLiteral("|"));
    EXPECT_EQ(text(*out, QStringLiteral("txtHj")), QStringLiteral("10.00"));
    EXPECT_EQ(label(*out, QStringLiteral("lblKc")), QString()) << "the labels are emptied after a save";
    // The issuing warehouse is locked once the bill has a line.
    EXPECT_FALSE(control<QWidget>(out.get(), QStringLiteral("cboCk"))->isEnabled()) << "the bill has a line now";

    std::unique_ptr<QDialog> transfer = open(QStringLiteral("Tzdbd"));
    startBill(*transfer);
    // 3 × 1.25 = 3.75 goes into both the line and the header. The transfer runs from 00 to 01, the
    // index startBill chose.
    saveLine(*transfer, QStringLiteral("010003"), QStringLiteral("3"), QStringLiteral("1.25"));
    EXPECT_EQ(row(QStringLiteral("select 调出仓库,调入仓库,经办人,合计 from 调拨单表头")), QStringLiteral("00|01|王五|3.75"));
    EXPECT_EQ(row(QStringLiteral("select 编码,单价,数量,小计,调出仓库,调入仓库,收发类别 from 调拨单明细")),
              QStringLiteral("010003|1.25|3|3.75|00|01|21"));
}

TEST_F(LineEntryTest, TheQuantityStaysWithinTheStockShownWhenLeavingTheBoxAndWhenSaving)
{
    // A box of 24 bottles; 60 bottles in the shop floor's stock.
    shop_.execute(QStringLiteral("update 库存信息 set 库存量 = 60 where 编码 = '020001' and 仓库 = '00'"));
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzckd"));
    QDialog &f = *form;
    // The window is activated and waited on so that the typed keys and Enter reach it.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    startBill(f);
    lookUp(f, QStringLiteral("020002"));
    EXPECT_EQ(label(f, QStringLiteral("lblPm")), QStringLiteral("[饮用矿泉水整箱][550ml*24][箱]"));
    EXPECT_EQ(label(f, QStringLiteral("lblKc")), QStringLiteral("2.500"));
    EXPECT_EQ(label(f, QStringLiteral("lblDj")), QStringLiteral("14.40"));
    EXPECT_EQ(focused(f), QStringLiteral("txtSl"));

    // Leaving the box with Enter.
    typeKeys(control<QLineEdit>(&f, QStringLiteral("txtSl")), QStringLiteral("3"));
    // Enter leaves the box with 3 boxes against a stock of 2.5. The quantity is set back to 2.500
    // and the focus stays in the box.
    enter(f);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("出库数量超出当前库存总量！"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【出库单管理】"));
    EXPECT_EQ(text(f, QStringLiteral("txtSl")), QStringLiteral("2.500"));
    EXPECT_EQ(focused(f), QStringLiteral("txtSl"));

    // Alt+S fires 保存 while the focus stays in the box: the quantity is brought within the stock
    // all the same, as when a click on 保存 leaves the box, and the line saved with it.
    recorder_.clear();
    type(&f, QStringLiteral("txtSl"), QStringLiteral("3"));
    // QPushButton::click fires the save without moving the focus.
    control<QPushButton>(&f, QStringLiteral("cmdSplr"))->click();
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("出库数量超出当前库存总量！")});
    // The saved line holds 2.5 boxes at 14.40, which makes the subtotal 36.
    EXPECT_EQ(scalar(QStringLiteral("select 数量 from 出库单明细")), QStringLiteral("2.5"));
    EXPECT_EQ(scalar(QStringLiteral("select 小计 from 出库单明细")), QStringLiteral("36"));

    // No stock row in the warehouse: 0.00, told, and no quantity passes.
    recorder_.clear();
    trigger(&f, QStringLiteral("Create"));
    type(&f, QStringLiteral("txtJbr"), QStringLiteral("王五"));
    // Index 2 chooses a warehouse that has no stock row for 010001.
    control<QComboBox>(&f, QStringLiteral("cboCk"))->setCurrentIndex(2); // 02 二号仓库
    lookUp(f, QStringLiteral("010001"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("[ 二号仓库]无此商品库存！"));
    // The lookup's box has its own title, not the form's 【出库单管理】.
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("出库管理"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);
    EXPECT_EQ(label(f, QStringLiteral("lblKc")), QStringLiteral("0.00"));
    EXPECT_EQ(text(f, QStringLiteral("txtDj")), QStringLiteral("0.00"));
    recorder_.clear();
    typeKeys(control<QLineEdit>(&f, QStringLiteral("txtSl")), QStringLiteral("1"));
    click(&f, QStringLiteral("cmdSplr"));
    // A typed 1 is first brought down to the stock of 0, and then refused as a quantity of 0.
    EXPECT_EQ(recorder_.messageTexts(), (QStringList{"出库数量超出当前库存总量！", "出库商品数量输入错误！"}));
    EXPECT_EQ(text(f, QStringLiteral("txtSl")), QStringLiteral("0.00"));
    // The only header row is the earlier bill's; the refused line wrote none for the new bill.
    EXPECT_EQ(shop_.rowCount(QStringLiteral("出库单表头")), 1);
}

TEST_F(LineEntryTest, TheBrowserListsOnlyGoodsThatKeepTheirOwnStock)
{
    std::unique_ptr<QDialog> form = open(QStringLiteral("Tzckd"));
    QDialog &f = *form;
    startBill(f);
    click(&f, QStringLiteral("cmdSpxx"));
    auto *grid = control<QTableView>(&f, QStringLiteral("grdSpxx"));
    EXPECT_EQ(grid->model()->rowCount(), 21) << "every goods until 查询";
    auto *categories = control<QComboBox>(&f, QStringLiteral("cboPzlb"));
    // Item 2 of the category list is 02 饮料, so the filter below selects drinks.
    EXPECT_EQ(categories->itemText(2), QStringLiteral("02  饮料"));
    categories->setCurrentIndex(2);
    type(&f, QStringLiteral("txtPm"), QStringLiteral("矿泉水"));
    click(&f, QStringLiteral("cmdQuery(0)"));
    ASSERT_EQ(grid->model()->rowCount(), 1) << "not the box, whose stock is the bottle's";
    // cmdQuery(2) takes the found goods into the bill: it closes the browser and fills the code
    // box and the stock label.
    click(&f, QStringLiteral("cmdQuery(2)"));
    EXPECT_FALSE(control<QWidget>(&f, QStringLiteral("fraSpxx"))->isVisible());
    EXPECT_EQ(text(f, QStringLiteral("txtBm")), QStringLiteral("020001"));
    EXPECT_EQ(label(f, QStringLiteral("lblKc")), QStringLiteral("50.000"));

    // A wildcard typed is a character: "%" names no goods.
    click(&f, QStringLiteral("cmdSpxx"));
    type(&f, QStringLiteral("txtPm"), QStringLiteral("%"));
    click(&f, QStringLiteral("cmdQuery(0)"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // With no rows, the take button is disabled.
    EXPECT_FALSE(control<QWidget>(&f, QStringLiteral("cmdQuery(2)"))->isEnabled());
}

TEST_F(LineEntryTest, AScanInTwoPiecesLooksTheGoodsUpWithoutItsLineEndWhateverTheSetting)
{
    const QString barcode = scalar(QStringLiteral("select 条码 from 商品信息 where 编码 = '010004'"));
    // The 13-character barcode is sent as 6 characters, then 7 followed by CR LF.
    ASSERT_EQ(barcode.size(), 13);
    // The lookup must succeed whether the setting strips the line end or keeps it.
    for (const bool strip : {true, false}) {
        SCOPED_TRACE(strip ? "CR LF cut by the setting" : "CR LF kept by the setting");
        PtyPair reader;
        // A pseudo-terminal is bound as COM1, and the device setting is made before the form opens
        // so the form starts with it.
        reader.bindCom(1);
        BarcodeDevice = {QStringLiteral("COM1"), QStringLiteral("9600,N,8,1"), QStringLiteral("0"), strip};
        std::unique_ptr<QDialog> form = open(QStringLiteral("Tzrkd"));
        ASSERT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
        trigger(form.get(), QStringLiteral("Create"));
        reader.send(barcode.left(6).toLatin1());
        reader.send(barcode.mid(6).toLatin1() + "\r\n");
        // The wait polls until the code box shows 010004, so the result does not depend on when
        // each piece arrives.
        EXPECT_TRUE(QTest::qWaitFor([&] { return text(*form, QStringLiteral("txtBm")) == QLatin1String("010004"); }));
        // A scanned goods shows its cost in the label, as a typed lookup does.
        EXPECT_EQ(label(*form, QStringLiteral("lblPm")), QStringLiteral("[原味薯片][70g][袋][4.1]"));
        EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    }
}
