// The income and cost windows on the analysis shop: the live income by payment kind with each
// criterion and with and without the right to see pre-settled bills, and its failure; the posted
// totals and their failure; the date checks; the income detail's SELECT and rows; the cost detail
// filled two entries a line into the template's records.
#include "tests/management/reports/AnalysisShop.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/reports/ReportHandOver.h"
#include "management/reports/core/SalesStatistics.h"
#include "management/reports/templates/InstalledTemplates.h"
#include "platform/com/ControlHost.h"
#include "tests/support/WholeControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace testing_support;

namespace {

// The seven result boxes of the live income window, in the order every expected list of that test
// gives its figures, with the total last. Only the third and sixth names differ from kPostedBoxes,
// so each window is compared against its own list.
const QStringList kLiveBoxes = {"txtRmb", "txtCzk", "txtCozk", "txtXyk", "txtZp", "txtDwz", "txtTotel"};
const QStringList kPostedBoxes = {"txtRmb", "txtCzk", "txtChzk", "txtXyk", "txtZp", "txtHyqd", "txtTotel"};

// Reads the current text of each named QLineEdit on the form, in the order of boxes, so that a
// whole row of figures is checked with a single comparison.
QStringList boxTexts(QDialog &form, const QStringList &boxes)
{
    QStringList texts;
    for (const QString &box : boxes)
        texts << control<QLineEdit>(&form, box)->text();
    return texts;
}

// Amounts as the summaries show them: right-aligned in 16 characters.
QStringList in16(const QStringList &amounts)
{
    QStringList texts;
    for (const QString &a : amounts)
        texts << QStringLiteral("%1").arg(a, 16);
    return texts;
}

// Adds nothing to AnalysisShop. It gives these tests their fixture name and is the base of
// CostDetailTest.
class IncomeCostTest : public AnalysisShop {};

TEST_F(IncomeCostTest, TheLiveIncomeSumsEachKindAndCountsCashPartsAsCash)
{
    // Each row has a trace label, the value for CurrentOperator.MayPresettle, a callback that
    // fills the criteria on the opened form before 查询 is pressed, and the seven texts the live
    // boxes must then show.
    struct Case {
        const char *what;
        bool right;
        std::function<void(QDialog &)> criteria;
        QStringList boxes; // 人民币 … 会员签单, 合计
    };
    // Leaves every criterion at the form's default, so the query sums all bills of the business
    // date.
    const auto nothing = [](QDialog &) {};
    // Kind 2 carries a cash part of 20; the bill of kind 7 (and its cash part of 3) counts nowhere,
    // so the six boxes add up to the total; the pre-settled cash bill of 7.80 needs the right.
    const Case cases[] = {
        {"every bill", false, nothing, {"25.00", "58.00", "1.50", "5.60", "29.90", "9.80", "129.80"}},
        {"with the right", true, nothing, {"32.80", "58.00", "1.50", "5.60", "29.90", "9.80", "137.60"}},
        {"from 8 o'clock", false, [](QDialog &f) { type(&f, "txtTime1", "8"); },
         {"25.00", "58.00", "0.00", "0.00", "0.00", "9.80", "92.80"}},
        {"up to 01:00", false, [](QDialog &f) { type(&f, "txtTime3", "1"); },
         {"0.00", "0.00", "1.50", "5.60", "0.00", "0.00", "7.10"}},
        {"from 01:01 to 12:00", false,
         [](QDialog &f) {
             // Going by the case's label, these three typings give a range from 01:01 up to 12:00.
             // Only the first, second and fifth boxes keep amounts: 25.00 + 58.00 + 29.90 =
             // 112.90.
             type(&f, "txtTime1", "1");
             type(&f, "txtTime2", "1");
             type(&f, "txtTime3", "12");
         },
         {"25.00", "58.00", "0.00", "0.00", "29.90", "0.00", "112.90"}},
        {"the other branch", false, [](QDialog &f) { choose(f, "cboShop", "0002 东门店"); },
         {"0.00", "0.00", "0.00", "0.00", "29.90", "0.00", "29.90"}},
        {"a till and an operator", false,
         [](QDialog &f) {
             // Together the till and the operator narrow the query to a single bill, so its 5.60
             // is both the fourth box and the total.
             choose(f, "cboPos", "02 收银机02");
             choose(f, "cboCzy", "1001 管理员");
         },
         {"0.00", "0.00", "0.00", "5.60", "0.00", "0.00", "5.60"}},
    };
    // Each case opens its own form, and that form goes out of scope at the end of the iteration.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets the right itself, so a true left behind by the "with the right" row does
        // not carry into the rows after it. The right adds the pre-settled 7.80 to the first box:
        // 25.00 + 7.80 = 32.80, and 129.80 + 7.80 = 137.60.
        CurrentOperator.MayPresettle = c.right;
        auto form = open(QStringLiteral("Srcx"));
        // The label shows the shop's business date, which is the same for every case, before any
        // criterion is changed.
        EXPECT_EQ(control<QLabel>(form.get(), "lblDate")->text(), QStringLiteral("2003年05月20日"));
        c.criteria(*form);
        click(form.get(), "cmdQuery");
        EXPECT_EQ(boxTexts(*form, kLiveBoxes), c.boxes);
        // A successful query leaves the form on its second tab with lblTj hidden, whatever
        // criteria were chosen.
        EXPECT_EQ(control<QTabWidget>(form.get(), "tabPos")->currentIndex(), 1);
        EXPECT_FALSE(control<QLabel>(form.get(), "lblTj")->isVisible());
    }
    // Across all cases no message box may have been raised; recorder_ collects every one.
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(IncomeCostTest, ALiveIncomeThatFailsSaysSoAndShowsNoFigure)
{
    auto form = open(QStringLiteral("Srcx"));
    click(form.get(), "cmdQuery");
    // This first query must fill the total, so the empty boxes later can only come from the
    // failing query and not from a form that never filled them.
    ASSERT_EQ(control<QLineEdit>(form.get(), "txtTotel")->text(), QStringLiteral("129.80"));
    // Once 统计类别 is gone, the next query fails inside the database.
    shop_.execute(QStringLiteral("drop table 统计类别"));
    click(form.get(), "cmdQuery");
    // Exactly one message is expected. Its text starts with 未知错误！, its title names the window, and
    // all seven boxes are emptied instead of keeping 129.80.
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！"))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【当日营业收入查询】"));
    EXPECT_EQ(boxTexts(*form, kLiveBoxes), QStringList(7, QString()));
}

