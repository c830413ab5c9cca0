// The goods forms on the demo shop: the code proposal, the checks in their order, what Enter may
// and may not copy, the supplier stored, voiding against live stock, the mnemonic code and a scan
// from a reader on a pseudo-terminal.
#include "tests/support/EditingForms.h"
#include "tests/support/PtyPair.h"

#include "management/records/Globals.h"
#include "management/forms/GridColumns.h"
#include "management/Forms.h"
#include "management/core/MDIFrm.h"
#include "management/core/Rights.h"
#include "management/forms/FormContext.h"
#include "management/masterdata/Mnemonic.h"
#include "management/masterdata/Spxx.h"
#include "management/masterdata/Spxx2.h"
#include "platform/db/RecordsetModel.h"
#include "platform/serial/BarcodeReader.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

const QString Save = QStringLiteral("cmdSpxx(2)");

class GoodsTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        AppInfo.GoodsCodeLength = 6;
    }

    QString goods(const QString &column, const QString &code) const
    {
        return shop_.scalar(QStringLiteral("select [%1] from 商品信息 where 编码 = ?").arg(column), {code});
    }

    // Puts the list on the goods, as a click on its row does.
    static void pick(QDialog &form, const QString &code)
    {
        auto *grid = control<QTableView>(&form, QStringLiteral("grdSpxx"));
        auto *model = qobject_cast<db::RecordsetModel *>(grid->model());
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == code)
                return pickRow(&form, QStringLiteral("grdSpxx"), row);
        ADD_FAILURE() << "no goods " << code.toStdString();
    }

    static QString text(QDialog &form, const QString &box) { return control<QLineEdit>(&form, box)->text(); }

    // Shows the form as the operator's window and changes 010001.
    static void changeInActiveWindow(Spxx &form)
    {
        form.show();
        // Only the active window's boxes are told that they lose the focus.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        pick(form, QStringLiteral("010001"));
        click(&form, QStringLiteral("cmdSpxx(1)"));
    }

    // Changes 010001 to a cost of 12 and types 10 into 单价1, which keeps the focus.
    static void costAbovePrice(Spxx &form)
    {
        ASSERT_NO_FATAL_FAILURE(changeInActiveWindow(form));
        type(&form, QStringLiteral("txtCb"), QStringLiteral("12"));
        type(&form, QStringLiteral("txtDj1"), QStringLiteral("10"));
    }

    // Presses Enter in the box that has the focus.
    static void enter(QDialog &form)
    {
        QWidget *focused = form.focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Return);
    }
};

} // namespace

TEST_F(GoodsTest, AddProposesTheNextCodeByLengthAndRule)
{
    shop_.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,品种类别,供应商,库存编码,折合数量) "
                                 "values ('010099','测试','测试','01','0001','010099',1)"));
    const struct {
        const char *rule;
        short length;
        const char *onScreen; // nullptr: the boxes as the form opens, empty
        const char *proposed;
    } cases[] = {
        {"0", 6, "010006", "010007"},
        {"1", 6, "010099", "010100"},
        // The category shown with the goods on screen begins the code.
        {"1", 6, "020003", "020004"},
        {"0", 6, nullptr, "000001"},
        {"1", 6, nullptr, "010001"},
        {"0", 5, "010006", "10007"},
        {"1", 4, "030004", "0305"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposed);
        AppInfo.GoodsCodeRule = QString::fromLatin1(c.rule);
        AppInfo.GoodsCodeLength = c.length;
        Spxx form;
        form.show();
        if (c.onScreen)
            pick(form, QString::fromLatin1(c.onScreen));
        click(&form, QStringLiteral("cmdSpxx(0)"));
        EXPECT_EQ(text(form, QStringLiteral("txtBm")), QString::fromLatin1(c.proposed));
        EXPECT_EQ(text(form, QStringLiteral("txtJzbm")), QString::fromLatin1(c.proposed)) << "keeps its own stock";
        EXPECT_EQ(text(form, QStringLiteral("txtZj")), QString()) << "rebuilt from the name";
        EXPECT_EQ(form.focusWidget()->objectName(), QStringLiteral("cboPzlb"));
        if (c.onScreen) {
            // A copy of the goods on screen, barcode included.
            EXPECT_EQ(text(form, QStringLiteral("txtPm2")), goods("品名2", QString::fromLatin1(c.onScreen)));
            EXPECT_EQ(text(form, QStringLiteral("txtTm")), goods("条码", QString::fromLatin1(c.onScreen)));
        }
    }
}

