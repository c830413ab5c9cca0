// The promotion windows as the clerk keeps them: what 保存 stores or refuses, the times in the form
// the till compares, the log lines, and the void that goods of the window's kind prevent.
#include "tests/management/cards/PromotionShop.h"
#include "tests/support/EditingForms.h"

#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/core/MainMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace testing_support;

namespace {

// cmdHour(2) is 保存; the last tests also click it directly.
const QString Save = QStringLiteral("cmdHour(2)");
// Every hour outside 0-23 and every minute outside 0-59 or not a number is refused with this same
// text.
const QString TimeMessage = QStringLiteral("无效的时间设置！\r\n\r\n小时应为0-23，分钟应为0-59。");

// Runs the Cxtime form on a promotion shop that has three extra windows of the three kinds.
class CxtimeTest : public PromotionTest {
protected:
    void SetUp() override
    {
        PromotionTest::SetUp();
        // Only the bill window carries a minimum of 100. Window 3 starts before the business date,
        // so a change that keeps its start date is refused.
        addWindows({
            {"1", "08:00", "12:00", "2003-05-20", "2003-05-31", "特价"},
            {"2", "18:00", "21:30", "2003-05-25", "2003-06-10", "帐单", 100},
            {"3", "09:00", "10:00", "2003-05-01", "2003-05-30", "赠品"}, // began before today
        });
    }

    // A window typed whole: number, start, end, dates.
    static std::vector<std::pair<QString, QString>> window(const QString &number, const QString &begin,
                                                           const QString &begin2, const QString &end,
                                                           const QString &end2, const QString &date1,
                                                           const QString &date2)
    {
        // begin and begin2 are the start hour and minute, and end and end2 the end hour and
        // minute.
        return {{"txtXh", number}, {"txtBegin", begin}, {"txtBegin2", begin2}, {"txtEnd", end},
                {"txtEnd2", end2}, {"txtDate1", date1}, {"txtDate2", date2}};
    }

    // Refused: the message, its icon, the box with the focus; by default no window 5 is stored.
    static EditingCase refused(const QString &what, std::vector<std::pair<QString, QString>> typed, const QString &message,
                               ui::Icon icon, const QString &focus,
                               const QString &rowsQuery = QStringLiteral("select count(*) from 促销时间表 where 序号 = '5'"),
                               QList<QStringList> rows = {{"0"}})
    {
        // An empty message with Icon::None stands for a refusal that only moves the focus.
        EditingCase c;
        c.what = what;
        c.typed = std::move(typed);
        c.save = Save;
        c.message = message;
        c.icon = icon;
        c.focused = focus;
        c.rowsQuery = rowsQuery;
        c.rows = std::move(rows);
        return c;
    }

    // A save puts the focus back on the grid, and the stored row is compared column by column with
    // 最低限额 last.
    static EditingCase stored(const QString &what, std::vector<std::pair<QString, QString>> typed, const QString &number,
                              const QStringList &row, const QString &log)
    {
        EditingCase c;
        c.what = what;
        c.typed = std::move(typed);
        c.save = Save;
        c.focused = QStringLiteral("grdHour");
        // The number is compared as text, so '01' and '1' select different rows; the "01 beside 1"
        // case relies on this.
        c.rowsQuery = QStringLiteral("select 序号,起始时间,终止时间,起始日期,终止日期,促销类别,最低限额 from 促销时间表 "
                                     "where 序号 = '%1'")
                          .arg(number);
        c.rows = {row};
        c.logText = log;
        return c;
    }

    void run(const std::vector<EditingCase> &cases)
    {
        EditingForm f;
        f.make = [] { return std::unique_ptr<QDialog>(forms::findForm(lumoraForms(), QStringLiteral("Cxtime"))->create(nullptr)); };
        // The label picks the mode: "修改 N" edits window N, and any other label adds a window.
        f.bringToRecord = [](QDialog &form, const EditingCase &c) {
            if (c.what.startsWith(QStringLiteral("修改 "))) {
                // The second space-separated word is the window number, so "修改 2 keeps its number
                // and minimum" picks row 2.
                pickFirst(form, QStringLiteral("grdHour"), c.what.section(QLatin1Char(' '), 1, 1));
                click(&form, QStringLiteral("cmdHour(1)"));
            } else {
                click(&form, QStringLiteral("cmdHour(0)"));
            }
        };
        runEditingCases(shop_, recorder_, f, cases);
    }
};

} // namespace

