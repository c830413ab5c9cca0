// The card register as the clerk uses it: what 保存 stores or refuses, batches of numbered cards,
// merging, voiding and clearing a password, and the till's check of the passwords the register
// leaves.
#include "tests/management/cards/CardShop.h"
#include "tests/support/EditingForms.h"

#include "management/Forms.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

using namespace testing_support;

namespace {

// After setup the table holds two cards, A001 and one from the base fixture, and refused() checks
// that a refused save keeps exactly those two.
class YktglTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        addCard({"A001", 0, 0, true, false, QStringLiteral("张三")});
    }

    // 增加 with the boxes typed in this order, then 保存.
    static EditingCase refused(const QString &what, std::vector<std::pair<QString, QString>> typed, const QString &message,
                               const QString &focus)
    {
        // Every refused case uses the same save button, a warning icon and the unchanged row
        // count. Only the name, the typed boxes, the message and the box that should get the focus
        // differ.
        EditingCase c;
        c.what = what;
        c.typed = std::move(typed);
        c.save = QStringLiteral("cmdYqk(2)");
        c.message = message;
        c.icon = ui::Icon::Warning;
        c.focused = focus;
        c.rowsQuery = QStringLiteral("select count(*) from 一卡通信息");
        c.rows = {{"2"}};
        return c;
    }

    std::unique_ptr<QDialog> open() { return openForm(QStringLiteral("Yktgl")); }

    // The buttons of the register shown now, by index.
    static QList<int> shownButtons(QDialog &form)
    {
        QList<int> shown;
        // The indexes 0 to 12 cover every button the tests below look for.
        for (int i = 0; i <= 12; ++i)
            if (control<QWidget>(&form, QStringLiteral("cmdYqk(%1)").arg(i))->isVisible())
                shown << i;
        return shown;
    }

    QString currentCard(QDialog &form) const
    {
        auto *grid = control<QTableView>(&form, QStringLiteral("grdYqk"));
        // An empty string means the grid has no current row.
        return grid->currentIndex().isValid() ? grid->model()->index(grid->currentIndex().row(), 0).data().toString() : QString();
    }
};