TEST_F(IncomeCostTest, PostedTotalsFollowTheRightAndTheShop)
{
    // A row gives the window to open, the right, a shop entry to choose or null to keep the
    // default, a begin date to type or null, and the boxes expected after the query.
    struct Case {
        const char *form;
        bool right;
        const char *shop;
        const char *begin;
        QStringList boxes;
    };
    // The range starts and ends on the day before the business date unless a begin is typed.
    const Case cases[] = {
        {"Srhzcx", false, nullptr, nullptr, in16({"380.00", "0.00", "40.00", "0.00", "60.00", "0.00", "480.00"})},
        {"Srhzcx", true, nullptr, nullptr, in16({"380.00", "0.00", "40.00", "0.00", "85.00", "0.00", "505.00"})},
        {"Srhzcx", false, "0002 东门店", nullptr, in16({"80.00", "0.00", "0.00", "0.00", "0.00", "0.00", "80.00"})},
        {"Srhzcx", false, nullptr, "2003-04-01", in16({"680.00", "50.00", "40.00", "30.00", "60.00", "20.00", "880.00"})},
        {"Cbhzcx", false, nullptr, nullptr, in16({"290.00"})},
        {"Cbhzcx", true, nullptr, "2003-5-18", in16({"461.00"})},
        {"Cbhzcx", false, "0002 东门店", "2003-06-01", in16({"0.00"})},
    };
    for (const Case &c : cases) {
        // The trace joins the form with each option that is set, for example "Cbhzcx with the
        // right2003-5-18", so a failing row can be told apart from the others.
        SCOPED_TRACE(std::string(c.form) + (c.right ? " with the right" : "") + (c.shop ? " 0002" : "") + (c.begin ? c.begin : ""));
        CurrentOperator.MayPresettle = c.right;
        auto form = open(QString::fromLatin1(c.form));
        // Both summaries open with the begin set to the day before the business date 2003-05-20.
        EXPECT_EQ(control<QLineEdit>(form.get(), "txtBegin")->text(), QStringLiteral("2003-05-19"));
        if (c.shop)
            choose(*form, "cboShop", QString::fromUtf8(c.shop));
        if (c.begin)
            type(form.get(), "txtBegin", QString::fromLatin1(c.begin));
        click(form.get(), "cmdQuery");
        // The cost summary shows only its total. A one-element expectation therefore compares
        // txtTotel alone, and any other length compares the seven posted boxes.
        EXPECT_EQ(boxTexts(*form, c.boxes.size() == 1 ? QStringList{"txtTotel"} : kPostedBoxes), c.boxes);
        EXPECT_EQ(control<QTabWidget>(form.get(), "tabPos")->currentIndex(), 1);
    }
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

// The contrast of two colours as the eye weighs it: 1 for the same colour, 21 for black on white.
double contrast(const QColor &a, const QColor &b)
{
    // Takes each channel as a fraction from 0 to 1, linearises it with the sRGB curve, and weights
    // green far above red and blue.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    // Dividing the lighter colour by the darker makes the order of the arguments irrelevant. White
    // (1) over black (0) gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The figures of the income and cost summaries are drawn in colours that can be read on their
// boxes, the pink total among them, though the boxes take no input.
TEST_F(IncomeCostTest, TheSummariesFiguresAreReadable)
{
    // Each summary is paired with the boxes that hold its figures; the cost summary has only its
    // total.
    const struct {
        const char *form;
        QStringList boxes;
    } windows[] = {{"Srcx", kLiveBoxes}, {"Srhzcx", kPostedBoxes}, {"Cbhzcx", {"txtTotel"}}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.form);
        auto form = open(QString::fromLatin1(w.form));
        click(form.get(), "cmdQuery");
        for (const QString &name : w.boxes) {
            const QLineEdit *box = control<QLineEdit>(form.get(), name);
            EXPECT_FALSE(box->isEnabled()) << "the results take no input";
            // A disabled box is painted with its Disabled colour group, so the contrast is
            // measured on the colours actually drawn. The test still reads the correct group if a
            // box were ever enabled.
            const QPalette::ColorGroup drawn = box->isEnabled() ? QPalette::Active : QPalette::Disabled;
            const QColor text = box->palette().color(drawn, QPalette::Text);
            const QColor base = box->palette().color(drawn, QPalette::Base);
            // 4.5 is the lowest ratio accepted between text and background. The message names the
            // box and both colours so a failure shows which pair is too faint.
            EXPECT_GE(contrast(text, base), 4.5) << name.toStdString() << ": " << text.name().toStdString() << " on "
                                                 << base.name().toStdString();
        }
        // Whatever the palette, the total's background in the disabled group must stay this pink.
        EXPECT_EQ(control<QLineEdit>(form.get(), "txtTotel")->palette().color(QPalette::Disabled, QPalette::Base),
                  QColor(255, 192, 203));
    }
}

// The summaries show their criteria whole, and 查询 sums what the user chose there: the shop picked
// in its list and the days typed into the two boxes, not the default day of every shop.
TEST_F(IncomeCostTest, TheSummariesShowTheirCriteriaWholeAndQueryWhatIsChosenThere)
{
    // For each of the three summaries, cutControls must report no names at all for a freshly
    // opened window.
    for (const char *name : {"Srcx", "Srhzcx", "Cbhzcx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cutControls(open(QString::fromLatin1(name)).get()), QStringList());
    }
    auto form = open(QStringLiteral("Cbhzcx"));
    // Trims the left padding that the summaries put before their amounts.
    const auto total = [&] { return control<QLineEdit>(form.get(), "txtTotel")->text().trimmed(); };
    auto *shop = control<QComboBox>(form.get(), "cboShop");
    // Two Down presses move the list to the other branch. This is asserted before the query, so a
    // change in the list's order fails here rather than at the total.
    QTest::keyClick(shop, Qt::Key_Down);
    QTest::keyClick(shop, Qt::Key_Down);
    ASSERT_EQ(shop->currentText(), QStringLiteral("0002 东门店"));
    click(form.get(), "cmdQuery");
    // The default range is the day before the business date. For the other branch alone that day
    // is 50.00, against 290.00 for both branches.
    EXPECT_EQ(total(), QStringLiteral("50.00")) << "the other branch's day, not 290.00 of both";

    // Home returns the list to its first entry, which the expectation below treats as every shop.
    // The two dates typed afterwards then widen the range to 04-30 through 05-18.
    QTest::keyClick(shop, Qt::Key_Home);
    type(form.get(), "txtBegin", "2003-04-30");
    type(form.get(), "txtEnd", "2003-05-18");
    click(form.get(), "cmdQuery");
    EXPECT_EQ(total(), QStringLiteral("240.00")) << "every shop from 04-30 to 05-18";
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(IncomeCostTest, ASummaryTellsADatabaseFailureAsSuch)
{
    // With both summary tables dropped, each summary's query fails in the database.
    shop_.execute(QStringLiteral("drop table 统计类别总表"));
    shop_.execute(QStringLiteral("drop table 成本统计总表"));
    for (const auto &[form, title] : {std::pair{"Srhzcx", "【营业收入汇总查询】"}, std::pair{"Cbhzcx", "【成本汇总查询】"}}) {
        SCOPED_TRACE(form);
        auto window = open(QString::fromLatin1(form));
        // Clearing after the window opens means only the message raised by 查询 is counted.
        recorder_.clear();
        click(window.get(), "cmdQuery");
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！"))) << recorder_.lastMessage().toStdString();
        EXPECT_EQ(recorder_.messages()[0].title, QString::fromUtf8(title));
        // A failed query leaves the first tab showing, whereas a successful one moves to index 1.
        EXPECT_EQ(control<QTabWidget>(window.get(), "tabPos")->currentIndex(), 0);
    }
}

TEST_F(IncomeCostTest, TheRangeWindowsCheckTheirDatesInOrder)
{
    // A row gives the window, the button to press, the begin and end texts, the exact message and
    // title expected, and the box that must hold the focus afterwards.
    struct Case {
        const char *form;
        const char *ok;
        const char *begin;
        const char *end;
        const char *message;
        const char *title;
        const char *focus;
    };
    const Case cases[] = {
        {"Srmxcx", "cmdQuery(0)", "  ", "2003-05-19", "请输入统计开始日期！", "【收入明细查询】", "txtBegin"},
        {"Srmxcx", "cmdQuery(0)", "2003-02-30", "2003-05-19", "统计开始日期格式输入错误！\r\n\r\n日期格式：[yyyy-mm-dd]",
         "【收入明细查询】", "txtBegin"},
        // These two take a box of blanks for a bad date; the cost detail's first message has no "！".
        {"Cbmxcx", "cmdQuery(0)", "", "2003-05-19", "请输入统计开始日期", "【成本明细查询】", "txtBegin"},
        {"Srhzcx", "cmdQuery", "  ", "2003-05-19", "统计开始日期格式输入错误！\r\n\r\n日期格式：[yyyy-mm-dd]", "【收入查询】",
         "txtBegin"},
        {"Cbhzcx", "cmdQuery", "2003-05-19", "", "请输入统计结束日期！", "【成本汇总查询】", "txtEnd"},
        {"Cbhzcx", "cmdQuery", "2003-05-19", "5/19", "统计结束日期格式输入错误！\r\n\r\n日期格式：[yyyy-mm-dd]",
         "【成本汇总查询】", "txtEnd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.begin + "|" + c.end);
        auto form = open(QString::fromLatin1(c.form));
        // setText puts the texts in place exactly as listed, blanks included, without typing them
        // key by key.
        control<QLineEdit>(form.get(), "txtBegin")->setText(QString::fromLatin1(c.begin));
        control<QLineEdit>(form.get(), "txtEnd")->setText(QString::fromLatin1(c.end));
        recorder_.clear();
        click(form.get(), QString::fromLatin1(c.ok));
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(recorder_.messages()[0].title, QString::fromUtf8(c.title));
        // A date error is reported with an information icon, returns the focus to the box at
        // fault, and opens no modal window, so no report is produced. The 2003-02-30 row fails
        // because February has no 30th.
        EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Information);
        EXPECT_EQ(form->focusWidget(), control<QLineEdit>(form.get(), QString::fromLatin1(c.focus)));
        EXPECT_TRUE(recorder_.modals().empty());
    }
}

TEST_F(IncomeCostTest, TheIncomeDetailReportsEachPostedDayWithTheColumnsTheRightAllows)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the right" : "without the right");
        CurrentOperator.MayPresettle = right;
        auto form = open(QStringLiteral("Srmxcx"));
        // The begin is typed with dots and without leading zeros. The check below shows the form
        // rewrote it as 2003-05-18 before building the SELECT.
        type(form.get(), "txtBegin", QStringLiteral("2003.5.18"));
        FilledReport report;
        // query presses the button and hands the print window it opens to the callback, which
        // keeps the filled report for the checks that follow.
        query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &print) { report = filledReport(print); });
        EXPECT_EQ(control<QLineEdit>(form.get(), "txtBegin")->text(), QStringLiteral("2003-05-18"));
        // With the right, each column adds its second counterpart to its first. Without it, only
        // the first counterpart is read. This is why the first figure of the 18th reads 200
        // without the right and 210 with it.
        const QString columns = right ? QStringLiteral("(人民币1+人民币2) as 人民币,(储值卡1+储值卡2) as 储值卡,(充值卡1+充值卡2) as 充值卡,"
                                                       "(信用卡1+信用卡2) as 信用卡,(支票1+支票2) as 支票,(会员签单1+会员签单2) as 会员签单,"
                                                       "(合计1+合计2) as 合计")
                                      : QStringLiteral("(人民币1) as 人民币,(储值卡1) as 储值卡,(充值卡1) as 充值卡,(信用卡1) as 信用卡,"
                                                       "(支票1) as 支票,(会员签单1) as 会员签单,(合计1) as 合计");
        // The end stays at its default of 2003-05-19, and rows are ordered by date and then
        // branch. That gives three records: the 18th, followed by both branches' lines of the
        // 19th.
        EXPECT_EQ(report.select, QStringLiteral("select 记帐日期,%1,星期 from 统计类别总表 where 记帐日期 >= '2003-05-18' and "
                                                "记帐日期 <= '2003-05-19' order by 记帐日期,分店编码")
                                     .arg(columns));
        // The report reads through the Jet OLE DB provider, pointed at the Mis file in the shop's
        // data folder.
        EXPECT_EQ(report.connection,
                  QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/Mis;Persist Security Info=False").arg(shop_.dataFolder()));
        EXPECT_EQ(report.fields, (QStringList{"记帐日期", "人民币", "储值卡", "充值卡", "信用卡", "支票", "会员签单", "合计", "星期"}));
        ASSERT_EQ(report.records.size(), 3);
        // Both branches' lines of the 19th, one after the other.
        EXPECT_EQ(report.records[0].first(), QStringLiteral("2003-05-18"));
        EXPECT_EQ(report.records[0][1].toDouble(), right ? 210 : 200);
        // In the 19th's first line the fifth field is 60 without the right and 85 with it, the
        // same 25 that separates 480.00 and 505.00 in the posted totals.
        EXPECT_EQ(report.records[1][5].toDouble(), right ? 85 : 60);
        EXPECT_EQ(report.records[2][1].toDouble(), 80);
        EXPECT_EQ(report.records[2].last(), QStringLiteral("一"));
        // The headings carry the shop name, the operator and the business date, in that order.
        EXPECT_EQ(report.headings, (QStringList{"幸福超市", "管理员", "2003-05-20"}));
    }
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

// Adds two helpers: one gives the cost template a chosen number of records, and one runs the cost
// detail and returns the report it handed over.
class CostDetailTest : public IncomeCostTest {
protected:
    // Makes the cost template hold that many records, as a designer could have saved it.
    void templateWithRecords(int records)
    {
        // The host widget and the report control exist only for the duration of this call; the
        // template leaves it only through SaveAs.
        QWidget host;
        com::ControlHost *control = reports::createReportControl(&host);
        reports::ReportHandOver handOver(*control);
        handOver.openTemplate(QStringLiteral("营业成本明细表.vO"));
        // Records are appended until the count is reached, so a template that already holds
        // enough, or more, is left as it is. A failed append ends the helper early through
        // ASSERT_TRUE.
        while (handOver.recordCount() < records)
            ASSERT_TRUE(handOver.appendRecord());
        // Saves over the installed template's path, so the cost detail opened afterwards finds
        // that many records in it. The call's Variant result must be true.
        ASSERT_TRUE(control->call(QStringLiteral("SaveAs"), {com::Variant(reports::templatePath(QStringLiteral("营业成本明细表.vO")))})
                        .deref()
                        .boolean());
    }

    FilledReport run(const char *begin, const char *end, const char *shop)
    {
        auto form = open(QStringLiteral("Cbmxcx"));
        // The end defaults to the day before the business date, checked before the helper
        // overwrites it.
        EXPECT_EQ(control<QLineEdit>(form.get(), "txtEnd")->text(), QStringLiteral("2003-05-19"));
        type(form.get(), "txtBegin", QString::fromLatin1(begin));
        type(form.get(), "txtEnd", QString::fromLatin1(end));
        if (shop)
            choose(*form, "cboShop", QString::fromUtf8(shop));
        FilledReport report;
        query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &print) { report = currentReport(print); });
        return report;
    }
};