TEST_F(GoodsTest, ChecksRunInTheirOrderAndASavedGoodsTakesItsCategoryFlags)
{
    const QString bm = "txtBm", pm = "txtPm", pm2 = "txtPm2", cb = "txtCb", sl = "txtSl", gys = "txtGysxx", jz = "txtJzbm";
    const QString d1 = "txtDj1", d2 = "txtDj2", d3 = "txtDj3", d4 = "txtDj4";
    // Every box of a goods that passes, to which each case adds what it spoils.
    const std::vector<std::pair<QString, QString>> good = {
        {bm, "060001"}, {pm, "打火机"}, {pm2, "防风打火机"}, {sl, "1"}, {cb, "1"}, {d1, "3"}, {d2, "3"},
        {d3, "2.5"},    {d4, "2.5"},   {gys, "0003"},       {jz, "060001"}};
    const auto spoiled = [&](std::vector<std::pair<QString, QString>> changes) {
        std::vector<std::pair<QString, QString>> typed = good;
        typed.insert(typed.end(), changes.begin(), changes.end());
        return typed;
    };
    const auto refused = [&](const char *what, std::vector<std::pair<QString, QString>> changes, const QString &message,
                             const QString &focused) {
        EditingCase c;
        c.what = QString::fromUtf8(what);
        c.typed = spoiled(std::move(changes));
        c.save = Save;
        c.message = message;
        c.icon = ui::Icon::Warning;
        c.focused = focused;
        c.rowsQuery = QStringLiteral("select count(*) from 商品信息 where 编码 = '060001'");
        c.rows = {{"0"}};
        return c;
    };
    EditingCase saved;
    saved.what = QStringLiteral("every box good; the supplier box takes a code and shows its name");
    saved.typed = good;
    saved.save = Save;
    saved.focused = QStringLiteral("grdSpxx");
    saved.rowsQuery = QStringLiteral("select 编码,品名,品名2,供应商,单价1,单价3,成本,品种类别,积分统计,库存统计,送货服务费率 "
                                     "from 商品信息 where 编码 = '060001'");
    saved.rows = {{"060001", "打火机", "防风打火机", "0003", "3", "2.5", "1", "04", "False", "True", "0"}};
    saved.logText = QStringLiteral("增加商品信息：[060001][防风打火机]");

    EditingForm form;
    form.make = [] { return std::make_unique<Spxx>(); };
    form.bringToRecord = [](QDialog &dialog, const EditingCase &) {
        click(&dialog, QStringLiteral("cmdSpxx(0)"));
        control<QComboBox>(&dialog, QStringLiteral("cboPzlb"))->setCurrentIndex(3); // 04 烟酒
    };
    runEditingCases(shop_, recorder_, form, {
        refused("short code", {{bm, "06001"}}, "请输入[6]位商品编码！", bm),
        refused("no name", {{pm, "  "}, {pm2, ""}}, "请输入商品名称！", pm),
        refused("no second name", {{pm2, " "}}, "请输入商品名称2！", pm2),
        refused("cost below zero", {{cb, "-1"}, {d1, "-1"}}, "商品零售成本不能小于零！", cb),
        refused("price 1 below zero before the order", {{d1, "-1"}, {d2, "5"}}, "商品零售单价1不能小于零！", d1),
        refused("price 2 above price 1", {{d1, "10"}, {d2, "11"}}, "商品零售单价2不能大于零售单价1！", d2),
        refused("price 3 above price 2", {{d1, "10"}, {d2, "10"}, {d3, "10.5"}}, "商品零售单价3不能大于零售单价2！", d3),
        refused("price 4 above price 3", {{d4, "2.6"}}, "商品零售单价4不能大于零售单价3！", d4),
        refused("no supplier", {{gys, ""}}, "请选择商品生产供应商！", gys),
        refused("折合数量 zero", {{sl, "0"}}, "折合数量输入错误！\r\n\r\n该折合数量信息为整件或整箱时最小单位的折合数量！", sl),
        refused("taken code", {{bm, "010001"}, {jz, "010001"}}, "商品编码重复！", bm),
        refused("stock code of no goods", {{jz, "099999"}}, "无此商品信息！\r\n\r\n请查询后重新确认！", jz),
        saved,
    });

    // Under the rule "category + serial" the code must begin with the category.
    AppInfo.GoodsCodeRule = QStringLiteral("1");
    EditingCase otherCategory = refused("code of another category", {{bm, "050009"}, {jz, "050009"}},
                                        "商品信息编码规则错误！\r\n\r\n编码规则：[类别+商品编码]", bm);
    otherCategory.rowsQuery = QStringLiteral("select count(*) from 商品信息 where 编码 = '050009'");
    runEditingCases(shop_, recorder_, form, {otherCategory});
}