// runEditingCases takes the cases in list order on forms built by form.make. The checks of 保存 are
// listed in the order the form makes them, so each refusal case supplies just enough input to
// reach its own check.
TEST_F(YktglTest, SaveChecksInOrderThenStoresTheCardWithItsNumberAsPassword)
{
    const QString save = QStringLiteral("cmdYqk(2)");
    EditingCase added;
    added.what = "增加 B1";
    added.typed = {{"txtKh", "b1"},   {"txtFfrq", "2003.5.21"},   {"txtYxq", "2004*5*20"}, {"txtXm", doubleWidthText(5)},
                   {"txtSfz", "33010219800101123x"}, {"txtDz", "幸福路1号"}, {"txtLxfs", "13900001111"}, {"txtBz", "新卡"}};
    added.save = save;
    added.focused = QStringLiteral("grdYqk");
    added.rowsQuery = QStringLiteral("select 卡号,发放日期,有效期,姓名,身份证号,地址,联系方式,储值,积分,优惠,优惠级别,备注,储值余额,"
                                     "积分余额 from 一卡通信息 where 卡号 = 'B1'");
    // The stored row shows how input is normalised. b1 becomes B1, dates written with '.' or '*'
    // become yyyy-mm-dd, the trailing x of the ID number is uppercased, and the five double-width
    // characters of the name are cut to four. No kind is ticked, and both balances are 0.
    added.rows = {{"B1", "2003-05-21", "2004-05-20", doubleWidthText(4), "33010219800101123X", "幸福路1号", "13900001111", "False",
                   "False", "False", "", "新卡", "0", "0"}};
    added.logText = "增加一卡通信息：[卡号:B1][有效期:2004-05-20]";
    added.alsoCheck = [this] {
        EXPECT_TRUE(tillTakes("B1", "B1")) << "a new card's password is its number";
        EXPECT_FALSE(tillTakes("B1", ""));
    };

    EditingCase changed;
    changed.what = "修改 A001";
    changed.typed = {{"txtXm", "李四"}, {"txtYxq", "2006-1-31"}};
    changed.save = save;
    changed.rowsQuery = QStringLiteral("select 卡号,有效期,姓名 from 一卡通信息 where 卡号 = 'A001'");
    changed.rows = {{"A001", "2006-01-31", "李四"}};
    changed.logText = "修改一卡通信息：[卡号:A001][有效期:2006-01-31]";
    changed.alsoCheck = [this] { EXPECT_TRUE(tillTakes("A001", "A001")) << "a change keeps the password"; };

    // Ticking 优惠 with no level is refused, and the stored card stays without the kind and without
    // a level.
    EditingCase noLevel = refused("修改 A001 优惠 without a level", {}, "请选择优惠级别！", "cboYhjb");
    noLevel.rowsQuery = QStringLiteral("select 优惠,优惠级别 from 一卡通信息 where 卡号 = 'A001'");
    noLevel.rows = {{"False", ""}};

    EditingForm form;
    form.make = [] { return std::unique_ptr<QDialog>(forms::findForm(lumoraForms(), QStringLiteral("Yktgl"))->create(nullptr)); };
    // Cases named 修改 select A001 and press cmdYqk(1). A 修改 case that also names 优惠 ticks that kind
    // first. Every other case presses 增加, cmdYqk(0).
    form.bringToRecord = [](QDialog &dialog, const EditingCase &c) {
        if (c.what.startsWith(QStringLiteral("修改 "))) {
            pickFirst(dialog, QStringLiteral("grdYqk"), QStringLiteral("A001"));
            click(&dialog, QStringLiteral("cmdYqk(1)"));
            if (c.what.contains(QStringLiteral("优惠")))
                control<QCheckBox>(&dialog, QStringLiteral("chk优惠"))->setChecked(true);
        } else {
            click(&dialog, QStringLiteral("cmdYqk(0)"));
        }
    };
    runEditingCases(shop_, recorder_, form,
                    {
                        refused("no number", {{"txtYxq", "2004-1-1"}}, "请输入卡号！", "txtKh"),
                        refused("no issue date", {{"txtKh", "B1"}, {"txtFfrq", ""}, {"txtYxq", "2004-1-1"}}, "请输入发放日期！",
                                "txtFfrq"),
                        refused("no expiry", {{"txtKh", "B1"}}, "请输入有效使用日期！", "txtYxq"),
                        refused("an expiry that is no date is cleared", {{"txtKh", "B1"}, {"txtYxq", "2004-2-30"}},
                                "请输入有效使用日期！", "txtYxq"),
                        refused("expiry on the issue date", {{"txtKh", "B1"}, {"txtYxq", "2003-05-20"}},
                                "使用有效日期不能早于发放日期！", "txtYxq"),
                        noLevel,
                        refused("a number taken", {{"txtKh", "a001"}, {"txtYxq", "2004-1-1"}}, "卡号输入重复！", "txtKh"),
                        added,
                        changed,
                    });
}

TEST_F(YktglTest, AddProposesTheBusinessDateKeepsTheExpiryAndModifyLocksTheNumber)
{
    std::unique_ptr<QDialog> form = open();
    const auto text = [&form](const char *name) { return control<QLineEdit>(form.get(), QString::fromUtf8(name))->text(); };
    // While browsing, the register shows seven buttons. 增加 leaves only 保存 and 取消 and disables the
    // grid.
    EXPECT_EQ(shownButtons(*form), (QList<int>{0, 1, 4, 5, 6, 9, 12}));
    click(form.get(), "cmdYqk(0)");
    EXPECT_EQ(shownButtons(*form), (QList<int>{2, 3}));
    EXPECT_FALSE(control<QWidget>(form.get(), "grdYqk")->isEnabled());
    EXPECT_EQ(text("txtFfrq"), QString::fromLatin1(Today));
    EXPECT_EQ(focused(*form), "txtKh");
    // Enter walks the boxes, the kinds and the level to 保存.
    const QStringList chain = {"txtFfrq", "txtYxq", "txtXm", "txtSfz", "txtDz", "txtLxfs", "chk储值", "chk积分",
                               "chk优惠", "cboYhjb", "txtBz", "cmdYqk(2)"};
    // The expiry is typed as 2005.1.2 when the chain reaches it, and it is rewritten as 2005-01-02
    // once the focus moves on.
    for (const QString &next : chain) {
        pressEnter(*form);
        EXPECT_EQ(focused(*form), next);
        if (next == "txtYxq")
            typeKeys(form->focusWidget(), "2005.1.2");
    }
    EXPECT_EQ(text("txtYxq"), "2005-01-02") << "rewritten on leaving";
    click(form.get(), "cmdYqk(3)");
    EXPECT_EQ(shownButtons(*form), (QList<int>{0, 1, 4, 5, 6, 9, 12}));

    click(form.get(), "cmdYqk(0)");
    // Cancelling does not clear the expiry, so the next 增加 proposes the same one again.
    EXPECT_EQ(text("txtYxq"), "2005-01-02") << "the expiry stays for the next card";
    click(form.get(), "cmdYqk(3)");

    pickFirst(*form, "grdYqk", "A001");
    // Double-clicking a row opens it for change with the number read-only. The next 增加 makes the
    // number editable again.
    doubleClickRow(form.get(), "grdYqk", control<QTableView>(form.get(), "grdYqk")->currentIndex().row());
    auto *number = control<QLineEdit>(form.get(), "txtKh");
    EXPECT_TRUE(number->isReadOnly());
    EXPECT_EQ(number->text(), "A001");
    EXPECT_EQ(text("txtXm"), "张三");
    click(form.get(), "cmdYqk(3)");
    click(form.get(), "cmdYqk(0)");
    EXPECT_FALSE(number->isReadOnly());
}

