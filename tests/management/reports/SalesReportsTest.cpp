// The sales queries on the fixture shop as a clerk runs them: the criteria typed and chosen, the
// rows the fill leaves in Query, the SELECT handed to the report control and the report it fills,
// the on-screen sales query with its sorts and total.
#include "tests/management/reports/ReportShop.h"

#include "management/records/Globals.h"
#include "management/reports/SalesReports.h"
#include "platform/com/ControlHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

using Rows = QList<QStringList>;

// This is the work table the summary fill leaves in Query, one row per code.
const QString kSummaryRows = QStringLiteral("select 编码,数量小计,金额小计 from 销售汇总查询 order by 编码");
// The secondary sort by quantity keeps two lines of the same code in a fixed order.
const QString kDetailCodes = QStringLiteral("select 编码 from 销售明细查询 order by 编码,数量");

// row.value gives an empty string where a row is shorter than index, rather than failing.
QStringList column(const Rows &rows, int index)
{
    QStringList values;
    for (const QStringList &row : rows)
        values << row.value(index);
    return values;
}

class SalesReportsTest : public ReportShop {
protected:
    // Runs the criteria form's query and returns the report its print form filled.
    FilledReport run(QDialog &form, const QString &ok)
    {
        // Any message shown during the query fails here, so a case that expects an error cannot
        // use run.
        FilledReport report;
        query(form, ok, [&](QDialog &print) { report = filledReport(print); });
        EXPECT_EQ(recorder_.messageTexts(), QStringList());
        return report;
    }
};

TEST_F(SalesReportsTest, TheSummaryOfADayReachesTheReportWithItsHeadingsAndTotals)
{
    auto form = open(QStringLiteral("Xshzcx"));
    FilledReport report;
    bool previewed = false;
    // The preview is looked for while the print form is still open; it is found as a visible
    // top-level window titled 打印预览 and closed before the print form returns.
    query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &print) {
        report = filledReport(print);
        click(&print, "cmdPrint(0)");
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("打印预览")) {
                previewed = true;
                w->close();
            }
    });
    EXPECT_TRUE(previewed) << "打印(&P) opens the control's print preview";
    EXPECT_EQ(recorder_.messageTexts(), QStringList());

    // 010001 sold and returned nets to nothing and goes; the pre-settled bill is hidden from an
    // operator without the right; 099999 is not in the goods list; the other branch counts.
    EXPECT_EQ(queryRows(kSummaryRows), (Rows{{"010004", "1", "6.5"}, {"020003", "2", "5.6"}, {"030001", "1", "14.5"},
                                             {"040001", "6", "21"}, {"050001", "2", "19.6"}}));
    // The SELECT handed to the control must be exactly the one SalesReports builds for the
    // summary.
    EXPECT_EQ(report.select, reports::salesReportSelect(reports::SalesReport::Summary));
    EXPECT_EQ(report.connection, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/Query;Persist Security Info=False")
                                     .arg(shop_.backOfficeFolder()));
    EXPECT_EQ(report.fields, (QStringList{"编码", "品名", "规格", "单位", "数量小计", "金额小计"}));
    ASSERT_EQ(report.records.size(), 5);
    // The report shows four decimals where the work table gives 1 and 6.5.
    EXPECT_EQ(report.records[0], (QStringList{"010004", "O'Neil薯片", "70g", "袋", "1.0000", "6.5000"}));
    EXPECT_EQ(column(report.records, 0), (QStringList{"010004", "020003", "030001", "040001", "050001"}));
    EXPECT_EQ(report.headings, (QStringList{"幸福超市", "管理员", "2003-05-20"}));
    // The totals add the five rows: 1+2+1+6+2 = 12, and 6.5+5.6+14.5+21+19.6 = 67.2.
    EXPECT_EQ(report.totals, (QStringList{"合    计", "12", "67.2"}));
}