TEST_F(GoodsTest, EnterThroughAStoredGoodsOverwritesNothingAndOnePriceTypedFillsTheRest)
{
    Spxx form;
    form.show();
    pick(form, QStringLiteral("010001"));
    click(&form, QStringLiteral("cmdSpxx(1)"));
    // 品名1, 助记, ... 单价4, supplier, stock code: Enter through every box, then Enter saves.
    for (int i = 0; i < 17 && form.focusWidget()->objectName() != Save; ++i)
        enter(form);
    ASSERT_EQ(form.focusWidget()->objectName(), Save);
    EXPECT_EQ(text(form, QStringLiteral("txtDj2")), QStringLiteral("2.45")) << "单价1 not copied over 单价2";
    EXPECT_EQ(text(form, QStringLiteral("txtPm2")), QStringLiteral("红烧牛肉方便面")) << "品名 not copied over 品名2";
    enter(form);
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(goods("单价2", "010001"), QStringLiteral("2.45"));
    EXPECT_EQ(goods("单价4", "010001"), QStringLiteral("2.25"));
    EXPECT_EQ(goods("品名2", "010001"), QStringLiteral("红烧牛肉方便面"));
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("修改商品信息：[010001][红烧牛肉方便面]"));

    // A price typed and confirmed three times fills all four; a name typed fills 品名2.
    click(&form, QStringLiteral("cmdSpxx(1)"));
    type(&form, QStringLiteral("txtPm"), QStringLiteral("方便面"));
    enter(form);
    EXPECT_EQ(text(form, QStringLiteral("txtPm2")), QStringLiteral("方便面"));
    type(&form, QStringLiteral("txtDj1"), QStringLiteral("3"));
    enter(form);
    enter(form);
    enter(form);
    for (const char *box : {"txtDj2", "txtDj3", "txtDj4"})
        EXPECT_EQ(text(form, QString::fromLatin1(box)), QStringLiteral("3")) << box;
}

// Leaving 单价1 below the cost warns in the shop's words and still lets the goods be saved; the form
// without cost has nothing to warn about.
TEST_F(GoodsTest, APriceBelowTheCostIsWarnedAboutOnLeavingItsBox)
{
    Spxx form;
    ASSERT_NO_FATAL_FAILURE(costAbovePrice(form));
    enter(form);
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].text, QStringLiteral("成本价小于单价！"));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("商品信息管理"));
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Information);

    click(&form, Save);
    EXPECT_EQ(recorder_.messages().size(), 1u) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(goods("成本", "010001"), QStringLiteral("12"));
    EXPECT_EQ(goods("单价1", "010001"), QStringLiteral("10"));

    recorder_.clear();
    Spxx2 withoutCost;
    ASSERT_NO_FATAL_FAILURE(changeInActiveWindow(withoutCost));
    type(&withoutCost, QStringLiteral("txtDj1"), QStringLiteral("9"));
    enter(withoutCost);
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
}

