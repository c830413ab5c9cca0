// The report templates: each one the build ships opens in the report control with the three
// heading aliases and the SELECT's columns as its fields; the generator gives the built bytes again
// from the descriptions and says which line of a description is wrong.
#include "tests/management/reports/ReportShop.h"

#include "management/cards/Yktczcx.h"
#include "management/reports/PartnerQuery.h"
#include "management/reports/SalesReports.h"
#include "management/reports/SalesStatistics.h"
#include "management/reports/templates/InstalledTemplates.h"
#include "management/reports/templates/ReportTemplate.h"
#include "platform/com/ControlHost.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>

using namespace testing_support;

namespace {

class TemplatesTest : public ReportShop {
protected:
    // The column names of a SELECT run on a database file.
    static QStringList columns(const QString &file, const QString &select)
    {
        db::Database db = db::Database::open(file);
        db::Recordset rs = db.openRecordset(select, {}, db::RecordsetType::Snapshot);
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i)
            names << rs.fieldName(i);
        return names;
    }
};

TEST_F(TemplatesTest, EveryShippedTemplateOpensWithItsAliasesAndTheColumnsOfItsSelect)
{
    using reports::SalesReport;
    const QString query = shop_.backOfficeFolder() + QStringLiteral("/Query");
    struct Expected {
        QStringList fields; // the columns of the SELECT, in order
        QStringList aliases = {"制表", "制表日期", "单位名称"};
    };
    const std::map<QString, Expected> selects = {
        {"商品销售明细表.vO", {columns(query, reports::salesReportSelect(SalesReport::Detail))}},
        {"商品销售汇总表.vO", {columns(query, reports::salesReportSelect(SalesReport::Summary))}},
        {"商品销售综合表.vO", {columns(query, reports::salesReportSelect(SalesReport::Comprehensive))}},
        {"供应商明细表.vO", {columns(shop_.misPath(), reports::partnerSelect(reports::Partner::Supplier, {}))}},
        {"客户明细表.vO", {columns(shop_.misPath(), reports::partnerSelect(reports::Partner::Customer, {}))}},
        {"一卡通充值明细表.vO",
         {columns(shop_.misPath(), topUpSelect({"2003-01-01", "2003-12-31", "", 0, 0})), {"制表人", "制表日期", "单位名称"}}},
        {"营业收入明细表.vO", {columns(shop_.misPath(), reports::incomeDetailSelect(true))}},
        // Filled field by field by its form, two entries a line.
        {"营业成本明细表.vO", {{"RQ1", "LB1", "CB1", "RQ2", "LB2", "CB2"}}},
        // A form filled by alias alone, without records.
        {"一卡通充值回单.vO", {{}, {"储值余额", "充值日期", "充值金额", "卡号", "备注", "姓名", "操作员"}}},
    };
    QStringList names;
    for (const auto &[name, expected] : selects)
        names << name;
    QStringList shipped = reports::templateNames();
    shipped.sort();
    names.sort();
    EXPECT_EQ(shipped, names);

    for (const auto &[name, expected] : selects) {
        SCOPED_TRACE(name.toStdString());
        com::ControlHost control;
        control.create(QStringLiteral("VORLYN.VorlynCtrl.3"));
        control.set(QStringLiteral("FileName"), com::Variant(shop_.backOfficeFolder() + QStringLiteral("/Report/") + name));
        EXPECT_EQ(recorder_.messageTexts(), QStringList()) << "the template's start script runs without an error";
        QStringList aliases;
        for (qint16 i = 0; i < control.call(QStringLiteral("GetAliasCount")).i2(); ++i)
            aliases << control.call(QStringLiteral("GetAliasName"), {com::Variant(i)}).bstr();
        aliases.sort();
        EXPECT_EQ(aliases, expected.aliases);
        QStringList bound;
        for (qint16 i = 0; i < control.call(QStringLiteral("GetFieldCount")).i2(); ++i)
            bound << control.call(QStringLiteral("GetFieldName"), {com::Variant(i)}).bstr();
        EXPECT_EQ(bound, expected.fields);
        if (!expected.fields.isEmpty()) {
            EXPECT_EQ(control.call(QStringLiteral("GetRecordCount")), com::Variant(qint16(1)));
        }
        EXPECT_TRUE(control.call(QStringLiteral("SetAliasCell"), {com::Variant(expected.aliases.front()), com::Variant("王丽")})
                        .boolean());
    }
}

TEST(TemplateDescriptions, TheDescriptionsGiveTheShippedBytesAgain)
{
    const QDir folder(QStringLiteral(TEMPLATE_DESCRIPTIONS));
    int made = 0;
    for (const QString &file : folder.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        if (file == QLatin1String("CMakeLists.txt"))
            continue;
        SCOPED_TRACE(file.toStdString());
        QFile description(folder.filePath(file));
        ASSERT_TRUE(description.open(QIODevice::ReadOnly));
        const reportgen::TemplateDescription d = reportgen::parseDescription(QString::fromUtf8(description.readAll()), file);
        const QByteArray bytes = reportgen::templateBytes(d);
        EXPECT_EQ(bytes, reportgen::templateBytes(d));
        EXPECT_EQ(bytes, reports::templateFile(d.file));
        ++made;
    }
    EXPECT_EQ(made, 9);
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
    };
    for (const auto &[line, message] : faults) {
        SCOPED_TRACE(line);
        const QString text = QString::fromUtf8(line) + good;
        try {
            reportgen::parseDescription(text, QStringLiteral("日报.txt"));
            ADD_FAILURE() << "accepted";
        } catch (const reportgen::DescriptionError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
        }
    }
}

TEST(TemplateDescriptions, AFormOfAliasesIsNoListingAndNamesEachAliasOnce)
{
    const QString form = QStringLiteral("file 回单.vO\ntitle 回单\npaper A4 portrait\nalias 卡号 卡号\nalias 金额 充值金额\n");
    const reportgen::TemplateDescription d = reportgen::parseDescription(form, QStringLiteral("回单.txt"));
    ASSERT_EQ(d.aliases.size(), 2);
    EXPECT_EQ(d.aliases[1].alias, "金额");
    EXPECT_EQ(d.aliases[1].label, "充值金额");
    const std::pair<QString, const char *> faults[] = {
        {form + "alias 卡号 号码\n", "回单.txt:6: the alias 卡号 is named twice"},
        {form + "column 编码 编码 100 text\n", "回单.txt: a template is a listing of columns or a form of aliases, not both"},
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
