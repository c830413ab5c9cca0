// The goods information query and the goods counts: retail or whole-package goods by each criterion
// in code or stock-code order, a goods without a stock code in neither; the counts per category kept
// by a recount in one transaction, whose totals count goods of unknown categories too.
#include "tests/management/stock/StockReports.h"

#include "management/stock/Spcxdy2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace testing_support;

namespace {

class GoodsQueryTest : public StockReportTest {
protected:
    void SetUp() override
    {
        StockReportTest::SetUp();
        // A second whole package, of noodles; a goods without a stock code; a name with an apostrophe.
        shop_.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,品种类别,供应商,库存编码,折合数量,单价1) "
                                     "values ('090001','方便面(箱)','红烧牛肉方便面整箱','01','0001','010001',24,55)"));
        shop_.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,品种类别,供应商,单价1) "
                                     "values ('090002','散货','散装货','01','0001',1)"));
        shop_.execute(QStringLiteral("update 商品信息 set 品名 = ? where 编码 = '010004'"), {QStringLiteral("O'Neil薯片")});
    }

    // The goods codes of the report (a report without rows keeps one empty record row).
    static QStringList codes(const FilledReport &report)
    {
        QStringList list;
        for (const QStringList &r : report.records)
            if (!r.value(0).isEmpty())
                list << r.value(0);
        return list;
    }
    static QStringList column(QDialog &form, const QString &grid, int col)
    {
        QStringList values;
        auto *view = control<QTableView>(&form, grid);
        for (int r = 0; view && r < view->model()->rowCount(); ++r)
            values << view->model()->index(r, col).data().toString();
        return values;
    }
};

TEST_F(GoodsQueryTest, EachCriterionOfTheGoodsInformation)
{
    struct Case {
        const char *what;
        std::function<void(QDialog &)> criteria;
        QStringList codes;
    };
    const Case cases[] = {
        {"whole packages by code", [](QDialog &f) { click(&f, "optLssp(1)"); }, {"020002", "090001"}},
        {"whole packages by their stock goods", [](QDialog &f) {
             click(&f, "optLssp(1)");
             click(&f, "optPx(1)");
         },
         {"090001", "020002"}},
        {"a part of the short name, apostrophe and all", [](QDialog &f) { type(&f, "txtPm", " O'N "); }, {"010004"}},
        {"a wildcard typed is searched for", [](QDialog &f) { type(&f, "txtPm", "%"); }, {}},
        {"prices from 5 to 10", [](QDialog &f) {
             type(&f, "txtDj", "5");
             type(&f, "txtDj2", "10元");
         },
         {"010002", "010003", "010004", "030002", "050001", "050002"}},
        {"an exact barcode", [](QDialog &f) { type(&f, "txtTm", "6901234500011"); }, {"010001"}},
        {"a category and a supplier", [](QDialog &f) {
             choose(f, "cboPzlb", "04 烟酒");
             pickSupplier(f, "0003");
         },
         {"040001", "040002"}},
        {"codes", [](QDialog &f) {
             type(&f, "txtBm", "020001 ");
             type(&f, "txtBm2", " 020004");
         },
         {"020001", "020003", "020004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = open(QStringLiteral("Spcxdy"));
        c.criteria(*form);
        EXPECT_EQ(codes(run(*form, QStringLiteral("cmdSpxx(0)"))), c.codes);
    }

    // No criterion: every retail goods in code order, never the one without a stock code; price
    // bounds of 0 and text set none.
    auto form = open(QStringLiteral("Spcxdy"));
    type(form.get(), QStringLiteral("txtDj"), QStringLiteral("0"));
    type(form.get(), QStringLiteral("txtDj2"), QStringLiteral("abc"));
    const FilledReport report = run(*form, QStringLiteral("cmdSpxx(0)"));
    EXPECT_EQ(codes(report).size(), 20);
    EXPECT_FALSE(codes(report).contains(QStringLiteral("090002")));
    EXPECT_EQ(report.select, Spcxdy2::reportSelect({}));
    EXPECT_EQ(report.fields, (QStringList{"编码", "条码", "助记码", "品名2", "规格", "单位", "单价1", "成本", "库存编码"}));
}

TEST_F(GoodsQueryTest, TheCountsPerCategoryAndTheirTotals)
{
    // A retail goods of a category the table does not have.
    shop_.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,品种类别,库存编码) values ('099001','杂项','杂项','09','099001')"));
    {
        auto form = open(QStringLiteral("Spslcx"));
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtLs"))->text(), QStringLiteral("0")) << "never counted";
        click(form.get(), QStringLiteral("cmdPzlb"));
        EXPECT_EQ(column(*form, QStringLiteral("grdPzlb"), 2), (QStringList{"6", "4", "5", "2", "3"}));
        EXPECT_EQ(column(*form, QStringLiteral("grdPzlb"), 3), (QStringList{"1", "1", "0", "0", "0"}));
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtLs"))->text(), QStringLiteral("21"));
        EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtZj"))->text(), QStringLiteral("2"));
    }
    // Opened again: the stored counts added up, without the unknown category.
    auto form = open(QStringLiteral("Spslcx"));
    EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtLs"))->text(), QStringLiteral("20"));
    EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtZj"))->text(), QStringLiteral("2"));

    // A recount that fails on one category rewrites none.
    shop_.execute(QStringLiteral("insert into 商品信息 (编码,品名,品名2,品种类别,库存编码) values ('010098','面','面','01','010098')"));
    shop_.execute(QStringLiteral("create trigger 锁定 before update on 品种类别 when new.编码 = '05' "
                                 "begin select raise(abort, 'locked'); end"));
    click(form.get(), QStringLiteral("cmdPzlb"));
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！\r\n\r\n错误信息["))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(recorder_.messages().front().title, QStringLiteral("【商品数量查询】"));
    EXPECT_EQ(recorder_.messages().front().icon, ui::Icon::Warning);
    EXPECT_EQ(misRows(QStringLiteral("select 零售 from 品种类别 where 编码 = '01'")), QStringList{"6"});
}

TEST_F(GoodsQueryTest, WithoutCategoriesThereIsNothingToCount)
{
    shop_.execute(QStringLiteral("delete from 品种类别"));
    auto form = open(QStringLiteral("Spslcx"));
    EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtLs"))->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>(form.get(), QStringLiteral("txtZj"))->text(), QStringLiteral("0"));
    EXPECT_TRUE(control<QPushButton>(form.get(), QStringLiteral("cmdPzlb"))->isHidden());
}

} // namespace
