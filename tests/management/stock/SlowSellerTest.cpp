// The slow sellers of a period: the goods of the category whose sales of every shop and till lie
// within the bounds, or that did not sell at all, with pre-settled bills counted only for an
// operator with the right; and the checks of the criteria form in their order.
#include "tests/management/stock/StockReports.h"

#include "management/stock/Zxspcx2.h"
#include "tests/support/Bills.h"

#include <QLabel>

using namespace testing_support;

namespace {

// The four bills give known quantities per goods, shop and date for the period checks.
class SlowSellerTest : public StockReportTest {
protected:
    void SetUp() override
    {
        StockReportTest::SetUp();
        Bills bills(shop_.misPath());
        // The first bill uses the default shop, till and date.
        bills.add({.lines = {{"010001", 3, 2.5}, {"010002", 12, 7.8}, {"010006", 10, 79.9}}});
        bills.add({.shop = "0002", .till = "02", .lines = {{"010003", 6, 8.9}}});
        // This second sale of 6 of 010003 counts only when the operator has the pre-settle right.
        bills.add({.presettled = true, .lines = {{"010003", 6, 8.9}}});
        // The date is before the period typed in `criteria`, so 010005 counts as unsold.
        bills.add({.date = "2003-04-30", .lines = {{"010005", 5, 29.9}}});
    }

    // The goods of category 01 from the 1st of the month, with the bounds typed.
    std::unique_ptr<QDialog> criteria(const char *lower, const char *upper)
    {
        auto form = open(QStringLiteral("Zxspcx"));
        // Only the begin date is typed; the end date stays as the form sets it.
        type(form.get(), QStringLiteral("txtBegin"), QStringLiteral("2003-5-1"));
        choose(*form, QStringLiteral("cboLb"), QStringLiteral("01 食品"));
        type(form.get(), QStringLiteral("txtSl1"), QString::fromUtf8(lower));
        type(form.get(), QStringLiteral("txtSl2"), QString::fromUtf8(upper));
        return form;
    }

    // The report's goods and the quantity each sold.
    static QStringList sold(const FilledReport &report)
    {
        QStringList lines;
        for (const QStringList &r : report.records)
            lines << r.value(0) + QLatin1Char('|') + r.value(5);
        return lines;
    }
};

TEST_F(SlowSellerTest, GoodsWithinTheBoundsAndUnsoldGoodsAreListed)
{
    struct Case {
        const char *what;
        const char *lower, *upper;
        bool right;
        QStringList goods;
    };
    // 010001 sold 3, 010002 12, 010003 6 (at another shop) and 6 pre-settled, 010006 10; 010004 and
    // 010005 (sold before the period) nothing.
    const Case cases[] = {
        {"0 to 10", "0", "10", false, {"010001|3.0000", "010003|6.0000", "010004|", "010005|", "010006|10.0000"}},
        {"0 to 10, the pre-settled bill counted", "0", "10", true, {"010001|3.0000", "010004|", "010005|", "010006|10.0000"}},
        {"5 to 10", "5", "10", false, {"010003|6.0000", "010004|", "010005|", "010006|10.0000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This is a global that persists across cases. The last case leaves it false, and the run
        // after the loop depends on that.
        CurrentOperator.MayPresettle = c.right;
        auto form = criteria(c.lower, c.upper);
        const FilledReport report = run(*form, QStringLiteral("cmdQuery(0)"));
        EXPECT_EQ(sold(report), c.goods);
        // The status label shows only while the fill is in progress.
        EXPECT_FALSE(control<QLabel>(form.get(), QStringLiteral("lblTj"))->isVisible()) << "hidden once the fill is done";
    }
    auto form = criteria("0", "10");
    const FilledReport report = run(*form, QStringLiteral("cmdQuery(0)"));
    EXPECT_EQ(report.select, Zxspcx2::reportSelect());
    // The amount 7.5000 is the 3 units of 010001 sold at 2.5.
    EXPECT_EQ(report.records.front(), (QStringList{"010001", "6901234500011", "红烧牛肉方便面", "105g", "袋", "3.0000", "7.5000"}));
    // Without the right, the third line is the unsold 010004, with empty quantity and amount.
    EXPECT_EQ(report.records[2], (QStringList{"010004", "6901234500042", "原味薯片", "70g", "袋", "", ""}));
}

TEST_F(SlowSellerTest, TheChecksInTheirOrder)
{
    struct Case {
        const char *begin, *end, *lower, *upper, *message, *focus;
    };
    // Each case makes every earlier field valid, so exactly one check fails. The three bound cases
    // (empty, not a number, lower above upper) share one message and focus.
    const Case cases[] = {
        {"", "2003-05-20", "0", "10", "请输入销售统计开始日期！", "txtBegin"},
        {"2003-02-30", "2003-05-20", "0", "10", "销售统计开始日期格式输入错误！\r\n\r\n日期格式：[yyyy-mm-dd]", "txtBegin"},
        {"2003-05-01", " ", "0", "10", "请输入销售统计结束日期！", "txtEnd"},
        {"2003-05-01", "2003-5-32", "0", "10", "销售统计结束日期格式输入错误！\r\n\r\n日期格式：[yyyy-mm-dd]", "txtEnd"},
        {"2003-05-01", "2003-05-20", "0", "", "滞销商品数量输入错误！", "txtSl2"},
        {"2003-05-01", "2003-05-20", "0", "件", "滞销商品数量输入错误！", "txtSl2"},
        {"2003-05-01", "2003-05-20", "11", "10", "滞销商品数量输入错误！", "txtSl2"},
    };
    // One form serves every case, and each field is retyped every time.
    auto form = open(QStringLiteral("Zxspcx"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        recorder_.clear();
        type(form.get(), QStringLiteral("txtBegin"), QString::fromUtf8(c.begin));
        type(form.get(), QStringLiteral("txtEnd"), QString::fromUtf8(c.end));
        type(form.get(), QStringLiteral("txtSl1"), QString::fromUtf8(c.lower));
        type(form.get(), QStringLiteral("txtSl2"), QString::fromUtf8(c.upper));
        click(form.get(), QStringLiteral("cmdQuery(0)"));
        EXPECT_EQ(recorder_.messageTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(recorder_.messages().front().title, QStringLiteral("【滞销商品查询】"));
        EXPECT_EQ(focused(*form), QString::fromUtf8(c.focus));
        // No report form was opened for any failed check.
        EXPECT_TRUE(recorder_.modals().empty());
    }
}

} // namespace
