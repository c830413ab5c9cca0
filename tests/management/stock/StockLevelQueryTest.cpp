// The stock detail and summary on three warehouses: one report line per stock row by each
// criterion, straight from the main database; the summary one line per goods over every warehouse,
// a sum of 0 kept and a code the goods table lacks listed without its names.
#include "tests/management/stock/StockReports.h"

#include "management/stock/StockLevelQuery.h"

#include <QComboBox>

#include <algorithm>

using namespace testing_support;

namespace {

// The seven rows spread three goods and an orphan code over warehouses 00, 01 and 02, including a
// negative quantity.
class StockLevelQueryTest : public StockReportTest {
protected:
    void SetUp() override
    {
        StockReportTest::SetUp();
        shop_.execute(QStringLiteral("delete from 库存信息"));
        // The fields are code, warehouse, category and quantity.
        const std::tuple<const char *, const char *, const char *, double> rows[] = {
            {"010001", "00", "01", 5}, {"010001", "01", "01", 10}, {"010001", "02", "01", 2},
            {"020001", "00", "02", 3}, {"020001", "01", "02", -3}, {"030001", "02", "03", 7},
            {"099999", "01", "09", 4}, // a goods the goods table lacks
        };
        for (const auto &[code, warehouse, category, quantity] : rows)
            shop_.execute(QStringLiteral("insert into 库存信息 (编码,仓库,品种类别,库存量) values (?,?,?,?)"),
                          {code, warehouse, category, quantity});
    }

