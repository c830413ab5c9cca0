// The shortage and alarm queries over the stock limits: a goods is short at its minimum with a
// suggested purchase and not above it or without one; short goods go into the shared attachment
// list once each, leave it one by one or all together, and either list prints through the one
// template; the alarm lists the statuses of the last daily posting.
#include "tests/management/stock/StockReports.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace testing_support;

namespace {

// Each test starts from exactly the five limit rows below, so the shortage list is known in
// advance.
class ShortageTest : public StockReportTest {
protected:
    void SetUp() override
    {
        StockReportTest::SetUp();
        // Emptying the table first means no row from the demo shop can join the shortage or alarm
        // lists.
        shop_.execute(QStringLiteral("delete from 库存管理"));
        // The fields are code, highest, lowest, stock, status and suggested purchase. For example,
        // 020001 has stock 2, at or below its minimum of 10, and a suggested purchase of 30, so it
        // is short.
        const std::tuple<const char *, double, double, double, const char *, int> limits[] = {
            {"010001", 100, 20, 20, "", 50},      // at its minimum, a purchase suggested: short
            {"010002", 100, 20, 21, "", 30},      // above its minimum
            {"010003", 100, 20, 10, "需购", 0},   // no purchase suggested
            {"020001", 50, 10, 2, "需购", 30},    // short
            {"030001", 10, 2, 40, "超储", 0},
        };
        // The category stored is the code's first two characters, so "020001" goes in as "02". The
        // category filters depend on this.
        for (const auto &[code, highest, lowest, stock, status, suggested] : limits)
            shop_.execute(QStringLiteral("insert into 库存管理 (编码,品种类别,最高库存量,最低库存量,库存量,库存状态,建议购货) "
                                         "values (?,?,?,?,?,?,?)"),
                          {code, QString::fromLatin1(code).left(2), highest, lowest, stock, status, suggested});
    }