TEST_F(GoodsTest, TheSupplierStoredIsTheOneTheBoxShows)
{
    Spxx form;
    form.show();
    pick(form, QStringLiteral("010002"));
    click(&form, QStringLiteral("cmdSpxx(1)"));
    EXPECT_EQ(text(form, QStringLiteral("txtGysxx")), QStringLiteral("华联食品批发公司"));

    // Narrowed to the suppliers whose name holds "日化" and picked: its code is stored.
    click(&form, QStringLiteral("cmdCjxx(0)"));
    type(&form, QStringLiteral("txtQ_Ghdw"), QStringLiteral("日化"));
    click(&form, QStringLiteral("cmdGhcj(0)"));
    EXPECT_EQ(control<QTableView>(&form, QStringLiteral("grdGhdw"))->model()->rowCount(), 1);
    click(&form, QStringLiteral("cmdGhcj(2)"));
    EXPECT_EQ(text(form, QStringLiteral("txtGysxx")), QStringLiteral("洁美日化用品公司"));
    EXPECT_EQ(form.focusWidget()->objectName(), QStringLiteral("txtJzbm"));
    click(&form, Save);
    EXPECT_EQ(goods("供应商", "010002"), QStringLiteral("0003"));

    // A name typed by hand is stored by that supplier's code, wherever the supplier list stands.
    click(&form, QStringLiteral("cmdSpxx(1)"));
    type(&form, QStringLiteral("txtGysxx"), QStringLiteral("绿源果蔬配送中心"));
    click(&form, Save);
    EXPECT_EQ(goods("供应商", "010002"), QStringLiteral("0004"));

    // A name of no supplier is refused, and nothing changes.
    click(&form, QStringLiteral("cmdSpxx(1)"));
    type(&form, QStringLiteral("txtGysxx"), QStringLiteral("无名公司"));
    click(&form, Save);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("请选择商品生产供应商！"));
    EXPECT_EQ(goods("供应商", "010002"), QStringLiteral("0004"));

    // A wildcard typed into the search is a character: "%" finds no supplier.
    click(&form, QStringLiteral("cmdCjxx(0)"));
    type(&form, QStringLiteral("txtQ_Ghdw"), QStringLiteral("%"));
    click(&form, QStringLiteral("cmdGhcj(0)"));
    EXPECT_EQ(control<QTableView>(&form, QStringLiteral("grdGhdw"))->model()->rowCount(), 0);
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdGhcj(2)"))->isEnabled());
}

TEST_F(GoodsTest, TheLabelsOfTheDisabledEditPanelStayReadable)
{
    Spxx form;
    form.show();
    auto *panel = control<QWidget>(&form, QStringLiteral("fraSpxx"));
    ASSERT_FALSE(panel->isEnabled());
    const QList<QLabel *> labels = panel->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (QLabel *label : labels) {
        const QPalette &p = label->palette();
        const int text = p.color(QPalette::Disabled, label->foregroundRole()).lightness();
        const int ground = p.color(QPalette::Disabled, QPalette::Window).lightness();
        EXPECT_GE(std::abs(text - ground), 50) << label->text().toStdString();
    }
}

TEST_F(GoodsTest, VoidReadsTheStockOnHandNow)
{
    const std::size_t logBefore = shop_.logRows().size();
    Spxx form;
    form.show();
    const auto voidGoods = [&](const char *code) {
        pick(form, QString::fromLatin1(code));
        recorder_.answerMessage(ui::Button::Yes);
        click(&form, QStringLiteral("cmdSpxx(4)"));
    };
    // Stock in a warehouse, counted after the form opened.
    shop_.execute(QStringLiteral("update 库存信息 set 库存量 = 0 where 编码 = '010003'"));
    shop_.execute(QStringLiteral("update 库存信息 set 库存量 = 5 where 编码 = '010003' and 仓库 = '01'"));
    voidGoods("010003");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("此商品尚有库存，不能进行作废操作！！！"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("商品信息")), 21);

    // No stock left anywhere (the stock figures of 库存管理 still say otherwise): deleted, then logged.
    shop_.execute(QStringLiteral("update 库存信息 set 库存量 = 0 where 编码 = '010003'"));
    voidGoods("010003");
    EXPECT_EQ(goods("编码", "010003"), QString());
    ASSERT_EQ(shop_.logRows().size(), logBefore + 1);
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("作废商品信息：[010003][全麦切片面包]"));

    // Stock kept under a goods by another that names it as its stock code counts for it.
    shop_.execute(QStringLiteral("update 库存信息 set 库存量 = -2 where 编码 = '020001'"));
    shop_.execute(QStringLiteral("insert into 库存信息 (仓库,编码,品种类别,库存量) values ('02','020002','02',3)"));
    voidGoods("020001");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("此商品尚有库存，不能进行作废操作！！！"));
    EXPECT_EQ(goods("编码", "020001"), QStringLiteral("020001"));

    // No answers Yes: nothing happens.
    shop_.execute(QStringLiteral("update 库存信息 set 库存量 = 0"));
    pick(form, QStringLiteral("010004"));
    click(&form, QStringLiteral("cmdSpxx(4)"));
    EXPECT_EQ(goods("编码", "010004"), QStringLiteral("010004"));
    EXPECT_EQ(shop_.logRows().size(), logBefore + 1);
}

