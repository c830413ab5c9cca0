// Points gifts: the gift list's checks and log lines, the gifts a card's balance reaches, and the
// redemption through the window; a card's point records on request.
#include "tests/management/cards/CardShop.h"
#include "tests/support/EditingForms.h"

#include "management/Forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace testing_support;

namespace {

// Runs the gift list and redemption forms on a card shop whose gifts are 01 保温杯 at 500 and 02 电饭煲
// at 2000.
class GiftsTest : public CardTest {
protected:
    // Every refusal is a warning and must leave both seeded gifts unchanged.
    static EditingCase refused(const QString &what, std::vector<std::pair<QString, QString>> typed, const QString &message,
                               const QString &focus)
    {
        EditingCase c;
        c.what = what;
        c.typed = std::move(typed);
        c.save = QStringLiteral("cmdZp(2)");
        c.message = message;
        c.icon = ui::Icon::Warning;
        c.focused = focus;
        c.rowsQuery = QStringLiteral("select 编码,赠品名称,累计购物 from 一卡通积分赠品信息 order by 编码");
        c.rows = {{"01", "保温杯", "500"}, {"02", "电饭煲", "2000"}};
        return c;
    }

    static std::vector<std::pair<QString, QString>> gift(const QString &code, const QString &name, const QString &points,
                                                         const QString &price)
    {
        return {{"txtZpjb", code}, {"txtZp", name}, {"txtLjje", points}, {"txtZpdj", price}};
    }
};

TEST_F(GiftsTest, GiftChecksComeInOrderAndACodeTakenIsTheDuplicateKeyError)
{
    // A taken code reaches the database and comes back as duplicate-key error 3022 under 未知错误！,
    // whether it is added or edited.
    const QString taken = "未知错误！\r\n\r\n错误信息[3022][]";
    EditingCase added;
    added.what = "增加 03";
    // The apostrophe in the name must be stored as typed.
    added.typed = gift("03", "O'Neil水杯", "300", "10");
    added.typed.push_back({"txtBz", "新到"});
    added.save = "cmdZp(2)";
    added.focused = "grdZp";
    added.rowsQuery = "select 编码,赠品名称,累计购物,赠品单价,备注 from 一卡通积分赠品信息 where 编码 = '03'";
    added.rows = {{"03", "O'Neil水杯", "300", "10", "新到"}};
    added.logText = "增加赠品信息：[03][O'Neil水杯]";

    // Saving 01 under its own code is not a duplicate, and the log names the gift by its unchanged
    // name.
    EditingCase ownCode;
    ownCode.what = "修改 01 under its own code";
    ownCode.typed = {{"txtLjje", "450"}};
    ownCode.save = "cmdZp(2)";
    ownCode.rowsQuery = "select 编码,累计购物 from 一卡通积分赠品信息 order by 编码";
    ownCode.rows = {{"01", "450"}, {"02", "2000"}};
    ownCode.logText = "修改赠品信息：[01][保温杯]";

    EditingForm form;
    form.make = [] { return std::unique_ptr<QDialog>(forms::findForm(lumoraForms(), "Yktjfzpgl")->create(nullptr)); };
    form.bringToRecord = [](QDialog &dialog, const EditingCase &c) {
        if (c.what.startsWith("修改 ")) {
            pickFirst(dialog, "grdZp", "01");
            click(&dialog, "cmdZp(1)");
        } else {
            click(&dialog, "cmdZp(0)");
        }
    };
    // After each case 01 is reset to 500, so the 450 set by ownCode cannot spoil the rows that
    // later refusals expect.
    form.resetBetweenCases = [this] { shop_.execute("update 一卡通积分赠品信息 set 累计购物 = 500 where 编码 = '01'"); };
    // Points equal to the price are refused (25 against 25): the points must exceed the price.
    runEditingCases(shop_, recorder_, form,
                    {
                        refused("no code", gift("", "雨伞", "300", "10"), "请输入赠品编码！", "txtZpjb"),
                        refused("a name of blanks", gift("03", "  ", "300", "10"), "请输入赠品名称！", "txtZp"),
                        refused("no points", gift("03", "雨伞", "0", "10"), "累计购物输入错误！", "txtLjje"),
                        refused("no price", gift("03", "雨伞", "300", ""), "赠品单价输入错误！", "txtZpdj"),
                        refused("points equal to the price", gift("03", "雨伞", "25", "25"), "累计购物不能小于等于赠品单价！",
                                "txtLjje"),
                        refused("增加 a code taken", gift("02", "雨伞", "300", "10"), taken, "txtZpjb"),
                        refused("修改 01 to the code of 02", {{"txtZpjb", "02"}}, taken, "txtZpjb"),
                        ownCode,
                        added,
                    });
}

TEST_F(GiftsTest, AVoidedGiftIsLoggedAndTheListFocused)
{
    std::unique_ptr<QDialog> form = openForm("Yktjfzpgl");
    pickFirst(*form, "grdZp", "02");
    recorder_.answerMessage(ui::Button::Yes);
    click(form.get(), "cmdZp(4)");
    EXPECT_EQ(recorder_.messages().front().text, "确认要作废当前赠品信息吗?");
    EXPECT_EQ(shop_.rowCount("一卡通积分赠品信息"), 1);
    EXPECT_EQ(lastLog(), "作废赠品信息：[02][电饭煲]");
    EXPECT_EQ(focused(*form), "grdZp");
}

// The cases straddle both thresholds. 499 reaches nothing, 500 and 1999.99 reach 01, and 2000 and
// 2500 reach both.
TEST_F(GiftsTest, TheGiftBoxOffersEveryGiftTheBalanceReachesTheDearestFirst)
{
    const struct {
        const char *card;
        double balance;
        QStringList gifts;
    } cases[] = {
        {"G499", 499, {}},
        {"G500", 500, {"01 保温杯"}},
        {"G501", 1999.99, {"01 保温杯"}},
        {"G502", 2000, {"01 保温杯", "02 电饭煲"}},
        {"G503", 2500, {"01 保温杯", "02 电饭煲"}},
    };
    for (const auto &c : cases)
        addCard({c.card, 0, c.balance});
    addCard({"G000", 0, 0});
    std::unique_ptr<QDialog> form = openForm("Yktjfzplq");
    auto *box = control<QComboBox>(form.get(), "cboZpxx");

    pickFirst(*form, "grdZplq", "G000");
    // With zero points both the redeem button and the details button are hidden.
    EXPECT_FALSE(control<QWidget>(form.get(), "cmdZplq(0)")->isVisible()) << "nothing to redeem without points";
    EXPECT_FALSE(control<QWidget>(form.get(), "cmdZplq(3)")->isVisible());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        recorder_.clear();
        pickFirst(*form, "grdZplq", c.card);
        click(form.get(), "cmdZplq(0)");
        EXPECT_EQ(focused(*form), "cboZpxx");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.gifts);
        // txtZgzp shows the last listed gift, for instance 02 电饭煲 at 2000, and txtLjgw shows the
        // balance with two decimals.
        EXPECT_EQ(control<QLineEdit>(form.get(), "txtZgzp")->text(), c.gifts.isEmpty() ? QString() : c.gifts.back());
        EXPECT_EQ(control<QLineEdit>(form.get(), "txtLjgw")->text(), QString::number(c.balance, 'f', 2));
        if (c.gifts.isEmpty()) {
            click(form.get(), "cmdZplq(1)");
            EXPECT_EQ(recorder_.lastMessage(), "此卡无赠品信息，不能领取赠品！");
            EXPECT_EQ(recorder_.messages().back().title, "积分赠品领取管理");
            // The only case without gifts is G499, so its points stay at 499.00 after the refused
            // redemption.
            EXPECT_EQ(balances(c.card), "0.00/499.00");
        } else {
            // Cases with gifts leave through cmdZplq(2) without redeeming; either way the frame
            // closes.
            click(form.get(), "cmdZplq(2)");
        }
        EXPECT_FALSE(control<QWidget>(form.get(), "fraZplq")->isVisible());
    }
}