TEST_F(YktglTest, WithoutCardsOnlyAddAndBatchAreOfferedAndCancellingLeavesAdd)
{
    shop_.execute("delete from 一卡通信息");
    std::unique_ptr<QDialog> form = open();
    // With no cards, only 增加 and the batch button are offered, and after a cancelled 增加 only 增加 is
    // left, with the focus on it.
    EXPECT_EQ(shownButtons(*form), (QList<int>{0, 9}));
    click(form.get(), "cmdYqk(0)");
    click(form.get(), "cmdYqk(3)");
    EXPECT_EQ(shownButtons(*form), (QList<int>{0}));
    EXPECT_EQ(focused(*form), "cmdYqk(0)");
}

TEST_F(YktglTest, ABatchIssuesNumberedCardsSkipsTakenOnesAndRefusesCountsOutOfRange)
{
    addCard({"0002"});
    // Taken numbers, so that a batch of 30 000 adds two cards and hashes two passwords.
    {
        // The 29 998 numbers 500000 to 529997 are inserted under one transaction. A batch of 30
        // 000 starting at 500000 then creates only 529998 and 529999.
        db::Database mis = shop_.mis();
        db::Transaction t(mis);
        for (int n = 500000; n < 529998; ++n)
            mis.execute("insert into 一卡通信息 (卡号,密码,发放日期,有效期) values (?,'-','2003-01-01','2005-01-01')",
                        {QString::number(n)});
        t.commit();
    }
    const struct {
        const char *start, *count, *message, *focus;
        QStringList added; // the numbers new cards got
    } cases[] = {
        {"0001", "3", "", "grdYqk", {"0001", "0003"}},
        {"98", "3", "", "grdYqk", {"100", "98", "99"}},
        {"20", "2.5", "", "grdYqk", {"20", "21", "22"}},
        {"30", "1.5", "", "grdYqk", {"30"}},
        {"40", "0", "批量输入数量有误！\r\n\r\n每次数量输入范围[1-30000]", "txtKsl", {}},
        {"40", "-1", "批量输入数量有误！\r\n\r\n每次数量输入范围[1-30000]", "txtKsl", {}},
        {"40", "30001", "批量输入数量有误！\r\n\r\n每次数量输入范围[1-30000]", "txtKsl", {}},
        {"9999999999999", "2", "批量卡号超出13位！\r\n\r\n请修改起始卡号或卡数量", "txtQskh", {}},
        {"500000", "30000", "", "grdYqk", {"529998", "529999"}},
    };
    std::unique_ptr<QDialog> form = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " x " + c.count);
        recorder_.clear();
        const int before = shop_.rowCount("一卡通信息");
        // Only rows with a rowid above this one count as added by the case.
        const QString newest = shop_.scalar("select max(rowid) from 一卡通信息");
        click(form.get(), "cmdYqk(9)");
        EXPECT_EQ(focused(*form), "txtQskh");
        type(form.get(), "txtQskh", c.start);
        type(form.get(), "txtKsl", c.count);
        type(form.get(), "txtPlffrq", "2003-5-20");
        type(form.get(), "txtPlyxq", "2004-5-20");
        control<QCheckBox>(form.get(), "chkPl储值")->setChecked(true);
        click(form.get(), "cmdYqk(10)");
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(focused(*form), QString::fromUtf8(c.focus));
        QStringList added;
        for (const QStringList &row : rows(QStringLiteral("select 卡号 from 一卡通信息 where rowid > %1 order by 卡号").arg(newest)))
            added << row[0];
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(shop_.rowCount("一卡通信息"), before + c.added.size());
        // A successful batch hides its frame, and a refused one is closed with cmdYqk(11), so
        // every case starts from a closed frame.
        if (!c.added.isEmpty()) {
            EXPECT_FALSE(control<QWidget>(form.get(), "fraPl")->isVisible());
        } else {
            click(form.get(), "cmdYqk(11)");
        }
    }
    // A batch card gets the typed dates and only the ticked stored-value kind, with no level and
    // zero balances.
    EXPECT_EQ(rows("select 发放日期,有效期,储值,积分,优惠,优惠级别,储值余额,积分余额 from 一卡通信息 where 卡号 = '0003'"),
              (QList<QStringList>{{"2003-05-20", "2004-05-20", "True", "False", "False", "", "0", "0"}}));
    EXPECT_TRUE(tillTakes("0003", "0003"));
    EXPECT_TRUE(tillTakes("529999", "529999"));
    EXPECT_EQ(lastLog(), "") << "a batch writes no log row";
}

