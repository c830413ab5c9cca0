// The goods of the promotion windows as the clerk enters them: the rows each form stores, the
// quantities and prices it keeps to, the boxes it shows when a window or a goods is missing, and
// the gifts a bought goods keeps.
#include "tests/management/cards/PromotionShop.h"

#include "management/forms/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

class PromotionGoodsTest : public PromotionTest {
protected:
    void SetUp() override
    {
        PromotionTest::SetUp();
        addWindows({
            {"1", "14:00", "16:00", "2003-05-20", "2003-05-31", "特价"},
            {"01", "08:00", "10:00", "2003-05-20", "2003-05-31", "特价"},
            {"2", "09:00", "21:00", "2003-05-20", "2003-06-30", "赠品"},
            {"3", "09:00", "21:00", "2003-05-20", "2003-06-30", "帐单", 200},
        });
    }

    // Types the code, leaves the box as the clerk does with Enter, types the value and clicks 增加.
    void enter(QDialog &form, const QString &codeBox, const QString &code, const QString &valueBox, const QString &value,
               const QString &button)
    {
        type(&form, codeBox, code);
        pressEnter(form);
        if (!value.isNull())
            type(&form, valueBox, value);
        click(&form, button);
    }

    bool shown(QDialog &form, const QString &name) { return control<QWidget>(&form, name)->isVisible(); }
    QString text(QDialog &form, const QString &box) { return control<QLineEdit>(&form, box)->text(); }
};

} // namespace

TEST_F(PromotionGoodsTest, EachFormStoresItsRowsWithTheGoodsFieldsItCopies)
{
    const struct {
        const char *form, *window, *windowGrid, *codeBox, *valueBox, *button, *code, *value;
        const char *query;
        QStringList row;
    } cases[] = {
        {"Hoursales", "1", "grdCxhour", "txtTjbm", "txtTjtj", "cmdTj(0)", "010002", "6.5",
         "select 促销时间,编码,品名,原价,特价 from 特价促销商品信息",
         {"1", "010002", "饼干", "7.8", "6.5"}},
        {"Zpcx", "2", "grdCxhour", "txtZpcxbm", "txtZpcxsl", "cmdZpcx(0)", "020003", "3",
         "select 促销时间,编码,品名,购买数量 from 赠品促销商品信息",
         {"2", "020003", "可乐", "3"}},
        {"Zpcx", "2", "grdCxhour", "txtZpbm", "txtZpsl", "cmdZp(0)", "020001", "1",
         "select 促销时间,购买商品,编码,品名,规格,单位,成本,单价1,单价2,单价3,单价4,品种类别,供应商,赠送数量 "
         "from 赠品促销赠品信息",
         {"2", "020003", "020001", "矿泉水", "550ml", "瓶", "0.6", "1.5", "1.47", "1.42", "1.35", "02", "0002", "1"}},
        {"Billsales", "3", "grdCxBill", "txtZpbm", "txtZpsl", "cmdZp(0)", "040002", "2",
         "select 促销时间,编码,品名,规格,单位,成本,单价1,单价2,单价3,单价4,品种类别,供应商,赠送数量 from 帐单促销赠品信息",
         {"3", "040002", "白酒", "500ml", "瓶", "45", "68", "66.64", "64.6", "61.2", "04", "0003", "2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.button);
        std::unique_ptr<QDialog> form = open(QString::fromUtf8(c.form));
        pickFirst(*form, QString::fromUtf8(c.windowGrid), QString::fromUtf8(c.window));
        type(form.get(), QString::fromUtf8(c.codeBox), QString::fromUtf8(c.code));
        pressEnter(*form);
        EXPECT_EQ(focused(*form), QString::fromUtf8(c.valueBox)) << "Enter in the code box goes to the value";
        type(form.get(), QString::fromUtf8(c.valueBox), QString::fromUtf8(c.value));
        pressEnter(*form);
        EXPECT_EQ(focused(*form), QString::fromUtf8(c.button)) << "Enter in the value box goes to 增加";
        pressEnter(*form);
        EXPECT_EQ(rows(QString::fromUtf8(c.query)), QList<QStringList>{c.row});
        EXPECT_EQ(text(*form, QString::fromUtf8(c.codeBox)), QString()) << "the boxes empty for the next goods";
        EXPECT_EQ(focused(*form), QString::fromUtf8(c.codeBox));
    }
    // Only the gift form's word that its window has no bought goods yet, the first time.
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("未设置购买商品，请先设置购买商品，再设置赠送商品！")});
    EXPECT_TRUE(shop_.logRows().empty()) << "nothing is logged";
}