TEST_F(CostDetailTest, TwoEntriesALineAppendedToTheRecordsTheTemplateHolds)
{
    using Records = QList<QStringList>;
    // A record of six empty fields, which is what a template record holds when nothing is written
    // into it.
    const QStringList empty(6, QString());
    struct Case {
        const char *what;
        int templateRecords;
        bool right;
        const char *begin;
        const char *end;
        const char *shop;
        Records records;
    };
    // Two query rows share one record: the first fills RQ1, LB1 and CB1, the second fills RQ2, LB2
    // and CB2. For example, three rows fill one and a half records, and the rest of the second
    // stays empty. Records are appended only as rows need them; a five-record template keeps its
    // three unused records empty. With the right, 100 becomes 106 and 240 becomes 255.
    const Case cases[] = {
        {"no row", 1, false, "2003-05-20", "2003-05-20", nullptr, {empty}},
        {"one row: a category without its row", 1, false, "2003-05-19", "2003-05-19", "0002 东门店",
         {{"2003-05-19", "", "50", "", "", ""}}},
        {"two rows, both branches", 1, false, "2003-05-19", "2003-05-19", nullptr,
         {{"2003-05-19", "日用百货", "240", "2003-05-19", "", "50"}}},
        {"three rows with the right", 1, true, "2003-05-18", "2003-05-19", "0001 总店",
         {{"2003-05-18", "食品", "106", "2003-05-18", "饮料", "50"}, {"2003-05-19", "日用百货", "255", "", "", ""}}},
        {"three rows into a template of five records", 5, false, "2003-05-18", "2003-05-19", "0001 总店",
         {{"2003-05-18", "食品", "100", "2003-05-18", "饮料", "50"}, {"2003-05-19", "日用百货", "240", "", "", ""}, empty, empty,
          empty}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOperator.MayPresettle = c.right;
        // Installing again at the start of each case means it begins from the installed template
        // rather than from the one a previous case saved with extra records.
        reports::installTemplates(shop_.backOfficeFolder() + QStringLiteral("/Report"));
        templateWithRecords(c.templateRecords);
        const FilledReport report = run(c.begin, c.end, c.shop);
        EXPECT_EQ(report.fields, (QStringList{"RQ1", "LB1", "CB1", "RQ2", "LB2", "CB2"}));
        EXPECT_EQ(report.records, c.records);
        // No statement or connection is handed over; the headings only come with rows.
        EXPECT_EQ(report.select, QString());
        EXPECT_EQ(report.connection, QString());
        // The first heading holds the shop name exactly when the records hold data, that is, in
        // every case except the single empty record.
        EXPECT_EQ(report.headings[0] == QStringLiteral("幸福超市"), c.records != Records{empty});
    }
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

} // namespace