// Each time the merge frame opens, the old-card box is filled with the card selected in the grid,
// C003, and the focus is on it. The refusals are checked in order, and none of them moves any
// balance.
TEST_F(YktglTest, AMergeChecksInOrderThenCarriesRecordsAndBalancesToTheNewCard)
{
    addCard({"B002", 20, 5});
    addCard({"C003", 80, 35});
    addTopUp("C003", "2003-05-01", "09:00", 80);
    addPoints("C003", "2003-05-02", "10:00", 35);
    addPurchase("C003", "2003-05-03", "11:00", 12);
    std::unique_ptr<QDialog> form = open();
    const struct {
        const char *old, *fresh, *message, *focus;
    } refusals[] = {
        {"", "B002", "请输入原卡卡号！", "txtYbm"},
        {"C003", "", "请输入新卡卡号！", "txtXbm"},
        {"C003", "C003", "原卡卡号与新卡卡号输入相同！", "txtXbm"},
        {"Z999", "B002", "原卡卡号输入错误！", "txtYbm"},
        {"C003", "Z999", "新卡卡号输入错误！", "txtXbm"},
    };
    pickFirst(*form, "grdYqk", "C003");
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.message);
        click(form.get(), "cmdYqk(6)");
        EXPECT_EQ(control<QLineEdit>(form.get(), "txtYbm")->text(), "C003");
        EXPECT_EQ(focused(*form), "txtYbm");
        type(form.get(), "txtYbm", r.old);
        type(form.get(), "txtXbm", r.fresh);
        click(form.get(), "cmdYqk(7)");
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(r.message));
        EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
        EXPECT_EQ(focused(*form), QString::fromUtf8(r.focus));
    }
    EXPECT_EQ(balances("C003"), "80.00/35.00");

    type(form.get(), "txtYbm", "C003");
    type(form.get(), "txtXbm", "B002");
    click(form.get(), "cmdYqk(7)");
    EXPECT_EQ(balances("C003"), "");
    // The new card takes the sum of both cards: 20 + 80 = 100 stored and 5 + 35 = 40 points. C003
    // is deleted, and its top-up, points and purchase records move to B002.
    EXPECT_EQ(balances("B002"), "100.00/40.00");
    EXPECT_EQ(records("B002"), "1 1 1");
    EXPECT_FALSE(control<QWidget>(form.get(), "fraHbk")->isVisible());
    EXPECT_EQ(currentCard(*form), "B002");
    EXPECT_TRUE(tillTakes("B002", "B002")) << "the new card keeps its password";
}