TEST_F(PromotionGoodsTest, EachFormStaysOnASmallScreenWithItsExitButton)
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(area.width(), 1000) << "a screen narrower than the form's own size";
    for (const char *name : {"Hoursales", "Zpcx", "Billsales"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> form = open(QString::fromUtf8(name));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(area.contains(form->frameGeometry())) << "placed within the screen with its frame";
        auto *exit = form->findChild<QPushButton *>(QStringLiteral("cmdExit"));
        ASSERT_NE(exit, nullptr);
        EXPECT_TRUE(area.contains(QRect(exit->mapToGlobal(QPoint(0, 0)), exit->size()))) << "退出 can be clicked";
    }
}

TEST_F(PromotionGoodsTest, ACodeWithoutGoodsIsToldInTheWordsOfItsList)
{
    addBoughtGoods("2", "020003", 3);
    const struct {
        const char *form, *codeBox, *message, *title;
    } cases[] = {
        {"Hoursales", "txtTjbm", "无此商品编码，该商品不能进行特价销售！", "小时促销管理"},
        {"Zpcx", "txtZpcxbm", "无此商品编码，该商品不能进行赠品销售！", "小时促销管理"},
        {"Zpcx", "txtZpbm", "无此商品编码，该商品不能做为赠品！", "小时促销管理"},
        {"Billsales", "txtZpbm", "无此商品编码，该商品不能做为赠品！", "促销管理"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.codeBox);
        std::unique_ptr<QDialog> form = open(QString::fromUtf8(c.form));
        recorder_.clear();
        type(form.get(), QString::fromUtf8(c.codeBox), QStringLiteral("01000"));
        pressEnter(*form);
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages().back().title, QString::fromUtf8(c.title));
        EXPECT_EQ(focused(*form), QString::fromUtf8(c.codeBox)) << "the focus goes back to the code";
    }
}

TEST_F(PromotionGoodsTest, TheRowIsStoredForTheGoodsOfTheCodeInTheBoxNow)
{
    std::unique_ptr<QDialog> form = open(QStringLiteral("Hoursales"));
    // The look-up fills the name and the list price.
    type(form.get(), QStringLiteral("txtTjbm"), QStringLiteral("010006"));
    pressEnter(*form);
    EXPECT_EQ(text(*form, QStringLiteral("txtTjpm")), QStringLiteral("花生油"));
    EXPECT_EQ(text(*form, QStringLiteral("txtTjyj")), QStringLiteral("79.90"));

    // A code without goods, left for 增加: one box, the focus back in the code box, nothing stored.
    type(form.get(), QStringLiteral("txtTjbm"), QStringLiteral("999999"));
    type(form.get(), QStringLiteral("txtTjtj"), QStringLiteral("1"));
    recorder_.clear();
    type(form.get(), QStringLiteral("txtTjbm"), QStringLiteral("999999"));
    click(form.get(), QStringLiteral("cmdTj(0)"));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无此商品编码，该商品不能进行特价销售！"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("小时促销管理"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);
    EXPECT_EQ(focused(*form), QStringLiteral("txtTjbm"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("特价促销商品信息")), 0);

    // A click that leaves the code box where it is (as a shortcut key would): the add's own look-up
    // tells it.
    recorder_.clear();
    control<QPushButton>(form.get(), QStringLiteral("cmdTj(0)"))->click();
    EXPECT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(shop_.rowCount(QStringLiteral("特价促销商品信息")), 0);

    // Typed after the failed look-up, with blanks around it: stored under the goods' own code with
    // that goods' name and price, not the name shown before.
    type(form.get(), QStringLiteral("txtTjbm"), QStringLiteral(" 010001 "));
    type(form.get(), QStringLiteral("txtTjtj"), QStringLiteral("2"));
    click(form.get(), QStringLiteral("cmdTj(0)"));
    EXPECT_EQ(rows(QStringLiteral("select 编码,品名,原价,特价 from 特价促销商品信息")),
              (QList<QStringList>{{"010001", "方便面", "2.5", "2"}}));

    // A code changed in the box and 增加 pressed from the keyboard, the name box still showing
    // the goods looked up before.
    type(form.get(), QStringLiteral("txtTjbm"), QStringLiteral("010004"));
    pressEnter(*form);
    type(form.get(), QStringLiteral("txtTjtj"), QStringLiteral("5"));
    control<QLineEdit>(form.get(), QStringLiteral("txtTjbm"))->setText(QStringLiteral("010005"));
    control<QPushButton>(form.get(), QStringLiteral("cmdTj(0)"))->click();
    EXPECT_EQ(rows(QStringLiteral("select 编码,品名,原价 from 特价促销商品信息 where 特价 = 5")),
              (QList<QStringList>{{"010005", "大米", "29.9"}}));
}