TEST_F(GoodsTest, MnemonicOfMixedNames)
{
    db::Database mis = shop_.mis();
    const struct {
        const char *name, *mnemonic;
    } cases[] = {
        {"苹果", "PG"}, {"苹果2", "PG"}, {"康师傅3+2饼干", "KSFBG"}, {"可乐(330ml)", "KL"},
        {"abc", ""},    {"", ""},        {"ＸＹ矿泉水", "KQS"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildMnemonic(mis, QString::fromUtf8(c.name)), QString::fromLatin1(c.mnemonic)) << c.name;

    // The mnemonic box fills from 品名1 when it is reached empty, and holds at most six capitals.
    Spxx form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << "the box gets its focus as the operator's window";
    click(&form, QStringLiteral("cmdSpxx(0)"));
    type(&form, QStringLiteral("txtPm"), QStringLiteral("康师傅红烧牛肉面"));
    enter(form);
    EXPECT_EQ(form.focusWidget()->objectName(), QStringLiteral("txtZj"));
    EXPECT_EQ(text(form, QStringLiteral("txtZj")), QStringLiteral("KSFHSN"));
    type(&form, QStringLiteral("txtZj"), QStringLiteral("ab1-cdefgh"));
    EXPECT_EQ(text(form, QStringLiteral("txtZj")), QStringLiteral("ABCDEF"));
}

TEST_F(GoodsTest, AScanFromTheReaderFindsTheGoodsOrFillsTheBarcodeWithoutItsLineEnd)
{
    PtyPair reader;
    reader.bindCom(1);
    BarcodeDevice = {QStringLiteral("COM1"), QStringLiteral("9600,n,8,1"), QStringLiteral("0"), false};
    const QString barcode = goods("条码", "030002");
    ASSERT_EQ(barcode.size(), 13);
    Spxx2 form;
    form.show();
    ASSERT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    auto *model = form.findChild<db::RecordsetModel *>(QStringLiteral("datSpxx"));

    // While browsing, in three pieces: one scan once the line end arrives.
    auto *serialReader = form.findChild<serial::BarcodeReader *>();
    ASSERT_TRUE(serialReader);
    reader.send(barcode.left(5).toLatin1());
    reader.send(barcode.mid(5).toLatin1());
    ASSERT_TRUE(QTest::qWaitFor([&] { return serialReader->pending() == barcode; })) << "the reader took the code's characters";
    EXPECT_NE(model->recordset()->value(QStringLiteral("编码")).toString(), QStringLiteral("030002"));
    reader.send("\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->recordset()->value(QStringLiteral("编码")).toString() == "030002"; }));

    // While adding: the code goes into the barcode box, the focus on to 品名1.
    click(&form, QStringLiteral("cmdSpxx(0)"));
    reader.send("6901234599990\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(form, QStringLiteral("txtTm")) == "6901234599990"; }));
    EXPECT_EQ(form.focusWidget()->objectName(), QStringLiteral("txtPm"));
    EXPECT_EQ(control<QLabel>(&form, QStringLiteral("lblTm"))->text(), QStringLiteral("13"));

    // A code of no goods, scanned while browsing.
    click(&form, QStringLiteral("cmdSpxx(3)"));
    reader.send("1234567890123\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder_.messages().empty(); }));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无此商品信息！"));
}

// A new goods keeps its own stock: the stock-code box follows the code typed over the proposal
// until the operator types into it.
TEST_F(GoodsTest, TheStockCodeFollowsTheCodeUntilItIsTypedInto)
{
    Spxx form;
    form.show();
    pick(form, QStringLiteral("020001"));
    click(&form, QStringLiteral("cmdSpxx(0)"));
    ASSERT_EQ(text(form, QStringLiteral("txtJzbm")), QStringLiteral("020002"));
    type(&form, QStringLiteral("txtBm"), QStringLiteral("020099"));
    EXPECT_EQ(text(form, QStringLiteral("txtJzbm")), QStringLiteral("020099"));
    click(&form, Save);
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(goods("库存编码", "020099"), QStringLiteral("020099")) << "its own stock, not the proposal's goods";

    // A packaged goods: the stock code typed stays whatever the code becomes.
    click(&form, QStringLiteral("cmdSpxx(0)"));
    type(&form, QStringLiteral("txtJzbm"), QStringLiteral("020001"));
    type(&form, QStringLiteral("txtBm"), QStringLiteral("020120"));
    EXPECT_EQ(text(form, QStringLiteral("txtJzbm")), QStringLiteral("020001"));
    click(&form, Save);
    EXPECT_EQ(goods("库存编码", "020120"), QStringLiteral("020001"));

    // Changing a goods leaves its stock code as stored.
    pick(form, QStringLiteral("020120"));
    click(&form, QStringLiteral("cmdSpxx(1)"));
    type(&form, QStringLiteral("txtBm"), QStringLiteral("020121"));
    EXPECT_EQ(text(form, QStringLiteral("txtJzbm")), QStringLiteral("020001"));
}

// Both goods forms title their boxes 【商品信息管理】; a category of a one-character code is stored
// as that code, and a new goods in it takes the category's flags and rate.
TEST_F(GoodsTest, BothFormsTitleTheirBoxesAlikeAndAOneCharacterCategoryKeepsItsCode)
{
    shop_.execute(QStringLiteral("insert into 品种类别 (编码,类别名称,积分统计,库存统计,送货服务费率) "
                                 "values ('7','散装',false,false,3.5)"));
    for (bool withCost : {true, false}) {
        SCOPED_TRACE(withCost ? "Spxx" : "Spxx2");
        recorder_.clear();
        std::unique_ptr<Spxx> form = withCost ? std::make_unique<Spxx>() : std::make_unique<Spxx2>();
        form->show();
        pick(*form, QStringLiteral("010002")); // a new goods starts as a copy of the one on screen
        click(form.get(), QStringLiteral("cmdSpxx(0)"));
        auto *category = control<QComboBox>(form.get(), QStringLiteral("cboPzlb"));
        const int bulk = category->findText(QStringLiteral("7 散装"));
        ASSERT_GE(bulk, 0);
        category->setCurrentIndex(bulk);
        type(form.get(), QStringLiteral("txtBm"), QStringLiteral("07001"));
        click(form.get(), Save);
        ASSERT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("请输入[6]位商品编码！")});
        EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【商品信息管理】")) << "a check";

        const QString code = withCost ? QStringLiteral("070001") : QStringLiteral("070002");
        type(form.get(), QStringLiteral("txtBm"), code);
        click(form.get(), Save);
        ASSERT_EQ(recorder_.messages().size(), 1u) << recorder_.lastMessage().toStdString();
        EXPECT_EQ(shop_.rows(QStringLiteral("select 品种类别,积分统计,库存统计,送货服务费率 from 商品信息 where 编码 = '%1'").arg(code)),
                  (QList<QStringList>{{"7", "False", "False", "3.5"}}));
        pick(*form, QStringLiteral("010001"));
        pick(*form, code);
        EXPECT_EQ(category->currentText(), QStringLiteral("7 散装")) << "the goods shows its category";

        click(form.get(), QStringLiteral("cmdSpxx(4)"));
        ASSERT_EQ(recorder_.messages().size(), 2u);
        EXPECT_EQ(recorder_.messages()[1].text, QStringLiteral("确认要作废当前商品信息吗?"));
        EXPECT_EQ(recorder_.messages()[1].title, QStringLiteral("【商品信息管理】")) << "the void question";
    }
}