    // Buttons are found by their indexed names, "cmdSpxx(0)" to "cmdSpxx(4)".
    static QPushButton *button(QDialog &form, int index)
    {
        return control<QPushButton>(&form, QStringLiteral("cmdSpxx(%1)").arg(index));
    }
    // Which of the buttons 0 to 4 are not hidden, as "01234".
    static QString shownButtons(QDialog &form)
    {
        QString shown;
        for (int i = 0; i < 5; ++i)
            if (!button(form, i)->isHidden())
                shown += QString::number(i);
        return shown;
    }
    static void showTab(QDialog &form, int tab) { control<QTabWidget>(&form, QStringLiteral("tabBb"))->setCurrentIndex(tab); }
};

TEST_F(ShortageTest, ShortGoodsGoIntoTheAttachmentListOnceAndLeaveItAgain)
{
    // The attachment table is emptied only at the start, and nothing resets it afterwards. The
    // second query at the end of the test depends on that.
    auto criteria = open(QStringLiteral("Kcqhcx"));
    shop_.execute(QStringLiteral("delete from 商品缺货附表"));
    FilledReport attachmentReport, shortageReport;
    query(*criteria, QStringLiteral("cmdSpxx(0)"), [&](QDialog &form) {
        EXPECT_EQ(misRows(QStringLiteral("select count(*) from 商品缺货附表")), QStringList{"0"});
        // With no row in the attachment table, only print (0) and transfer (1) are shown.
        EXPECT_EQ(shownButtons(form), QStringLiteral("01")) << "an empty attachment list offers nothing";
        auto *shortage = control<QTableView>(&form, QStringLiteral("grdSpxx"));
        // Only 010001 (stock 20 at minimum 20, suggested 50) and 020001 qualify. 010002 is above
        // its minimum, and 010003 has no suggested purchase.
        ASSERT_EQ(shortage->model()->rowCount(), 2);
        EXPECT_EQ(shortage->model()->index(1, 0).data().toString(), QStringLiteral("020001"));

        pickRow(&form, QStringLiteral("grdSpxx"), 0);
        click(&form, QStringLiteral("cmdSpxx(1)"));
        // The top and bottom amounts match highest minus stock and lowest minus stock: 100−20=80
        // and 20−20=0. For 020001 they are 48 and 8.
        EXPECT_EQ(misRows(QStringLiteral("select 编码,条码,品名2,规格,单位,最高补货量,最低补货量,正常补货量 from 商品缺货附表")),
                  QStringList{"010001|6901234500011|红烧牛肉方便面|105g|袋|80|0|50"});
        // A row in the attachment table brings up print-attachment (2), remove-one (3) and
        // remove-all (4).
        EXPECT_EQ(shownButtons(form), QStringLiteral("01234"));
        // Transferring the same selected row a second time is refused with an information box, and
        // the count stays 1.
        click(&form, QStringLiteral("cmdSpxx(1)"));
        ASSERT_EQ(recorder_.messageTexts(), QStringList{"该商品已转入附表信息。"});
        EXPECT_EQ(recorder_.messages().front().title, QStringLiteral("Lumora管理系统"));
        EXPECT_EQ(recorder_.messages().front().icon, ui::Icon::None);
        EXPECT_EQ(misRows(QStringLiteral("select count(*) from 商品缺货附表")), QStringList{"1"});
        // The messages are cleared so that the check after the form closes covers only the steps
        // that follow.
        recorder_.clear();

        // The attachment list's report, then the shortage list's, on the third tab.
        showTab(form, 1);
        // Printing the attachment list also moves the form to the report tab, index 2.
        click(&form, QStringLiteral("cmdSpxx(2)"));
        EXPECT_EQ(control<QTabWidget>(&form, QStringLiteral("tabBb"))->currentIndex(), 2);
        attachmentReport = filledReport(form);
        showTab(form, 0);
        // Transferring row 1 (020001) before printing means both lists have been filled through
        // the same report.
        pickRow(&form, QStringLiteral("grdSpxx"), 1);
        click(&form, QStringLiteral("cmdSpxx(1)"));
        click(&form, QStringLiteral("cmdSpxx(0)"));
        shortageReport = filledReport(form);

        showTab(form, 1);
        pickRow(&form, QStringLiteral("grdFb"), 0);
        // Removing the selected first row leaves only 020001.
        click(&form, QStringLiteral("cmdSpxx(3)"));
        EXPECT_EQ(misRows(QStringLiteral("select 编码 from 商品缺货附表")), QStringList{"020001"});
        EXPECT_EQ(shownButtons(form), QStringLiteral("01234"));
        // With no new pick, the second removal takes the last row left, and the extra buttons hide
        // again.
        click(&form, QStringLiteral("cmdSpxx(3)"));
        EXPECT_EQ(shownButtons(form), QStringLiteral("01")) << "the last row gone";
        showTab(form, 0);
        // Both goods go back in, so that remove-all has more than one row to clear.
        for (int row : {0, 1}) {
            pickRow(&form, QStringLiteral("grdSpxx"), row);
            click(&form, QStringLiteral("cmdSpxx(1)"));
        }
        showTab(form, 1);
        click(&form, QStringLiteral("cmdSpxx(4)"));
        EXPECT_EQ(shownButtons(form), QStringLiteral("01"));
        EXPECT_EQ(misRows(QStringLiteral("select count(*) from 商品缺货附表")), QStringList{"0"});
        // The list is shared and stays: one goods kept for the next run.
        showTab(form, 0);
        click(&form, QStringLiteral("cmdSpxx(1)"));
    });
    // None of the transfers or removals after the clear raised a box.
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
    // Non-zero amounts print with a trailing point, while the zero bottom amount prints as "0".
    EXPECT_EQ(records(attachmentReport), QStringList{"010001|6901234500011|红烧牛肉方便面|105g|袋|80.|0|50."});
    // The suggested purchase is a whole number in the limits, a number in the attachment list.
    EXPECT_EQ(records(shortageReport), (QStringList{"010001|6901234500011|红烧牛肉方便面|105g|袋|80.|0|50",
                                                    "020001|6901234500073|饮用矿泉水|550ml|瓶|48.|8.|30"}));
    // The headings are the shop and operator names that the fixture's SetUp set, followed by a
    // date.
    EXPECT_EQ(shortageReport.headings, (QStringList{"幸福超市", "管理员", "2003-05-20"}));

    // Reopening from the same criteria form finds the row transferred at the end of the first run.
    query(*criteria, QStringLiteral("cmdSpxx(0)"), [&](QDialog &form) {
        EXPECT_EQ(shownButtons(form), QStringLiteral("01234")) << "the list kept from the run before";
    });
}

TEST_F(ShortageTest, NoShortGoodsOffersNeitherReportNorTransfer)
{
    auto criteria = open(QStringLiteral("Kcqhcx"));
    // Category 03 holds only 030001, which has stock 40 against a minimum of 2, so nothing is
    // short.
    choose(*criteria, QStringLiteral("cboPzlb"), QStringLiteral("03 日用百货"));
    query(*criteria, QStringLiteral("cmdSpxx(0)"), [&](QDialog &form) {
        EXPECT_EQ(control<QTableView>(&form, QStringLiteral("grdSpxx"))->model()->rowCount(), 0);
        // An empty shortage list hides even print and transfer, where a filled list shows both.
        EXPECT_TRUE(button(form, 0)->isHidden());
        EXPECT_TRUE(button(form, 1)->isHidden());
    });
}

TEST_F(ShortageTest, TheAlarmListsTheStatusesOfTheLastPosting)
{
    struct Case {
        const char *what;
        std::function<void(QDialog &)> criteria;
        QStringList lines;
    };
    // Only rows with a non-empty status appear. 010001 and 010002 have none, and 020001 is listed
    // by its status even though it is also short.
    const Case cases[] = {
        {"every status", [](QDialog &) {}, {"010003|需购", "020001|需购", "030001|超储"}},
        {"over-stock", [](QDialog &f) { choose(f, "cboBjzt", "超储"); }, {"030001|超储"}},
        {"wanted goods of a category", [](QDialog &f) {
             choose(f, "cboBjzt", "需购");
             choose(f, "cboPzlb", "01 食品");
         },
         {"010003|需购"}},
        {"a supplier", [](QDialog &f) { pickSupplier(f, "0002"); }, {"020001|需购"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh form for each case keeps one case's choices from carrying into the next.
        auto form = open(QStringLiteral("Kcbjcx"));
        c.criteria(*form);
        const FilledReport report = run(*form, QStringLiteral("cmdQuery(0)"));
        QStringList lines;
        for (const QStringList &r : report.records)
            lines << r.value(0) + QLatin1Char('|') + r.value(8);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(report.fields, (QStringList{"编码", "条码", "品名2", "单位", "规格", "最高库存量", "最低库存量", "库存量", "库存状态"}));
    }
}

} // namespace