TEST_F(PromotionGoodsTest, PricesAndQuantitiesKeepToTheirRules)
{
    {
        // A special price that is empty, no number or below 0 is refused: the goods would sell for
        // nothing or less. 0 typed on purpose is a price.
        std::unique_ptr<QDialog> form = open(QStringLiteral("Hoursales"));
        for (const char *price : {"", "abc", "-1", "6.5元"}) {
            SCOPED_TRACE(price);
            recorder_.clear();
            enter(*form, "txtTjbm", "010002", "txtTjtj", QString::fromUtf8(price), "cmdTj(0)");
            EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("特价输入错误！\r\n\r\n请输入商品的特价。"));
            EXPECT_EQ(focused(*form), QStringLiteral("txtTjtj"));
        }
        EXPECT_EQ(shop_.rowCount(QStringLiteral("特价促销商品信息")), 0);
        enter(*form, "txtTjbm", "010002", "txtTjtj", "0", "cmdTj(0)");
        EXPECT_EQ(shop_.scalar(QStringLiteral("select 特价 from 特价促销商品信息")), QStringLiteral("0"));
    }
    // Quantities are whole numbers from 0 to 100: more becomes 100 when the box is left.
    std::unique_ptr<QDialog> form = open(QStringLiteral("Billsales"));
    const struct {
        const char *typed, *shownAfterLeaving, *stored;
    } quantities[] = {{"101", "100", "100"}, {"2.7", "2.7", "2"}, {"", "", "0"}, {"1e3", "100", "100"}, {"99.9", "99.9", "99"}};
    for (const auto &q : quantities) {
        SCOPED_TRACE(q.typed);
        type(form.get(), QStringLiteral("txtZpbm"), QStringLiteral("020004"));
        type(form.get(), QStringLiteral("txtZpsl"), QString::fromUtf8(q.typed));
        pressEnter(*form);
        EXPECT_EQ(text(*form, QStringLiteral("txtZpsl")), QString::fromUtf8(q.shownAfterLeaving));
        pressEnter(*form);
        EXPECT_EQ(rows(QStringLiteral("select 赠送数量 from 帐单促销赠品信息")).back(), QStringList{q.stored});
    }
    recorder_.clear();
    enter(*form, "txtZpbm", "020004", "txtZpsl", "-1", "cmdZp(0)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("数量输入错误！\r\n\r\n数量不能小于零。"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("帐单促销赠品信息")), 5);
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid3"), 0).size(), 5) << "the same goods may come again";
    EXPECT_EQ(forms::formatValue(2.0, forms::ColumnFormat::Whole), QStringLiteral("2"));
    EXPECT_EQ(forms::formatValue(7.8, forms::ColumnFormat::Fixed2), QStringLiteral("7.80"));
}