// The warning on leaving 单价1 waits for the click that left it: the click still does its work.
TEST_F(GoodsTest, ThePriceWarningLetsTheClickThatLeftTheBoxThrough)
{
    Spxx form;
    ASSERT_NO_FATAL_FAILURE(costAbovePrice(form));
    ASSERT_EQ(form.focusWidget()->objectName(), QStringLiteral("txtDj1"));

    auto *save = control<QWidget>(&form, Save);
    QTest::mousePress(save, Qt::LeftButton);
    EXPECT_TRUE(recorder_.messages().empty()) << "no box while the button is held: it would take the release";
    QTest::mouseRelease(save, Qt::LeftButton);
    EXPECT_EQ(goods("成本", "010001"), QStringLiteral("12")) << "the click saved";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder_.messages().empty(); }));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("成本价小于单价！")});
}

// Buttons keep their own places: one shown or hidden as the mode changes moves no other.
TEST_F(GoodsTest, AButtonShownOrHiddenMovesNoOther)
{
    Spxx form;
    form.show();
    const auto at = [&](const char *name) { return control<QWidget>(&form, QString::fromLatin1(name))->mapTo(&form, QPoint()); };
    const QPoint add = at("cmdSpxx(0)"), remove = at("cmdSpxx(4)"), exit = at("cmdEXit");
    click(&form, QStringLiteral("cmdSpxx(0)"));
    ASSERT_TRUE(control<QWidget>(&form, Save)->isVisible());
    QCoreApplication::processEvents(); // the layout places what was shown
    EXPECT_EQ(at("cmdSpxx(3)").x() < remove.x(), true) << "取消 in its own place, left of 作废's";
    EXPECT_EQ(at("cmdEXit"), exit);
    click(&form, QStringLiteral("cmdSpxx(3)"));
    QCoreApplication::processEvents();
    EXPECT_EQ(at("cmdSpxx(0)"), add);
    EXPECT_EQ(at("cmdSpxx(4)"), remove);
}