// R1 holds 650 points in records of 300, 300 and 50. Redeeming 保温杯 for 500 removes the two oldest
// records (600 points), leaving the 50 record and a balance of 50.
TEST_F(GiftsTest, ARedemptionConsumesTheCardsOldestRecordsAndItsPointsShowOnRequest)
{
    addCard({"R1", 0, 650});
    addPoints("R1", "2003-05-01", "09:00", 300);
    addPoints("R1", "2003-05-02", "09:00", 300);
    addPoints("R1", "2003-05-03", "09:00", 50);
    std::unique_ptr<QDialog> form = openForm("Yktjfzplq");
    pickFirst(*form, "grdZplq", "R1");

    // The details button toggles its text and lists the point records oldest first. While they
    // show, redemption is hidden and the card grid is disabled.
    click(form.get(), "cmdZplq(3)");
    auto *points = control<QPushButton>(form.get(), "cmdZplq(3)");
    EXPECT_EQ(points->text(), "关闭明细(&C)");
    EXPECT_EQ(column(*form, "DBGrid1", 0), (QStringList{"2003-05-01", "2003-05-02", "2003-05-03"}));
    EXPECT_FALSE(control<QWidget>(form.get(), "cmdZplq(0)")->isVisible());
    EXPECT_FALSE(control<QWidget>(form.get(), "grdZplq")->isEnabled());
    click(form.get(), "cmdZplq(3)");
    EXPECT_EQ(points->text(), "购物明细(&L)");
    EXPECT_FALSE(control<QWidget>(form.get(), "fraMx")->isVisible());

    click(form.get(), "cmdZplq(0)");
    control<QComboBox>(form.get(), "cboZpxx")->setCurrentIndex(0); // 保温杯 for 500
    pressEnter(*form); // from the box to 确认
    EXPECT_EQ(focused(*form), "cmdZplq(1)");
    pressEnter(*form);
    EXPECT_EQ(balances("R1"), "0.00/50.00");
    EXPECT_EQ(rows("select 记帐日期,合计 from 一卡通积分信息 where 卡号 = 'R1'"), (QList<QStringList>{{"2003-05-03", "50"}}));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(focused(*form), "grdZplq");

    // The answer R9 is given to the input that cmdZplq(4) asks for, and R9 is no card in the shop.
    recorder_.answerInput(QStringLiteral("R9"));
    click(form.get(), "cmdZplq(4)");
    EXPECT_EQ(recorder_.lastMessage(), "无此积分卡信息！");
}

} // namespace