// A stored balance refuses the void outright, with no question asked. A points balance adds a
// question before the final confirmation, and a No to either one stops the void. Z1 has a points
// record but a zero balance, so only the final question is asked, and its record is deleted with
// it.
TEST_F(YktglTest, AVoidAsksBothQuestionsFirstAndAnyNoDeletesNothing)
{
    addCard({"S1", 10, 0});
    addCard({"P1", 0, 20});
    addPoints("P1", "2003-05-02", "10:00", 20);
    addTopUp("P1", "2003-05-01", "09:00", 5);
    addPurchase("P1", "2003-05-03", "11:00", 5);
    addCard({"Z1", 0, 0});
    addPoints("Z1", "2003-05-02", "10:00", 3); // a record whose points were redeemed elsewhere
    std::unique_ptr<QDialog> form = open();
    const QString points = "此卡尚有积分余额，请确认是否作废？", sure = "确认要作废当前卡信息吗?";
    const struct {
        const char *card;
        std::vector<ui::Button> answers;
        QStringList asked;
        bool voided;
    } cases[] = {
        {"S1", {}, {"此卡尚有储值余额，不能作废！"}, false},
        {"P1", {ui::Button::No}, {points}, false},
        {"P1", {ui::Button::Yes, ui::Button::No}, {points, sure}, false},
        {"P1", {ui::Button::Yes, ui::Button::Yes}, {points, sure}, true},
        {"Z1", {ui::Button::Yes}, {sure}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.card) + " " + std::to_string(c.answers.size()));
        recorder_.clear();
        const QString records = this->records(c.card);
        const std::size_t logBefore = shop_.logRows().size();
        pickFirst(*form, "grdYqk", c.card);
        // The answers are queued before the click, in the order the questions will be asked.
        for (ui::Button b : c.answers)
            recorder_.answerMessage(b);
        click(form.get(), "cmdYqk(4)");
        EXPECT_EQ(recorder_.messageTexts(), c.asked);
        if (c.voided) {
            EXPECT_EQ(balances(c.card), "");
            EXPECT_EQ(this->records(c.card), "0 0 0");
            ASSERT_EQ(shop_.logRows().size(), logBefore + 1);
            // 2005-12-31 is the expiry these cards were created with.
            EXPECT_EQ(lastLog(), QStringLiteral("作废一卡通信息：[卡号:%1][有效期:2005-12-31]").arg(c.card));
            EXPECT_NE(currentCard(*form), c.card);
        } else {
            EXPECT_NE(balances(c.card), "");
            EXPECT_EQ(this->records(c.card), records);
            EXPECT_EQ(shop_.logRows().size(), logBefore);
        }
        EXPECT_EQ(focused(*form), "grdYqk");
    }
    // The first question of all defaults to No.
    EXPECT_EQ(recorder_.messages().front().defaultButton, ui::Button::No);
}

TEST_F(YktglTest, ClearingAPasswordLogsTheNameWholeAndLeavesTheEmptyPassword)
{
    addCard({"K1", 50, 0, true, false, QStringLiteral("O'Neil")});
    std::unique_ptr<QDialog> form = open();
    pickFirst(*form, "grdYqk", "K1");
    // No answer is queued, so the dialog takes its default No, and the password stays as the card
    // number.
    click(form.get(), "cmdYqk(12)"); // No, the default
    EXPECT_EQ(recorder_.lastMessage(), "确认要清除当前卡的密码吗?");
    EXPECT_TRUE(tillTakes("K1", "K1"));

    recorder_.answerMessage(ui::Button::Yes);
    click(form.get(), "cmdYqk(12)");
    // The name with a quote is logged whole. After clearing, the till accepts an empty password
    // and rejects the old one.
    EXPECT_EQ(lastLog(), "清除储值卡密码[卡号：K1][姓名：O'Neil]");
    EXPECT_TRUE(tillTakes("K1", ""));
    EXPECT_FALSE(tillTakes("K1", "K1"));
    EXPECT_EQ(focused(*form), "grdYqk");
}

TEST_F(YktglTest, QuickSearchFindsTheNumberAsTypedAndSaysNothingOtherwise)
{
    addCard({"M7"});
    std::unique_ptr<QDialog> form = open();
    // The answer is trimmed before the search, so " M7 " finds M7.
    recorder_.answerInput(QStringLiteral(" M7 "));
    click(form.get(), "cmdYqk(5)");
    EXPECT_EQ(recorder_.inputs().back().prompt, "请输入一卡通卡号：");
    EXPECT_EQ(recorder_.inputs().back().title, "一卡通查询");
    EXPECT_EQ(currentCard(*form), "M7");
    // The quotes are part of the number, so it matches no card. The grid stays on M7 and no
    // message is shown.
    recorder_.answerInput(QStringLiteral("M7' or '1'='1"));
    click(form.get(), "cmdYqk(5)");
    EXPECT_EQ(currentCard(*form), "M7");
    EXPECT_TRUE(recorder_.messages().empty());
    EXPECT_EQ(focused(*form), "grdYqk");
}

} // namespace
