// The report templates: each one the build ships opens in the report control with the three
// heading aliases and the SELECT's columns as its fields; the generator gives the built bytes again
// from the descriptions and says which line of a description is wrong.
#include "tests/management/reports/ReportShop.h"

#include "management/cards/Yktczcx.h"
#include "management/reports/PartnerQuery.h"
#include "management/reports/SalesReports.h"
#include "management/reports/core/SalesStatistics.h"
#include "management/stock/BillPrint.h"
#include "management/stock/LimitQuery.h"
#include "management/stock/MovementQuery.h"
#include "management/stock/Spcxdy2.h"
#include "management/stock/StockLevelQuery.h"
#include "management/stock/Zxspcx2.h"
#include "management/reports/templates/InstalledTemplates.h"
#include "tools/reportgen/ReportTemplate.h"
#include "platform/com/ControlHost.h"
#include "platform/db/Recordset.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>

using namespace testing_support;

namespace {

// Test fixture over the shop the base class seeds; shop_ and recorder_ come from there. It adds a
// helper that reads the column names of a query without reading any of its rows.
class TemplatesTest : public ReportShop {
protected:
    // The column names of a SELECT run on a database file.
    static QStringList columns(const QString &file, const QString &select)
    {
        // The database file is passed in because some report queries run on the back office's
        // query database and others on the main one.
        db::Database db = db::Database::open(file);
        // The recordset is opened with no parameters, so every SELECT given here must be complete
        // in itself.
        db::Recordset rs = db.openRecordset(select, {}, db::RecordsetType::Snapshot);
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.fieldName(i);
        return names;
    }
};

// Builds a map from each template file name to the fields and aliases it must show, checks that
// the map's names are exactly the shipped ones, and then opens each template in the report
// control.
TEST_F(TemplatesTest, EveryShippedTemplateOpensWithItsAliasesAndTheColumnsOfItsSelect)
{
    using reports::SalesReport;
    using stock::Movement;
    // The query database under the back office folder; each entry below runs its SELECT against
    // the file that its report reads.
    const QString query = shop_.backOfficeFolder() + QStringLiteral("/Query");
    const QString mis = shop_.misPath();
    struct Expected {
        QStringList fields; // the columns of the SELECT, in order
        // Kept in QString sort order because the aliases read from the control are sorted before
        // they are compared. Comparing UTF-16 units puts 制表 before 制表日期, which is a prefix match,
        // and both before 单位名称, since U+5236 is less than U+5355.
        QStringList aliases = {"制表", "制表日期", "单位名称"};
    };
    // A bill prints the fields of its lines that it shows, and its header's values on aliases of
    // their own.
    const QStringList billFields = {"编码", "品名2", "规格", "单位", "数量", "单价", "小计", "单价1", "备注"};
    // These header aliases are shared by all three bills; each bill adds its own aliases to them.
    const QStringList billAliases = {"制单", "记帐单号", "记帐日期"};
    const auto bill = [&](QStringList aliases) {
        aliases << billAliases;
        // The list is sorted after appending so that it matches the sorted alias list read back
        // from the control, whatever order each bill's own aliases were written in.
        aliases.sort();
        return Expected{billFields, aliases};
    };
    // Keyed by template file name. The case of the suffix matters: ".vo" marks the three bill
    // templates that are checked against the bill line columns further down, and ".vO" marks every
    // other template.
    const std::map<QString, Expected> selects = {
        {"商品销售明细表.vO", {columns(query, reports::salesReportSelect(SalesReport::Detail))}},
        {"商品销售汇总表.vO", {columns(query, reports::salesReportSelect(SalesReport::Summary))}},
        {"商品销售综合表.vO", {columns(query, reports::salesReportSelect(SalesReport::Comprehensive))}},
        {"供应商明细表.vO", {columns(mis, reports::partnerSelect(reports::Partner::Supplier, {}))}},
        {"客户明细表.vO", {columns(mis, reports::partnerSelect(reports::Partner::Customer, {}))}},
        {"入库明细表.vO", {columns(query, stock::movementSelect(Movement::StockIn))}},
        {"出库明细表.vO", {columns(query, stock::movementSelect(Movement::StockOut))}},
        {"调拨明细表.vO", {columns(query, stock::movementSelect(Movement::Transfer))}},
        {"库存数量明细表.vO", {columns(mis, stock::stockDetailSelect({}))}},
        {"库存数量汇总表.vO", {columns(query, stock::stockSummarySelect())}},
        {"库存缺货明细表.vO", {columns(mis, stock::shortageReportSelect(stock::shortageCondition({})))}},
        {"库存报警明细表.vO", {columns(mis, stock::alarmSelect({}))}},
        {"滞销商品明细表.vO", {columns(query, Zxspcx2::reportSelect())}},
        {"商品信息明细表.vO", {columns(mis, Spcxdy2::reportSelect({}))}},
        {"商品入库单.vo", bill({"供货单位", "入库仓库", "入库类别", "采购", "验收"})},
        {"商品出库单.vo", bill({"供货单位", "出库仓库", "出库类别", "经办"})},
        {"商品调拨单.vo", bill({"调出仓库", "调入仓库", "调拨类别", "经办"})},
        {"一卡通充值明细表.vO",
         {columns(mis, topUpSelect({"2003-01-01", "2003-12-31", "", 0, 0})), {"制表人", "制表日期", "单位名称"}}},
        {"营业收入明细表.vO", {columns(mis, reports::incomeDetailSelect(true))}},
        // Filled field by field by its form, two entries a line.
        {"营业成本明细表.vO", {{"RQ1", "LB1", "CB1", "RQ2", "LB2", "CB2"}}},
        // A form filled by alias alone, without records.
        {"一卡通充值回单.vO", {{}, {"储值余额", "充值日期", "充值金额", "卡号", "备注", "姓名", "操作员"}}},
    };
    // A std::map cannot hold a name twice, so a duplicate shipped name shows up as a mismatch in
    // the comparison below.
    QStringList names;
    for (const auto &[name, expected] : selects)
        names << name;
    QStringList shipped = reports::templateNames();
    shipped.sort();
    // Both lists are sorted, so the test fails only on a template that is shipped but not
    // described here, or described here but not shipped, and never on order.
    names.sort();
    EXPECT_EQ(shipped, names);

    // The columns of a stock-in bill's line query. All three bill kinds are checked against this
    // one list.
    const QStringList lineColumns = columns(mis, stock::billPrintSelect(stock::BillKind::StockIn, {"2003-05-20", 1}));
    for (const auto &[name, expected] : selects) {
        SCOPED_TRACE(name.toStdString());
        com::ControlHost control;
        // Setting FileName loads the template, which runs its start script. Any message box that
        // script raises is caught by recorder_ and checked on the next line.
        control.create(QStringLiteral("VORLYN.VorlynCtrl.3"));
        control.set(QStringLiteral("FileName"), com::Variant(shop_.backOfficeFolder() + QStringLiteral("/Report/") + name));
        EXPECT_EQ(recorder_.messageTexts(), QStringList()) << "the template's start script runs without an error";
        QStringList aliases;
        // The control returns the count as a 16-bit integer, so the index is a qint16 that is
        // passed straight back to GetAliasName.
        for (qint16 i = 0; i < control.call(QStringLiteral("GetAliasCount")).i2(); ++i)
            aliases << control.call(QStringLiteral("GetAliasName"), {com::Variant(i)}).bstr();
        aliases.sort();
        EXPECT_EQ(aliases, expected.aliases);
        // Listing an alias is not enough: each expected alias must also accept a sample value,
        // which SetAliasCell reports by returning true.
        for (const QString &alias : std::as_const(expected.aliases))
            EXPECT_TRUE(control.call(QStringLiteral("SetAliasCell"), {com::Variant(alias), com::Variant("王丽")}).boolean())
                << alias.toStdString();
        QStringList bound;
        for (qint16 i = 0; i < control.call(QStringLiteral("GetFieldCount")).i2(); ++i)
            bound << control.call(QStringLiteral("GetFieldName"), {com::Variant(i)}).bstr();
        // The fields are compared without sorting, so a template's field order must follow its
        // SELECT's column order.
        EXPECT_EQ(bound, expected.fields);
        // endsWith is case-sensitive by default, so only the lowercase ".vo" bill templates reach
        // this check.
        if (name.endsWith(QLatin1String(".vo"))) {
            for (const QString &field : std::as_const(bound))
                EXPECT_TRUE(lineColumns.contains(field)) << field.toStdString() << " is no column of the bill's lines";
        }
        // Templates made only of aliases have no field list and are skipped. Every other template
        // must report exactly one record once it is opened.
        if (!expected.fields.isEmpty()) {
            EXPECT_EQ(control.call(QStringLiteral("GetRecordCount")), com::Variant(qint16(1)));
        }
    }
}

// Every description in the folder is parsed and generated. The generated bytes must not change
// between runs and must equal the installed template that the description names.
TEST(TemplateDescriptions, TheDescriptionsGiveTheShippedBytesAgain)
{
    const QDir folder(QStringLiteral(TEMPLATE_DESCRIPTIONS));
    int made = 0;
    for (const QString &file : folder.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        // The folder's build file also matches "*.txt", but it is not a description, so it is
        // skipped.
        if (file == QLatin1String("CMakeLists.txt"))
            continue;
        SCOPED_TRACE(file.toStdString());
        QFile description(folder.filePath(file));
        ASSERT_TRUE(description.open(QIODevice::ReadOnly));
        const reportgen::TemplateDescription d = reportgen::parseDescription(QString::fromUtf8(description.readAll()), file);
        const QByteArray bytes = reportgen::templateBytes(d);
        // Generating twice from the same description must give equal bytes, so the output depends
        // on nothing but the description.
        EXPECT_EQ(bytes, reportgen::templateBytes(d));
        EXPECT_EQ(bytes, reports::templateFile(d.file));
        ++made;
    }
    // 21 is the number of templates the first test expects to be shipped, so a description that
    // goes missing or a stray extra one changes this count.
    EXPECT_EQ(made, 21);
}

TEST(TemplateDescriptions, AFaultyLineIsNamed)
{
    const QString good = QStringLiteral(
        "file 日报.vO\ntitle 日报\npaper A4 portrait\n"
        "column 编码 编码 100 text\ncolumn 品名 品名 200 text\ncolumn 数量 数量 100 0.000 sum\ncolumn 金额 金额 100 #,##0.00 sum\n");
    EXPECT_NO_THROW(reportgen::parseDescription(good, QStringLiteral("日报.txt")));
    const std::pair<const char *, const char *> faults[] = {
        {"file 日报.xls\n", "日报.txt:1: a template file ends in .vO or .vo"},
        {"paper Letter portrait\n", "日报.txt:1: the paper is A4 or A3"},
        {"column 单价 单价 wide 0.00\n", "日报.txt:1: the width is a number of pixels from 8 to 1000"},
        {"column 单价 单价 80 0.0000\n", "日报.txt:1: unknown format \"0.0000\""},
        {"column 品名 名称 80 text sum\n", "日报.txt:1: a text column has no total"},
        {"column 编码 编码 80 text\n", "日报.txt:5: the field 编码 is named twice"},
        {"colour red\n", "日报.txt:1: unknown line \"colour\""},
        {"headings some\n", "日报.txt:1: the headings are \"none\" or \"standard\""},
        {"alias 制表 制表人\n", "日报.txt: the alias 制表 is a heading's"},
    };
    for (const auto &[line, message] : faults) {
        SCOPED_TRACE(line);
        const QString text = QString::fromUtf8(line) + good;
        // The text must be rejected with a DescriptionError whose message matches exactly; if
        // parsing accepts it, the case fails.
        try {
            reportgen::parseDescription(text, QStringLiteral("日报.txt"));
            ADD_FAILURE() << "accepted";
        } catch (const reportgen::DescriptionError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
        }
    }
}

// "headings none" drops the three heading cells, so only the three aliases in the description get
// cells above the table.
TEST(TemplateDescriptions, AListingsOwnCellsStandAboveItsTable)
{
    // A bill: three cells of its own, two to a row, and no shop, date or operator cells.
    const reportgen::TemplateDescription d = reportgen::parseDescription(
        QStringLiteral("file 单.vo\ntitle 单\npaper A4 portrait\nheadings none\nalias 供货单位 供货单位\nalias 记帐日期 入库日期\n"
                       "alias 制单 制单\ncolumn 编码 编码 100 text\ncolumn 品名 品名 200 text\ncolumn 数量 数量 100 0.000 sum\n"
                       "column 金额 金额 100 #,##0.00 sum\n"),
        QStringLiteral("单.txt"));
    // buildTemplate gives the structured report data before it is turned into bytes, so cell
    // positions can be read directly.
    const vorlyn::ReportFileData file = reportgen::buildTemplate(d);
    std::map<QString, std::pair<int, int>> cells;
    for (const vorlyn::AliasRecord &a : file.aliases)
        cells[text::fromGbk(a.name)] = {a.cell.row, a.cell.col};
    // The title on row 1, the cells on rows 2 and 3, the headings on 4, the record row on 5.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells["供货单位"].first, 2);
    EXPECT_EQ(cells["记帐日期"].first, 2);
    // The two cells on row 2 are laid out left to right in the order of the alias lines.
    EXPECT_GT(cells["记帐日期"].second, cells["供货单位"].second);
    // The third cell starts row 3 in the first cell's column: two cells to a row.
    EXPECT_EQ(cells["制单"], std::pair(3, cells["供货单位"].second));
    ASSERT_TRUE(file.fieldLinks);
    EXPECT_EQ(file.fieldLinks->firstRow, 5);
}

TEST(TemplateDescriptions, AFormOfAliasesIsNoListingAndNamesEachAliasOnce)
{
    const QString form = QStringLiteral("file 回单.vO\ntitle 回单\npaper A4 portrait\nalias 卡号 卡号\nalias 金额 充值金额\n");
    const reportgen::TemplateDescription d = reportgen::parseDescription(form, QStringLiteral("回单.txt"));
    // d.aliases holds only the description's alias lines, in the order they appear; an alias
    // line's second word becomes the label.
    ASSERT_EQ(d.aliases.size(), 2);
    EXPECT_EQ(d.aliases[1].alias, "金额");
    EXPECT_EQ(d.aliases[1].label, "充值金额");
    const std::pair<QString, const char *> faults[] = {
        {form + "alias 卡号 号码\n", "回单.txt:6: the alias 卡号 is named twice"},
        // With columns the aliases are cells above a listing's table, which has four columns at least.
        {form + "column 编码 编码 100 text\n", "回单.txt: a template has four columns at least"},
    };
    for (const auto &[text, message] : faults) {
        SCOPED_TRACE(message);
        try {
            reportgen::parseDescription(text, QStringLiteral("回单.txt"));
            ADD_FAILURE() << "accepted";
        } catch (const reportgen::DescriptionError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
        }
    }
}

} // namespace
