// Changing a card's password: the checks in their order, and what the till then takes; and each
// card form opening from its menu item.
#include "tests/management/cards/CardShop.h"

#include "management/cards/ledger/CardLedger.h"

#include <QLineEdit>

using namespace testing_support;

namespace {

// Drives the card password form: change fills the card number, old, new and confirmation boxes in
// that order and presses OK. The tests check the refusal each wrong entry gets and where it leaves
// the focus, and which password tillTakes accepts afterwards. They also check the Enter chain and
// input limits of the boxes, and the form each card menu item opens.
class PassCzkTest : public CardTest {
protected:
    // Fills the four boxes and presses OK.
    void change(QDialog &form, const QString &card, const QString &old, const QString &fresh, const QString &again)
    {
        type(&form, "txtUserName", card);
        type(&form, "txtOldPassword", old);
        type(&form, "txtNewPassword", fresh);
        type(&form, "txtOkPassword", again);
        click(&form, "cmdOK");
    }
};

TEST_F(PassCzkTest, ChecksInOrderThenTheTrimmedPasswordIsTheOneTheTillTakes)
{
    addCard({"700001"});
    // A card stored with a null password, used for the cases where the old password is empty.
    addCard({"700002", 0, 0, true, false, "", "2005-12-31", QString()}); // no password stored
    const QString refused = "无效的卡号或密码，\r\n\r\n   重试！   ";
    const struct {
        const char *what, *card, *old, *fresh, *again, *message, *focus;
    } refusals[] = {
        {"confirmation differs", "700001", "700001", "abc", "abd", "新密码确认错误！", "txtOkPassword"},
        {"unknown card", "799999", "799999", "abc", "abc", "", "txtUserName"},
        {"wrong old password", "700001", "700002", "abc", "abc", "", "txtUserName"},
        {"empty old password of a card that has one", "700001", "", "abc", "abc", "", "txtUserName"},
        {"the number of a card without password", "700002", "700002", "abc", "abc", "", "txtUserName"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        recorder_.clear();
        std::unique_ptr<QDialog> form = openForm("Pass_czk");
        change(*form, r.card, r.old, r.fresh, r.again);
        // An empty message in the table stands for the shared refusal text; only a differing
        // confirmation has its own message.
        EXPECT_EQ(recorder_.lastMessage(), *r.message ? QString::fromUtf8(r.message) : refused);
        EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
        EXPECT_EQ(recorder_.messages().back().title, "【修改一卡通密码】");
        // A differing confirmation leaves the focus in the confirmation box; every other refusal
        // leaves it in the card number box.
        EXPECT_EQ(focused(*form), QString::fromUtf8(r.focus));
        EXPECT_TRUE(form->isVisible());
    }
    // None of the five refusals changed the first card: its own number still opens it at the till.
    EXPECT_TRUE(tillTakes("700001", "700001"));

    // A new card's password is its number; blanks around the new one are not kept.
    recorder_.clear();
    std::unique_ptr<QDialog> form = openForm("Pass_czk");
    // Blanks around the old password do not stop the change, and differing blanks around new and
    // confirmation still match, since " k9x " and "k9x  " both become k9x.
    change(*form, "700001", " 700001 ", " k9x ", "k9x  ");
    EXPECT_EQ(recorder_.messageTexts(), QStringList{"密码修改成功！"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(tillTakes("700001", "k9x"));
    EXPECT_FALSE(tillTakes("700001", "700001"));
    EXPECT_EQ(lastLog(), "") << "the change is not logged";

    // A cleared password is changed from the empty one, and the empty one can be set again.
    form = openForm("Pass_czk");
    // The card without a password changes from empty to empty, and that change succeeds.
    change(*form, "700002", "", "", "");
    EXPECT_EQ(recorder_.lastMessage(), "密码修改成功！");
    EXPECT_TRUE(tillTakes("700002", ""));
}

TEST_F(PassCzkTest, TheNewPasswordTakesThirteenSingleByteCharactersWithoutQuotes)
{
    std::unique_ptr<QDialog> form = openForm("Pass_czk");
    auto *fresh = control<QLineEdit>(form.get(), "txtNewPassword");
    // Trace: the two quotes and the double-byte character are dropped, leaving abcd followed by
    // 12345678901, and the box keeps the first 13 of those 15 characters.
    typeKeys(fresh, "ab'c\"d密12345678901");
    EXPECT_EQ(fresh->text(), "abcd123456789");
    EXPECT_EQ(fresh->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtOldPassword")->echoMode(), QLineEdit::Password);
    const QStringList chain = {"txtOldPassword", "txtNewPassword", "txtOkPassword", "cmdOK"};
    control<QWidget>(form.get(), "txtUserName")->setFocus();
    // Starting from the card number box, each Enter moves the focus one step along the chain,
    // ending on OK.
    for (const QString &next : chain) {
        pressEnter(*form);
        EXPECT_EQ(focused(*form), next);
    }
}

TEST_F(PassCzkTest, EachCardFormOpensFromItsMenuItem)
{
    expectMenuOpens({{"mnu一卡通管理", "Yktgl", "一卡通管理"},
                     {"mnu603", "Pass_czk", "修改一卡通密码"},
                     {"mnu605", "Yktczgl", "一卡通充值管理"},
                     {"mnu509", "Yktjfzpgl", "积分赠品管理"},
                     {"mnu606", "Yktjfzplq", "积分赠品领取管理"},
                     {"mnu充值明细查询", "Yktczcx", "一卡通充值查询"}});
}

} // namespace
