// The top-up query: its checks in their order, and the rows its report shows for each set of
// conditions, with the headings of the template's own aliases.
#include "tests/management/cards/CardShop.h"
#include "tests/support/FilledReport.h"

#include "management/cards/Yktczcx.h"

#include <QLineEdit>

#include <optional>

using namespace testing_support;

namespace {

// Each test starts from exactly four top-ups on two cards over three days, so every expected
// report row can be written out in full.
class YktczcxTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        useReports();
        // Emptying the table first leaves only the four rows added below, whatever the seeded shop
        // held: 600001 with 50 and 120 on 05-18 and 05-19, and 600003 with 30 and 80 on 05-19 and
        // 05-20.
        shop_.execute("delete from 一卡通充值信息");
        addTopUp("600001", "2003-05-18", "09:00", 50);
        addTopUp("600001", "2003-05-19", "10:00", 120);
        addTopUp("600003", "2003-05-19", "11:00", 30);
        addTopUp("600003", "2003-05-20", "12:00", 80);
    }

    // Types the conditions and presses OK.
    void type(QDialog &form, const QStringList &typed)
    {
        // The names follow the order of the values in typed: card, start date, end date, lower
        // amount, upper amount. A shorter list leaves the later boxes as they are, but a list
        // longer than five would index past this array.
        const char *boxes[] = {"txtKh", "txtDate1", "txtDate2", "txtCze1", "txtCze2"};
        for (int i = 0; i < typed.size(); ++i)
            testing_support::type(&form, QString::fromUtf8(boxes[i]), typed[i]);
        click(&form, "cmdYqk(0)");
    }
    // The same with the print form expected: the report it shows.
    FilledReport report(QDialog &form, const QStringList &typed)
    {
        FilledReport filled;
        // The handler is set before typing because the print form opens inside the OK click. It
        // copies the report while that form is still up, and returning 0 lets the click go on.
        recorder_.onModal([&filled](QDialog *print) {
            filled = filledReport(*print, QStringLiteral("制表人"));
            return 0;
        });
        type(form, typed);
        // If no print form appeared, this is the default-constructed report.
        return filled;
    }
};

// The refusals run one after another on the same form, and the recorder is cleared each time so
// that exactly one message is counted per case. An impossible date such as 2003-2-30 is treated
// like an empty box. A lower bound with no upper bound, or an upper bound below the lower one, is
// refused on the upper box.
TEST_F(YktczcxTest, TheChecksComeInTheirOrderAndTheBoundsAreAmountsAboveZero)
{
    std::unique_ptr<QDialog> form = openForm("Yktczcx");
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtDate1")->text(), QString::fromLatin1(Today));
    const QString amount = "统计查询充值额输入错误！";
    const struct {
        QStringList typed; // card, dates, amounts
        const char *message, *focus;
    } refusals[] = {
        {{"", "", "2003-05-20", "", ""}, "请输入统计查询开始日期！", "txtDate1"},
        {{"", "2003-2-30", "2003-05-20", "", ""}, "请输入统计查询开始日期！", "txtDate1"}, // no date: cleared
        {{"", "2003-05-01", "", "", ""}, "请输入统计查询结束日期！", "txtDate2"},
        {{"", "2003-05-01", "2003-05-20", "-1", ""}, "统计查询充值额输入错误！", "txtCze1"},
        {{"", "2003-05-01", "2003-05-20", "10", ""}, "统计查询充值额输入错误！", "txtCze2"},
        {{"", "2003-05-01", "2003-05-20", "10", "5"}, "统计查询充值额输入错误！", "txtCze2"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.message);
        recorder_.clear();
        type(*form, r.typed);
        // A refusal must stop before the print form appears.
        EXPECT_TRUE(recorder_.modals().empty()) << "no print form";
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(r.message));
        EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Warning);
        EXPECT_EQ(recorder_.messages().back().title, "【一卡通充值查询】");
        // The focus goes to the box the message is about.
        EXPECT_EQ(focused(*form), QString::fromUtf8(r.focus));
    }
}

// The expected rows are ordered by date and then by card, as the query orders them. For example,
// the upper bound 80 with lower bound 0 keeps 50, 30 and 80 in date order, r1 r3 r4, and bounds of
// 50 to 80 keep only r1 and r4.
TEST_F(YktczcxTest, TheReportShowsTheTopUpsThatPassByDateAndCard)
{
    std::unique_ptr<QDialog> form = openForm("Yktczcx");
    const QStringList r1 = {"600001", "2003-05-18", "09:00", "50.0000", "1001"};
    const QStringList r2 = {"600001", "2003-05-19", "10:00", "120.0000", "1001"};
    const QStringList r3 = {"600003", "2003-05-19", "11:00", "30.0000", "1001"};
    const QStringList r4 = {"600003", "2003-05-20", "12:00", "80.0000", "1001"};
    // With no matching rows, the template still prints one record row, and that row is empty.
    const QStringList none = {"", "", "", "", ""}; // the template's record row left empty
    const struct {
        const char *what;
        QStringList typed;
        QList<QStringList> records;
    } cases[] = {
        {"two days", {"", "2003.5.18", "2003-5-19", "", ""}, {r1, r2, r3}},
        {"one card", {"600003", "2003-05-01", "2003-05-31", "", ""}, {r3, r4}},
        {"a card number that is no card", {"600001' or 'a'='a", "2003-05-01", "2003-05-31", "", ""}, {none}},
        {"an upper bound alone", {"", "2003-05-01", "2003-05-31", "0", "80"}, {r1, r3, r4}},
        {"both bounds", {"", "2003-05-01", "2003-05-31", "50", "80"}, {r1, r4}},
        {"a reversed range", {"", "2003-05-31", "2003-05-01", "", ""}, {none}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FilledReport filled = report(*form, c.typed);
        // The field names are the aliases in the select, not the column names of the table.
        EXPECT_EQ(filled.fields, (QStringList{"卡号", "记帐日期", "记帐时间", "充值金额", "操作员"}));
        EXPECT_EQ(filled.records, c.records);
        EXPECT_EQ(filled.headings, (QStringList{"幸福超市", "管理员", "2003-05-20"}));
    }
    // Not one of the six cases raises a message.
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
}

// The expected strings show how each value is handled. A card number that is a single space adds
// no card condition, and bounds of 0 add no amount condition. A quote in the card is doubled and
// its trailing space is kept. 12.5 and 100 appear exactly as given.
TEST(TopUpSelect, TypedValuesAreLiteralsAndBoundsAboveZeroOnly)
{
    // A card of only a space, with both bounds at 0, leaves only the two date conditions.
    EXPECT_EQ(topUpSelect({"2003-05-01", "2003-05-31", " ", 0, 0}),
              "select 卡号,记帐日期,记帐时间,充值金额,操作员 from 一卡通充值信息 where 记帐日期 >= '2003-05-01' and 记帐日期 "
              "<='2003-05-31' order by 记帐日期,卡号");
    EXPECT_EQ(topUpSelect({"2003-05-01", "2003-05-31", "O'NE ", 12.5, 100}),
              "select 卡号,记帐日期,记帐时间,充值金额,操作员 from 一卡通充值信息 where 记帐日期 >= '2003-05-01' and 记帐日期 "
              "<='2003-05-31' and 卡号 ='O''NE ' and 充值金额 >= 12.5 and 充值金额 <= 100 order by 记帐日期,卡号");
}

} // namespace
