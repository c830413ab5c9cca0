// The bill and return queries on the fixture shop: the bills found with their total, the boxes and
// lines following the bill under the cursor by key and by mouse (each bill's own shop), and the
// returns with and without the right to see pre-settled bills.
#include "tests/management/reports/ReportShop.h"

#include "management/records/Globals.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace {

class BillQueriesTest : public ReportShop {};

TEST_F(BillQueriesTest, TheLinesAndBoxesFollowTheBillUnderTheCursor)
{
    // By the time of each bill of the 20th (the header grid's second column): its till, discount,
    // payment, operator and lines. The other branch's bill has the same till and number as the
    // morning's bill and shows its own line only.
    const std::map<QString, QStringList> bills = {
        {"09:00", {"01", "0.00", "01", "1002", "010001 030001"}},
        {"10:00", {"01", "0.00", "01", "1002", "040001"}},
        {"11:00", {"01", "0.00", "06", "1002", "050001 010004"}},
        {"12:00", {"02", "0.00", "04", "1001", "010001 020003"}},
        {"16:00", {"01", "0.00", "01", "1002", "099999"}},
    };
    auto form = open(QStringLiteral("Zdcx"));
    int seen = 0;
    query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &result) {
        auto *grid = control<QTableView>(&result, "grdZd");
        EXPECT_EQ(result.focusWidget(), grid);
        EXPECT_EQ(control<QLineEdit>(&result, "txtTotel")->text(), QStringLiteral("72.20"));
        ASSERT_EQ(grid->model()->rowCount(), 5);
        const auto check = [&](int row) {
            const QString time = grid->model()->index(row, 1).data().toString();
            SCOPED_TRACE(time.toStdString());
            const QStringList &bill = bills.at(time);
            EXPECT_EQ(control<QLineEdit>(&result, "txtDate")->text(), QStringLiteral("2003-05-20"));
            EXPECT_EQ(control<QLineEdit>(&result, "txtPosId")->text(), bill[0]);
            EXPECT_EQ(control<QLineEdit>(&result, "txtZk")->text(), bill[1]);
            EXPECT_EQ(control<QLineEdit>(&result, "txtJsfs")->text(), bill[2]);
            EXPECT_EQ(control<QLineEdit>(&result, "txtCzy")->text(), bill[3]);
            EXPECT_EQ(gridColumn(result, "grdMx", 0).join(QLatin1Char(' ')), bill[4]);
            ++seen;
        };
        check(0);
        for (int row = 1; row < 5; ++row) {
            QTest::keyClick(grid, Qt::Key_Down);
            check(row);
        }
        pickRow(&result, "grdZd", 1);
        check(1);
    });
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(BillQueriesTest, TotalsFollowTheRightAndAnEmptyRangeShowsNothing)
{
    struct Case {
        const char *what;
        bool right;
        const char *begin;
        int bills;
        const char *total;
    };
    const Case cases[] = {
        {"without the right", false, "2003-05-20", 5, "72.20"},
        // The pre-settled bill pays money out: it lowers the total.
        {"with the right", true, "2003-05-20", 6, "70.40"},
        {"a reversed range", false, "2003-05-21", 0, "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOperator.MayPresettle = c.right;
        auto form = open(QStringLiteral("Zdcx"));
        type(form.get(), "txtBegin", QString::fromLatin1(c.begin));
        query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &result) {
            EXPECT_EQ(control<QTableView>(&result, "grdZd")->model()->rowCount(), c.bills);
            EXPECT_EQ(control<QLineEdit>(&result, "txtTotel")->text(), QString::fromLatin1(c.total));
            if (c.bills == 0) {
                EXPECT_EQ(control<QLineEdit>(&result, "txtPosId")->text(), QString());
                EXPECT_EQ(control<QTableView>(&result, "grdMx")->model()->rowCount(), 0);
            }
        });
    }
}

TEST_F(BillQueriesTest, ReturnsCountPreSettledBillsForEveryOperator)
{
    struct Case {
        const char *what;
        bool right;
        const char *shop;
        QStringList codes;
        const char *total;
    };
    const Case cases[] = {
        {"without the right", false, nullptr, {"010001", "010002"}, "-10.30"},
        {"with the right", true, nullptr, {"010001", "010002"}, "-10.30"},
        {"a branch without returns", false, "0002 东门'店", {}, "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurrentOperator.MayPresettle = c.right;
        auto form = open(QStringLiteral("Thcx"));
        if (c.shop)
            choose(*form, "cboShop", QString::fromUtf8(c.shop));
        recorder_.clear();
        query(*form, QStringLiteral("cmdQuery(0)"), [&](QDialog &result) {
            EXPECT_EQ(gridColumn(result, "grdMx", 4), c.codes);
            EXPECT_EQ(control<QLineEdit>(&result, "txtTotel")->text(), QString::fromLatin1(c.total));
            QCoreApplication::processEvents(); // the form has become active
        });
        if (c.codes.isEmpty()) {
            ASSERT_EQ(recorder_.messages().size(), 1u);
            EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("无满足查询条件的退货信息！"));
            EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("退货查询"));
        } else {
            EXPECT_EQ(recorder_.messageTexts(), QStringList());
        }
    }
}

} // namespace