// 供应商管理 shows when the menu the form is opened from offers the supplier form to the operator,
// and opens it; a form made alone, handed no menu, offers it to no one.
TEST_F(GoodsTest, TheSupplierFormButtonFollowsTheMenuItIsOpenedFrom)
{
    MDIFrm frame(lumoraForms());
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        CurrentOperator.Rights = rights::allMenuRights();
        if (!offered)
            CurrentOperator.Rights.remove(QStringLiteral("供应商管理"));
        bool opened = false;
        recorder_.onModal([&](QDialog *form) {
            opened = true;
            EXPECT_EQ(form->objectName(), QStringLiteral("Spxx"));
            EXPECT_EQ(control<QWidget>(form, QStringLiteral("cmdCjxx(1)"))->isVisible(), offered);
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(frame.runItem(QStringLiteral("mnu商品信息管理1")));
        EXPECT_TRUE(opened);
    }
    Spxx alone;
    alone.show();
    EXPECT_FALSE(control<QWidget>(&alone, QStringLiteral("cmdCjxx(1)"))->isVisible());

    CurrentOperator.Rights = rights::allMenuRights();
    recorder_.clear();
    Spxx form(&frame);
    form.setFormContext(frame.formContext());
    form.show();
    pick(form, QStringLiteral("010002"));
    click(&form, QStringLiteral("cmdSpxx(1)"));
    click(&form, QStringLiteral("cmdCjxx(1)"));
    ASSERT_EQ(recorder_.modals().size(), 1u);
    EXPECT_EQ(recorder_.modals()[0].objectName, QStringLiteral("Gysxx"));
}

// The grid's columns show captions and values whole when the window is wide enough, and share a
// narrower window without cutting a caption.
TEST_F(GoodsTest, GridColumnsFitTheirCaptionsAndValues)
{
    Spxx form;
    form.show();
    auto *grid = control<QTableView>(&form, QStringLiteral("grdSpxx"));
    const int columns = grid->model()->columnCount();
    form.resize(2400, form.height());
    QCoreApplication::processEvents();
    for (int c = 0; c < columns - 1; ++c) {
        SCOPED_TRACE(grid->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(c)) << "its values";
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c));
    }
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "no scrolling while everything fits";

    form.resize(1000, form.height());
    QCoreApplication::processEvents();
    int captions = 0;
    for (int c = 0; c < columns; ++c) {
        captions += grid->horizontalHeader()->sectionSizeHint(c);
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
    }
    ASSERT_LE(captions, grid->viewport()->width()) << "the narrower window still holds every caption";
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "the columns share the width";
}

// A resized grid lays out the widths it measured; a value changed in place since is measured at the
// next fit.
TEST(GridColumns, AValueChangedInPlaceIsMeasuredAtTheNextFit)
{
    QStandardItemModel model(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("值%1").arg(r)));
    QTableView grid;
    grid.setModel(&model);
    forms::fitColumns(&grid);
    grid.resize(1600, 300);
    grid.show();
    QCoreApplication::processEvents();
    const int narrow = grid.columnWidth(0);

    model.item(1, 0)->setText(QString(40, QChar(0x5BBD)));
    grid.resize(1620, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(grid.columnWidth(0), narrow);
    EXPECT_GE(grid.columnWidth(0), static_cast<QAbstractItemView *>(&grid)->sizeHintForColumn(0));
}