TEST_F(PromotionGoodsTest, EachWindowShowsItsOwnRowsAndVoidsThemAtOnce)
{
    addSpecialGoods("1", "010001", 2.0);
    addSpecialGoods("1", "010002", 6.0);
    addSpecialGoods("1", "010003", 7.0);
    std::unique_ptr<QDialog> form = open(QStringLiteral("Hoursales"));
    EXPECT_EQ(column(*form, QStringLiteral("grdCxhour"), 0), QStringList({"01", "1"})) << "the special-price windows only";
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid1"), 0), QStringList()) << "01 comes first and has none";
    pickFirst(*form, QStringLiteral("grdCxhour"), QStringLiteral("1"));
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid1"), 0), QStringList({"010001", "010002", "010003"}));

    // 作废 asks nothing: the next row becomes current, past the end the last.
    pickRow(form.get(), QStringLiteral("DBGrid1"), 1);
    click(form.get(), QStringLiteral("cmdTj(1)"));
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid1"), 0), QStringList({"010001", "010003"}));
    EXPECT_EQ(form->findChild<QTableView *>(QStringLiteral("DBGrid1"))->currentIndex().row(), 1);
    click(form.get(), QStringLiteral("cmdTj(1)"));
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid1"), 0), QStringList({"010001"}));
    EXPECT_EQ(form->findChild<QTableView *>(QStringLiteral("DBGrid1"))->currentIndex().row(), 0);
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();

    // Rows entered in window 01 belong to 01, not to 1.
    pickFirst(*form, QStringLiteral("grdCxhour"), QStringLiteral("01"));
    enter(*form, "txtTjbm", "020001", "txtTjtj", "1", "cmdTj(0)");
    EXPECT_EQ(rows(QStringLiteral("select 促销时间,编码 from 特价促销商品信息 order by 促销时间")),
              (QList<QStringList>{{"01", "020001"}, {"1", "010001"}}));
}

TEST_F(PromotionGoodsTest, ABoughtGoodsKeepsItsGiftsAndTheGiftButtonsFollowIt)
{
    std::unique_ptr<QDialog> form = open(QStringLiteral("Zpcx"));
    // The window has no bought goods yet: a box says so, and gifts cannot be entered.
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("未设置购买商品，请先设置购买商品，再设置赠送商品！"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("赠品促销"));
    const auto buttons = [&] {
        QString s;
        for (const char *b : {"cmdZpcx(0)", "cmdZpcx(1)", "cmdZp(0)", "cmdZp(1)"})
            s += shown(*form, QString::fromUtf8(b)) ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    EXPECT_EQ(buttons(), QStringLiteral("1100"));
    EXPECT_EQ(control<QPushButton>(form.get(), QStringLiteral("cmdExit"))->text(), QStringLiteral("退 出(&X)"));

    enter(*form, "txtZpcxbm", "020003", "txtZpcxsl", "6", "cmdZpcx(0)");
    EXPECT_EQ(buttons(), QStringLiteral("1111"));
    enter(*form, "txtZpcxbm", "010004", "txtZpcxsl", "2", "cmdZpcx(0)");
    enter(*form, "txtZpbm", "020001", "txtZpsl", "1", "cmdZp(0)");
    EXPECT_EQ(rows(QStringLiteral("select 购买商品,编码 from 赠品促销赠品信息")), (QList<QStringList>{{"010004", "020001"}}));
    pickFirst(*form, QStringLiteral("DBGrid2"), QStringLiteral("020003"));
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid3"), 0), QStringList()) << "each bought goods shows its own gifts";
    pickFirst(*form, QStringLiteral("DBGrid2"), QStringLiteral("010004"));
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid3"), 0), QStringList({"020001"}));

    // A bought goods with gifts stays, whoever added them, until its gifts are voided.
    recorder_.clear();
    click(form.get(), QStringLiteral("cmdZpcx(1)"));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("该促销商品存在赠品信息，不能作废！"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::None);
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("Lumora管理系统"));
    click(form.get(), QStringLiteral("cmdZp(1)"));
    addGift("2", "020003", "020004", 1);
    pickFirst(*form, QStringLiteral("DBGrid2"), QStringLiteral("020003"));
    recorder_.clear();
    click(form.get(), QStringLiteral("cmdZpcx(1)"));
    EXPECT_EQ(recorder_.messages().size(), 1u);
    pickFirst(*form, QStringLiteral("DBGrid2"), QStringLiteral("010004"));
    click(form.get(), QStringLiteral("cmdZpcx(1)"));
    EXPECT_EQ(rows(QStringLiteral("select 编码 from 赠品促销商品信息")), (QList<QStringList>{{"020003"}}));

    // With no bought goods left, the gift buttons go.
    shop_.execute(QStringLiteral("delete from 赠品促销赠品信息"));
    click(form.get(), QStringLiteral("cmdZpcx(1)"));
    EXPECT_EQ(buttons(), QStringLiteral("1100"));
    EXPECT_EQ(column(*form, QStringLiteral("DBGrid3"), 0), QStringList());
}