// Each refused case types valid values except in one box, so only the check under test can fire.
// For example, "hour 24" has good dates and gets the time message. The stored cases show the
// normalising. Hour 8 with minute 5 becomes "08:05", and an empty end minute becomes ":00". A
// blank start hour counts as empty, while " 0 " counts as zero. Dates with dots or without padding
// are stored as yyyy-mm-dd. Window 3 is refused while its start date stays in the past and stored
// once that date moves to the business date.
TEST_F(CxtimeTest, SaveChecksInOrderAndStoresTheWindowAsTheTillReadsIt)
{
    const auto info = ui::Icon::Information, warning = ui::Icon::Warning;
    const QString xh = "txtXh", date1 = "txtDate1", date2 = "txtDate2";
    run({
        // Empty boxes only move the focus.
        refused("no number", window("", "8", "", "17", "", "2003-05-20", "2003-05-31"), {}, ui::Icon::None, xh),
        refused("no start hour", window("5", " ", "30", "17", "", "2003-05-20", "2003-05-31"), {}, ui::Icon::None, "txtBegin"),
        refused("no end hour", window("5", "8", "", "", "30", "2003-05-20", "2003-05-31"), {}, ui::Icon::None, "txtEnd"),
        // Hours and minutes the till could never compare.
        refused("hour 24", window("5", "24", "", "17", "", "2003-05-20", "2003-05-31"), TimeMessage, warning, "txtBegin"),
        refused("minute 60", window("5", "8", "60", "17", "", "2003-05-20", "2003-05-31"), TimeMessage, warning, "txtBegin2"),
        refused("letters for the hour", window("5", "8", "", "ab", "00", "2003-05-20", "2003-05-31"), TimeMessage, warning, "txtEnd"),
        refused("end minute 99", window("5", "8", "", "17", "99", "2003-05-20", "2003-05-31"), TimeMessage, warning, "txtEnd2"),
        // Dates.
        refused("no such first date", window("5", "8", "", "17", "", "2003-02-30", "2003-05-31"), "无效的日期格式", info, date1),
        refused("first date before the business date", window("5", "8", "", "17", "", "2003-05-19", "2003-05-31"),
                "无效的日期设置！", warning, date1),
        refused("no such last date", window("5", "8", "", "17", "", "2003-05-20", "2003-13-01"), "无效的日期格式", info, date2),
        refused("last date one day before the first", window("5", "8", "", "17", "", "2003-05-22", "2003-05-21"),
                "无效的日期设置！", warning, date2),
        refused("增加 a taken number", window("1", "8", "", "17", "", "2003-05-20", "2003-05-31"), "促销序号设置重复！", info, xh),
        // Stored: times as "hh:mm", dates as "yyyy-mm-dd", a special-price window without minimum.
        stored("8 and 5", window("5", "8", "5", "17", "", "2003.6.1", "2003-6-1"), "5",
               {"5", "08:05", "17:00", "2003-06-01", "2003-06-01", "特价", "0"}, "增加促销时间：[5][特价促销]"),
        stored("the last minute of the day", window("6", " 0 ", "0", "23", "59", "2003-05-20", "2003-05-20"), "6",
               {"6", "00:00", "23:59", "2003-05-20", "2003-05-20", "特价", "0"}, "增加促销时间：[6][特价促销]"),
        stored("01 beside 1", window("01", "14", "", "16", "", "2003-05-20", "2003-05-21"), "01",
               {"01", "14:00", "16:00", "2003-05-20", "2003-05-21", "特价", "0"}, "增加促销时间：[01][特价促销]"),
        // Changing a window: its own number is no duplicate, another's is; the start date is checked
        // again, so a window that began in the past cannot be saved unless it is moved.
        stored("修改 2 keeps its number and minimum", {{"txtEnd", "22"}}, "2",
               {"2", "18:00", "22:30", "2003-05-25", "2003-06-10", "帐单", "100"}, "修改促销时间：[2][帐单促销]"),
        refused("修改 1 to the number of 2", {{xh, "2"}}, "促销序号设置重复！", info, xh,
                "select 序号,起始时间 from 促销时间表 where 序号 in ('1', '2') order by 序号", {{"1", "08:00"}, {"2", "18:00"}}),
        refused("修改 2 without a minimum", {{"txtLow", "0"}}, "无效的最低限额！\r\n\r\n帐单促销的最低限额应大于零。", warning,
                "txtLow", "select 最低限额 from 促销时间表 where 序号 = '2'", {{"100"}}),
        refused("修改 3 begun in the past", {{"txtEnd", "11"}}, "无效的日期设置！", warning, date1,
                "select 终止时间 from 促销时间表 where 序号 = '3'", {{"10:00"}}),
        stored("修改 3 moved to today", {{date1, "2003-05-20"}}, "3",
               {"3", "09:00", "10:00", "2003-05-20", "2003-05-30", "赠品", "0"}, "修改促销时间：[3][赠品促销]"),
    });
}