TEST_F(SalesReportsTest, EachCriterionNarrowsTheWorkTable)
{
    struct Case {
        const char *what;
        const char *form;
        std::function<void(QDialog &)> criteria;
        // sql names the work table to read back, either "summary" or "detail".
        const char *sql;
        QStringList codes;
    };
    const QString summary = QStringLiteral("select 编码 from 销售汇总查询 order by 编码");
    const Case cases[] = {
        {"a branch", "Xshzcx", [](QDialog &f) { choose(f, "cboShop", "0002 东门'店"); }, "summary", {"040001"}},
        // Till 02's return stands alone there: a quantity of -1 is kept.
        {"a till", "Xshzcx", [](QDialog &f) { choose(f, "cboPos", "02 收银机02"); }, "summary", {"010001", "020003"}},
        {"a category", "Xszhcx", [](QDialog &f) { choose(f, "cboLb", "02 饮料"); }, "summary", {"020003"}},
        {"a name with an apostrophe", "Xshzcx", [](QDialog &f) { type(&f, "txtPm", " O'N "); }, "summary", {"010004"}},
        {"a wildcard typed is a character", "Xshzcx", [](QDialog &f) { type(&f, "txtPm", "%"); }, "summary", {}},
        {"codes trimmed by the summary", "Xshzcx",
         [](QDialog &f) {
             // The summary trims the spaces, so the range runs from 02 to 03: 020003 is in, and
             // 030001 sorts after "03".
             type(&f, "txtNo", " 02");
             type(&f, "txtNo2", "03 ");
         },
         "summary", {"020003"}},
        {"codes as typed by the detail", "Xsmxcx",
         [](QDialog &f) {
             // The detail compares the codes as typed. " 02" sorts before every code because a
             // space precedes '0', and "03 " sorts after 020003 but before 030001, so 010001's two
             // lines, 010004 and 020003 fall in range.
             type(&f, "txtNo", " 02");
             type(&f, "txtNo2", "03 ");
         },
         "detail", {"010001", "010001", "010004", "020003"}},
        {"posted lines", "Xsmxcx", [](QDialog &f) { choose(f, "cboGz", "已记帐销售"); }, "detail", {"030001"}},
        {"lines not posted", "Xsmxcx", [](QDialog &f) { choose(f, "cboGz", "未记帐销售"); }, "detail",
         {"010001", "010001", "010004", "020003", "040001", "050001"}},
        {"a supplier picked by name", "Xshzcx",
         [](QDialog &f) {
             click(&f, "cmdGys");
             type(&f, "txtCx", "清泉'");
             click(&f, "cmdCx(0)");
             click(&f, "cmdCx(1)");
             // The search is typed with the apostrophe, and after both buttons the full supplier
             // name is in txtGys.
             EXPECT_EQ(control<QLineEdit>(&f, "txtGys")->text(), QStringLiteral("清泉's饮料"));
         },
         "summary", {"020003"}},
        {"a supplier taken away again", "Xshzcx",
         [](QDialog &f) {
             click(&f, "cmdGys");
             pickRow(&f, "grdGys", 1);
             click(&f, "cmdCx(1)");
             click(&f, "cmdGys");
             click(&f, "cmdCx(2)");
             // After a supplier is picked and the list is reopened, cmdCx(2) empties txtGys, so
             // the summary is unfiltered again.
             EXPECT_EQ(control<QLineEdit>(&f, "txtGys")->text(), QString());
         },
         "summary", {"010004", "020003", "030001", "040001", "050001"}},
    };
    // Marking 030001's lines as posted before the cases run lets the posted and unposted cases
    // split the detail.
    shop_.execute(QStringLiteral("update 帐单库 set 记帐 = True where 编码 = '030001'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open(QString::fromUtf8(c.form));
        c.criteria(*form);
        // Messages from filling the criteria are dropped, so run's check sees only the query's.
        recorder_.clear();
        // Only the detail form's OK button has no index.
        run(*form, form->objectName() == QLatin1String("Xsmxcx") ? QStringLiteral("cmdQuery") : QStringLiteral("cmdQuery(0)"));
        const QString sql = QString::fromUtf8(c.sql) == QLatin1String("detail") ? kDetailCodes : summary;
        EXPECT_EQ(column(queryRows(sql), 0), c.codes);
    }
}

TEST_F(SalesReportsTest, SummariesAddUpTheirDetailAndTheComprehensiveReportSortsByMargin)
{
    CurrentOperator.MayPresettle = true; // the pre-settled bill counts as well
    // Starting on the 19th makes both days count.
    const auto wholeRange = [this](QDialog &form) { type(&form, "txtBegin", "2003-05-19"); };
    auto detailForm = open(QStringLiteral("Xsmxcx"));
    wholeRange(*detailForm);
    const FilledReport detail = run(*detailForm, QStringLiteral("cmdQuery"));
    const Rows lines = queryRows(QStringLiteral("select 编码,数量,金额,成本小计 from 销售明细查询"));
    // The report holds one record per detail line.
    EXPECT_EQ(detail.records.size(), lines.size());

    // The detail summed per goods, goods whose quantities cancel out left out.
    std::map<QString, std::array<double, 3>> sums;
    // Each array holds quantity, amount and cost, in that order.
    for (const QStringList &line : lines)
        for (int i = 0; i < 3; ++i)
            sums[line[0]][size_t(i)] += line[i + 1].toDouble();
    Rows expected;
    // Codes whose quantities sum to zero are dropped, as the summary drops them.
    for (const auto &[code, s] : sums)
        if (std::abs(s[0]) > 1e-9)
            expected << QStringList{code, QString::number(s[0]), QString::number(s[1]), QString::number(s[2])};

    auto summaryForm = open(QStringLiteral("Xshzcx"));
    wholeRange(*summaryForm);
    run(*summaryForm, QStringLiteral("cmdQuery(0)"));
    EXPECT_EQ(queryRows(kSummaryRows), [&] {
        Rows r;
        for (const QStringList &row : expected)
            r << row.mid(0, 3);
        return r;
    }());

    auto comprehensive = open(QStringLiteral("Xszhcx"));
    wholeRange(*comprehensive);
    // optXscx(2) picks the margin order that the select check and the record order below rely on.
    click(comprehensive.get(), "optXscx(2)");
    const FilledReport byMargin = run(*comprehensive, QStringLiteral("cmdQuery(0)"));
    // The comprehensive fill leaves the same per-code sums, with cost added.
    EXPECT_EQ(queryRows(QStringLiteral("select 编码,数量小计,金额小计,成本小计 from 销售汇总查询 order by 编码")), expected);
    EXPECT_EQ(byMargin.select, reports::salesReportSelect(reports::SalesReport::Comprehensive, 2));
    // The margin is the gross profit per 100 of the amount, the highest first.
    const Rows margins = queryRows(QStringLiteral("select 编码,销售毛利,销售毛利率 from 销售汇总查询 order by 销售毛利率 desc"));
    EXPECT_EQ(column(byMargin.records, 0), column(margins, 0));
    for (const QStringList &m : margins) {
        const auto &s = sums[m[0]];
        EXPECT_NEAR(m[1].toDouble(), s[1] - s[2], 1e-9) << m[0].toStdString();
        // Profit is amount minus cost, and the rate divides by 1 when the amount is 0: an amount
        // of 10 and a cost of 7 give 3 and 30.
        EXPECT_NEAR(m[2].toDouble(), (s[1] - s[2]) * 100 / (s[1] == 0 ? 1 : s[1]), 1e-6) << m[0].toStdString();
    }
}

TEST_F(SalesReportsTest, AFailingFillIsToldAndLeavesNoPrintForm)
{
    // A Query without its work table: the fill fails at its first step.
    {
        db::Database query = db::Database::open(shop_.backOfficeFolder() + QStringLiteral("/Query"));
        // With the work table gone, the fill's first step fails.
        query.execute(QStringLiteral("drop table 销售汇总查询"));
    }
    auto form = open(QStringLiteral("Xshzcx"));
    // A plain click is used, not query, because no modal is expected, and the recorder must show
    // none.
    click(form.get(), "cmdQuery(0)");
    EXPECT_TRUE(recorder_.modals().empty()) << "the print form is not shown";
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // Only the prefix is fixed; the database's own error text follows it.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！\r\n\r\n错误信息：[")))
        << recorder_.lastMessage().toStdString();
    // The title carries the criteria form's name in brackets.
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【销售汇总查询】"));
    // The criteria form stays with its entries for another try.
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SalesReportsTest, TheSalesQueryShowsItsGridInEachOrderWithTheTotal)
{
    struct Case {
        const char *what;
        std::function<void(QDialog &)> criteria;
        QStringList codes;
        const char *total;
    };
    const Case cases[] = {
        {"by code", [](QDialog &) {}, {"010004", "020003", "030001", "040001", "050001"}, "67.20"},
        {"by amount", [](QDialog &f) { click(&f, "optXscx(2)"); }, {"040001", "050001", "030001", "010004", "020003"}, "67.20"},
        // The morning's sales from 9 to 11 o'clock, both ends included; the time box takes "9:0".
        {"a time of day",
         [](QDialog &f) {
             type(&f, "txtTime1", "9:0");
             // The range takes the 9:00 bill (2.5 and 14.5), the other branch's 10:00 bill (21)
             // and the 11:00 bill (19.6 and 6.5), which add up to 64.10; the 12:00 bill falls
             // outside.
             type(&f, "txtTime2", "11:00");
         },
         {"010001", "010004", "030001", "040001", "050001"}, "64.10"},
        {"an operator", [](QDialog &f) { choose(f, "cboSyy", "1001 管理员"); }, {"010001", "020003"}, "3.10"},
        // The name condition reads the short name: 010004's full name holds "O'N", its short one not.
        {"the short name", [](QDialog &f) { type(&f, "txtPm", "O'N"); }, {}, "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open(QStringLiteral("Xscx"));
        c.criteria(*form);
        QStringList codes;
        QString total;
        query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &result) {
            auto *grid = control<QTableView>(&result, "DBGrid1");
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                codes << grid->model()->index(r, 0).data().toString();
            total = control<QLineEdit>(&result, "txtTotel")->text();
        });
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(total, QString::fromLatin1(c.total));
    }
    auto form = open(QStringLiteral("Xscx"));
    // A freshly opened form starts with an empty time box, so times typed in earlier cases do not
    // carry over.
    EXPECT_EQ(control<QLineEdit>(form.get(), "txtTime1")->text(), QString());
}

} // namespace