TEST_F(PromotionGoodsTest, AFormWhoseKindHasNoWindowSaysSoAndOffersNoButtons)
{
    shop_.execute(QStringLiteral("delete from 促销时间表"));
    const struct {
        const char *form, *message, *title, *codeBox;
        std::vector<const char *> buttons;
    } cases[] = {
        {"Hoursales", "未设置[特价]促销时间，请先设置[特价]促销时间，再设置[特价]促销商品！", "特价促销", "txtTjbm",
         {"cmdTj(0)", "cmdTj(1)"}},
        {"Zpcx", "未设置[赠品]促销时间，请先设置[赠品]促销时间，再设置[赠品]促销商品！", "赠品促销", "txtZpcxbm",
         {"cmdZpcx(0)", "cmdZpcx(1)", "cmdZp(0)", "cmdZp(1)"}},
        {"Billsales", "请先设置促销帐单信息，然后设置赠品信息！", "帐单促销", "txtZpbm", {"cmdZp(0)", "cmdZp(1)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        recorder_.clear();
        std::unique_ptr<QDialog> form = open(QString::fromUtf8(c.form));
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages().back().title, QString::fromUtf8(c.title));
        EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);
        for (const char *b : c.buttons)
            EXPECT_FALSE(shown(*form, QString::fromUtf8(b))) << b;
        EXPECT_TRUE(shown(*form, QStringLiteral("cmdExit")));
        // No goods list to look codes up in: leaving a code box tells nothing.
        type(form.get(), QString::fromUtf8(c.codeBox), QStringLiteral("999999"));
        pressEnter(*form);
        EXPECT_EQ(recorder_.messages().size(), 1u) << recorder_.lastMessage().toStdString();
    }
}

// Every code box shows a whole goods code on the small screen: "020003", not ")20003".
TEST_F(PromotionGoodsTest, EachCodeBoxShowsAWholeCode)
{
    const struct {
        const char *form, *box;
    } cases[] = {{"Hoursales", "txtTjbm"}, {"Zpcx", "txtZpcxbm"}, {"Zpcx", "txtZpbm"}, {"Billsales", "txtZpbm"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.box);
        std::unique_ptr<QDialog> form = open(QString::fromUtf8(c.form));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        auto *box = control<QLineEdit>(form.get(), QString::fromLatin1(c.box));
        box->setText(QStringLiteral("020003"));
        // The caret at the start and at the end lie a whole text apart when nothing is scrolled away
        // (a box scrolls its text as it paints).
        const auto caretAt = [box](int position) {
            box->setCursorPosition(position);
            box->repaint();
            return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        const int end = caretAt(6);
        const int start = caretAt(0);
        EXPECT_GE(end - start, box->fontMetrics().horizontalAdvance(QStringLiteral("020003")));
    }
}