TEST_F(CxtimeTest, TheFrameFollowsTheButtonsTheKindAndTheEnterChain)
{
    // The form opens in browse mode: frame hidden, kind 特价, focus on the grid.
    std::unique_ptr<QDialog> form = open(QStringLiteral("Cxtime"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("促销时间"));
    const auto shown = [&form](const char *name) { return control<QWidget>(form.get(), QString::fromUtf8(name))->isVisible(); };
    const auto text = [&form](const char *name) { return control<QLineEdit>(form.get(), QString::fromUtf8(name))->text(); };
    auto *kind = control<QComboBox>(form.get(), QStringLiteral("cboCxlb"));
    EXPECT_EQ(kind->currentText(), QStringLiteral("特价"));
    EXPECT_FALSE(shown("fraHour"));
    EXPECT_EQ(focused(*form), QStringLiteral("grdHour"));

    // 修改 splits the stored times into their boxes and shows the minimum of a bill window.
    pickFirst(*form, QStringLiteral("grdHour"), QStringLiteral("2"));
    // Editing window 2 shows the frame, hides 增加, 修改 and 作废 and disables the grid. The stored
    // "21:30" is split at the colon into "21" and "30".
    click(form.get(), QStringLiteral("cmdHour(1)"));
    EXPECT_TRUE(shown("fraHour"));
    for (const char *hidden : {"cmdHour(0)", "cmdHour(1)", "cmdHour(4)"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_FALSE(control<QWidget>(form.get(), QStringLiteral("grdHour"))->isEnabled());
    EXPECT_EQ(focused(*form), QStringLiteral("txtXh"));
    EXPECT_EQ(QStringList({text("txtBegin"), text("txtBegin2"), text("txtEnd"), text("txtEnd2")}),
              QStringList({"18", "00", "21", "30"}));
    EXPECT_EQ(kind->currentText(), QStringLiteral("帐单"));
    EXPECT_TRUE(shown("txtLow") && shown("lblLow"));
    EXPECT_EQ(text("txtLow"), QStringLiteral("100"));
    // cmdHour(3) is pressed before 增加 because 增加 stays hidden during the edit.
    click(form.get(), QStringLiteral("cmdHour(3)"));

    // 增加 empties the boxes but the minutes and the kind, which stay as they were.
    click(form.get(), QStringLiteral("cmdHour(0)"));
    // The minute boxes keep "00" and "30" from window 2, and the kind keeps 帐单.
    EXPECT_EQ(QStringList({text("txtXh"), text("txtBegin"), text("txtBegin2"), text("txtEnd"), text("txtEnd2"), text("txtDate1"),
                           text("txtLow")}),
              QStringList({"", "", "00", "", "30", "", ""}));
    EXPECT_EQ(kind->currentText(), QStringLiteral("帐单"));

    // The number takes two digits; Backspace and Enter work however full it is.
    auto *xh = control<QLineEdit>(form.get(), QStringLiteral("txtXh"));
    // Letters and the minus are dropped and only two digits fit, so "1a-23" leaves "12".
    typeKeys(xh, QStringLiteral("1a-23"));
    EXPECT_EQ(xh->text(), QStringLiteral("12"));
    QTest::keyClick(xh, Qt::Key_Backspace);
    EXPECT_EQ(xh->text(), QStringLiteral("1"));
    // After Backspace and "4" the number is "14", which the select at the end reads back.
    typeKeys(xh, QStringLiteral("4"));

    // Enter: the kind, the minimum of a bill window (which a value of 0 or less does not leave),
    // the times, the dates and 保存.
    pressEnter(*form);
    EXPECT_EQ(focused(*form), QStringLiteral("cboCxlb"));
    pressEnter(*form);
    EXPECT_EQ(focused(*form), QStringLiteral("txtLow"));
    typeKeys(form->focusWidget(), QStringLiteral("0"));
    pressEnter(*form);
    // processEvents lets the queued focus change settle before the focus is read.
    QApplication::processEvents();
    // A minimum of 0 is not above zero, so Enter leaves the focus on txtLow.
    EXPECT_EQ(focused(*form), QStringLiteral("txtLow"));
    typeKeys(form->focusWidget(), QStringLiteral("50")); // over the 0, which the box selects again
    const QStringList chain = {"txtBegin", "txtBegin2", "txtEnd", "txtEnd2", "txtDate1", "txtDate2", "cmdHour(2)"};
    for (const QString &next : chain) {
        pressEnter(*form);
        QApplication::processEvents();
        EXPECT_EQ(focused(*form), next);
        // The typed hours 7 and 9 join the kept minutes "00" and "30" and are stored as "07:00"
        // and "09:30". The dotted dates are stored as yyyy-mm-dd.
        if (next == QStringLiteral("txtBegin"))
            typeKeys(form->focusWidget(), QStringLiteral("7"));
        if (next == QStringLiteral("txtEnd"))
            typeKeys(form->focusWidget(), QStringLiteral("9"));
        if (next.startsWith(QStringLiteral("txtDate")))
            typeKeys(form->focusWidget(), QStringLiteral("2003.7.1"));
    }
    // Enter on cmdHour(2) saves with no message at all.
    pressEnter(*form);
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select 起始时间,终止时间,起始日期,促销类别,最低限额 from 促销时间表 where 序号 = '14'")),
              (QList<QStringList>{{"07:00", "09:30", "2003-07-01", "帐单", "50"}}));

    // Another kind hides the minimum, and a window of another kind stores none.
    click(form.get(), QStringLiteral("cmdHour(0)"));
    // Switching the kind to 赠品 hides the minimum, so the Enter chain below skips it.
    kind->setCurrentIndex(kind->findText(QStringLiteral("赠品")));
    EXPECT_FALSE(shown("txtLow") || shown("lblLow"));
    pressEnter(*form); // from the number, which is empty
    EXPECT_EQ(focused(*form), QStringLiteral("cboCxlb"));
    pressEnter(*form);
    EXPECT_EQ(focused(*form), QStringLiteral("txtBegin"));
}

TEST_F(CxtimeTest, AWindowWithGoodsOfItsKindIsNotVoidedAndItsGoodsFollowANewNumber)
{
    // Window 4 is added before the form opens, so the grid lists it; it gets no goods.
    addWindows({{"4", "08:00", "09:00", "2003-05-20", "2003-05-20", "特价"}});
    std::unique_ptr<QDialog> form = open(QStringLiteral("Cxtime"));
    // Added after the form opened, as another PC would.
    addSpecialGoods("1", "010001", 2.00);
    addBillGift("2", "020001", 1);
    addBoughtGoods("3", "010002", 2);
    addGift("4", "010002", "020001", 1); // a gift row alone does not hold a special-price window
    // The log size is taken here to prove that refused voids write no log row.
    const std::size_t logBefore = shop_.logRows().size();

    const struct {
        const char *number, *message;
    } guarded[] = {
        {"1", "存在特价促销商品，不能作废此促销时间！"},
        {"2", "存在帐单促销商品，不能作废此促销时间！"},
        {"3", "存在赠品促销商品，不能作废此促销时间！"},
    };
    // Each void is confirmed with Yes so the goods check is reached. Two messages follow: the
    // confirmation, which defaults to No, then the refusal with no icon under the application
    // title.
    for (const auto &g : guarded) {
        SCOPED_TRACE(g.number);
        recorder_.clear();
        pickFirst(*form, QStringLiteral("grdHour"), QString::fromUtf8(g.number));
        recorder_.answerMessage(ui::Button::Yes);
        click(form.get(), QStringLiteral("cmdHour(4)"));
        ASSERT_EQ(recorder_.messages().size(), 2u);
        const ui::Message &question = recorder_.messages()[0];
        EXPECT_EQ(question.text, QStringLiteral("确认要作废当前促销时间吗?"));
        EXPECT_EQ(question.title, QStringLiteral("促销时间管理"));
        EXPECT_EQ(question.defaultButton, ui::Button::No);
        const ui::Message &plain = recorder_.messages()[1];
        EXPECT_EQ(plain.text, QString::fromUtf8(g.message));
        EXPECT_EQ(plain.icon, ui::Icon::None);
        EXPECT_EQ(plain.title, QStringLiteral("Lumora管理系统"));
    }
    // All four windows remain after the three refusals.
    EXPECT_EQ(shop_.rowCount(QStringLiteral("促销时间表")), 4);
    EXPECT_EQ(shop_.logRows().size(), logBefore);

    // No: nothing happens. Yes on a window without goods of its kind: gone, logged.
    recorder_.clear();
    pickFirst(*form, QStringLiteral("grdHour"), QStringLiteral("4"));
    click(form.get(), QStringLiteral("cmdHour(4)"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("促销时间表")), 4);
    recorder_.answerMessage(ui::Button::Yes);
    click(form.get(), QStringLiteral("cmdHour(4)"));
    EXPECT_EQ(shop_.rowCount(QStringLiteral("促销时间表")), 3);
    // The void of window 4 adds exactly one log row.
    ASSERT_EQ(shop_.logRows().size(), logBefore + 1);
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("作废促销时间：[4][特价促销]"));

    // Renumbered, a window takes its goods and gifts along; a new window of the old number starts
    // without any and may be voided, the renumbered one may not.
    addGift("3", "010002", "020001", 1);
    pickFirst(*form, QStringLiteral("grdHour"), QStringLiteral("3"));
    click(form.get(), QStringLiteral("cmdHour(1)"));
    type(form.get(), QStringLiteral("txtXh"), QStringLiteral("7"));
    // The start date moves off the past, since an unchanged start date of window 3 would be
    // refused.
    type(form.get(), QStringLiteral("txtDate1"), QStringLiteral("2003-05-21"));
    click(form.get(), Save);
    // The where clause applies only to the second select. Both rows come back as 7, so the goods
    // and the gift followed the new number.
    EXPECT_EQ(rows(QStringLiteral("select 促销时间 from 赠品促销商品信息 union all select 促销时间 from 赠品促销赠品信息 "
                                  "where 购买商品 = '010002' and 促销时间 <> '4'")),
              (QList<QStringList>{{"7"}, {"7"}}));
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("修改促销时间：[7][赠品促销]"));
    click(form.get(), QStringLiteral("cmdHour(0)"));
    for (const auto &[box, typed] : window("3", "8", "", "9", "", "2003-05-20", "2003-05-20"))
        type(form.get(), box, typed);
    // Index 1 of the kind box is 赠品.
    control<QComboBox>(form.get(), QStringLiteral("cboCxlb"))->setCurrentIndex(1); // 赠品
    click(form.get(), Save);
    recorder_.clear();
    recorder_.answerMessage(ui::Button::Yes);
    click(form.get(), QStringLiteral("cmdHour(4)")); // the new row is current
    // Only the confirmation is shown, so the new window 3 has no goods and is voided.
    EXPECT_EQ(recorder_.messages().size(), 1u) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(shop_.logRows().back().text, QStringLiteral("作废促销时间：[3][赠品促销]"));
    pickFirst(*form, QStringLiteral("grdHour"), QStringLiteral("7"));
    recorder_.answerMessage(ui::Button::Yes);
    click(form.get(), QStringLiteral("cmdHour(4)"));
    // The renumbered window 7 still holds goods and cannot be voided.
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("存在赠品促销商品，不能作废此促销时间！"));
}