    // The report's code and quantity of each line, sorted (a goods' lines share their code).
    static QStringList codesAndStock(const FilledReport &report)
    {
        QStringList lines;
        for (const QStringList &r : report.records)
            lines << r.value(0) + QLatin1Char('|') + r.value(5);
        // The lines are sorted because the tests do not depend on the report's row order, and each
        // goods has several lines.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(StockLevelQueryTest, TheDetailListsEveryStockRowOfTheCriteria)
{
    struct Case {
        const char *what;
        std::function<void(QDialog &)> criteria;
        QStringList lines;
    };
    const Case cases[] = {
        {"everything", [](QDialog &) {},
         {"010001|10.", "010001|2.", "010001|5.", "020001|-3.", "020001|3.", "030001|7.", "099999|4."}},
        {"a warehouse", [](QDialog &f) { choose(f, "cboCk", "02 二号仓库"); }, {"010001|2.", "030001|7."}},
        {"the shop floor", [](QDialog &f) { choose(f, "cboCk", "00 门  市"); }, {"010001|5.", "020001|3."}},
        {"a category", [](QDialog &f) { choose(f, "cboPzlb", "02 饮料"); }, {"020001|-3.", "020001|3."}},
        // The goods table does not know the orphan's supplier: it goes.
        {"a supplier", [](QDialog &f) { pickSupplier(f, "0001"); }, {"010001|10.", "010001|2.", "010001|5."}},
        {"codes", [](QDialog &f) {
             // The padded codes are trimmed, and both bounds are inclusive, so 010001 and 099999
             // fall outside.
             type(&f, "txtBm1", "020001 ");
             type(&f, "txtBm2", " 030001");
         },
         {"020001|-3.", "020001|3.", "030001|7."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open(QStringLiteral("Kcmxcx"));
        c.criteria(*form);
        const FilledReport report = run(*form, QStringLiteral("cmdHjcx(0)"));
        EXPECT_EQ(codesAndStock(report), c.lines);
    }
    auto form = open(QStringLiteral("Kcmxcx"));
    const FilledReport report = run(*form, QStringLiteral("cmdHjcx(0)"));
    // With no criteria, the select matches the one built from default criteria.
    EXPECT_EQ(report.select, stock::stockDetailSelect({}));
    // The detail report reads the main database directly through the Jet OLE DB provider.
    EXPECT_EQ(report.connection, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
                                     .arg(shop_.misPath()));
    // Field 5 is taken from the record itself because which of 010001's three rows comes first is
    // not fixed.
    EXPECT_EQ(report.records.front(), (QStringList{"010001", "6901234500011", "红烧牛肉方便面", "105g", "袋",
                                                   report.records.front().value(5), "2.5"}));
    // The orphan code is the last record, with empty names and price.
    EXPECT_EQ(report.records.back(), (QStringList{"099999", "", "", "", "", "4.", ""}));
    EXPECT_EQ(report.headings, (QStringList{"幸福超市", "管理员", "2003-05-20"}));
}

TEST_F(StockLevelQueryTest, TheSummaryAddsUpEveryWarehouseAndKeepsAZeroSum)
{
    auto form = open(QStringLiteral("Kchzcx"));
    const FilledReport report = run(*form, QStringLiteral("cmdHjcx(0)"));
    // The sums are 5+10+2=17, 3+(−3)=0 (still kept as a row), 7, and 4 for the orphan.
    EXPECT_EQ(queryRows(QStringLiteral("select 编码,库存量 from 库存数量汇总 order by 编码")),
              (QStringList{"010001|17", "020001|0", "030001|7", "099999|4"}));
    // The goods copy holds the summed goods the goods table has, with the full name.
    EXPECT_EQ(queryRows(QStringLiteral("select 编码,品名 from 商品信息 order by 编码")),
              (QStringList{"010001|红烧牛肉方便面", "020001|饮用矿泉水", "030001|无磷洗衣粉"}));
    EXPECT_EQ(report.select, stock::stockSummarySelect());
    EXPECT_EQ(records(report), (QStringList{"010001|6901234500011|红烧牛肉方便面|105g|袋|17.|2.5",
                                            "020001|6901234500073|饮用矿泉水|550ml|瓶|0|1.5",
                                            "030001|6901234500127|无磷洗衣粉|1.5kg|袋|7.|14.5", "099999|||||4.|"}));
    // The total is 17+0+7+4=28.
    EXPECT_EQ(report.totals, (QStringList{"合    计", "28"}));

    // The stock rows' own category and the codes.
    choose(*form, QStringLiteral("cboPzlb"), QStringLiteral("01 食品"));
    run(*form, QStringLiteral("cmdHjcx(0)"));
    EXPECT_EQ(queryRows(QStringLiteral("select 编码,库存量 from 库存数量汇总")), QStringList{"010001|17"});
    choose(*form, QStringLiteral("cboPzlb"), QStringLiteral("所有品种类别"));
    // The category goes back to all, and only the lower code bound is set, so the orphan 099999
    // stays.
    type(form.get(), QStringLiteral("txtBm1"), QStringLiteral("030001"));
    run(*form, QStringLiteral("cmdHjcx(0)"));
    EXPECT_EQ(queryRows(QStringLiteral("select 编码,库存量 from 库存数量汇总 order by 编码")), (QStringList{"030001|7", "099999|4"}));
}

TEST_F(StockLevelQueryTest, WithoutCategoriesTheDetailsListChoosesNothing)
{
    shop_.execute(QStringLiteral("delete from 品种类别"));
    auto detail = open(QStringLiteral("Kcmxcx"));
    // With no categories, the combo has no current item, and the query still returns all seven
    // rows unfiltered.
    EXPECT_EQ(control<QComboBox>(detail.get(), QStringLiteral("cboPzlb"))->currentIndex(), -1);
    EXPECT_EQ(run(*detail, QStringLiteral("cmdHjcx(0)")).records.size(), 7);
}

} // namespace

namespace {

TEST_F(StockReportTest, EveryStockAndGoodsQueryOpensFromItsMenuItem)
{
    // Each entry is the menu item, the form it opens and that form's caption.
    expectMenuOpens({
        {"mnu406", "Spcxdy", "商品信息查询"},           {"mnu商品数量查询", "Spslcx", "商品数量查询"},
        {"mnu407", "Rkmxcx", "入库明细查询"},           {"mnu出库明细查询", "Ckmxcx", "出库明细查询"},
        {"mnu调拨明细查询", "Dbmxcx", "调拨明细查询"}, {"mnu库存明细查询", "Kcmxcx", "库存明细查询"},
        {"mnu库存汇总查询", "Kchzcx", "库存汇总查询"}, {"mnu410", "Kcqhcx", "库存缺货信息"},
        {"mnu411", "Kcbjcx", "库存报警查询"},           {"mnu412", "Zxspcx", "滞销商品查询"},
    });
    // Opening every form raised no box.
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
}

} // namespace