TEST_F(CxtimeTest, ANumberChangeTheGoodsCannotFollowLeavesWindowAndGoodsAsTheyWere)
{
    addSpecialGoods("1", "010001", 2.00);
    // The goods table refuses every change from now on.
    shop_.execute(QStringLiteral("create trigger keep before update on 特价促销商品信息 begin select raise(abort, 'locked'); end"));
    std::unique_ptr<QDialog> form = open(QStringLiteral("Cxtime"));
    const std::size_t logBefore = shop_.logRows().size();
    pickFirst(*form, QStringLiteral("grdHour"), QStringLiteral("1"));
    click(form.get(), QStringLiteral("cmdHour(1)"));
    type(form.get(), QStringLiteral("txtXh"), QStringLiteral("9"));
    click(form.get(), Save);
    // The failed save shows 未知错误！ under the form's title. The window keeps number 1, the goods
    // still point at 1, and no log row is written.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！"))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("促销时间管理"));
    EXPECT_EQ(rows(QStringLiteral("select 序号 from 促销时间表 order by 序号")), (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(rows(QStringLiteral("select 促销时间 from 特价促销商品信息")), (QList<QStringList>{{"1"}}));
    EXPECT_EQ(shop_.logRows().size(), logBefore);
    // The grid still lists windows 1, 2 and 3.
    EXPECT_EQ(column(*form, QStringLiteral("grdHour"), 0), QStringList({"1", "2", "3"}));
}

TEST_F(CxtimeTest, EachPromotionFormOpensFromItsItemUnder促销管理)
{
    const std::initializer_list<MenuForm> items = {
        {"mnu促销时间管理", "Cxtime", "促销时间"},
        {"mnu特价促销管理", "Hoursales", "特价促销"},
        {"mnu赠品促销管理", "Zpcx", "赠品促销"},
        {"mnu帐单促销管理", "Billsales", "帐单促销"},
    };
    for (const MenuForm &i : items)
        EXPECT_EQ(menu::find(QString::fromUtf8(i.item))->parent, QStringLiteral("mnu促销管理")) << i.item;
    // Each item also opens its form with the listed title.
    expectMenuOpens(items);
}
