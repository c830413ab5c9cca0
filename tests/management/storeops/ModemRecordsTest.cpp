// The modem line's four records: what each row becomes on the wire, column by column, what the
// receiver reads back, and the rows a record cannot carry.
#include "management/storeops/batch/ModemRecords.h"

#include "platform/db/Currency.h"
#include "platform/text/Gbk.h"
#include "shared/TextWidth.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using namespace storeops::modem;
using Row = QMap<QString, db::Value>;

// Each text passed here must parse, since the parse result is dereferenced without a check.
db::Value money(const char *text) { return db::Value(*db::Currency::parse(QString::fromLatin1(text))); }

// A bill-header row that encodes without refusal; cases copy it and change one column, so a moved
// column or a refusal points at that column alone.
Row header()
{
    // The time keeps its leading zero and the bill number has four characters, because "9:15" and
    // a five-character number are refused below.
    return {{"分店编码", "0002"}, {"记帐日期", "2003-05-20"}, {"记帐时间", "09:15"}, {"POS_ID", "01"},
            {"序号", "0007"},     {"会员单位", ""},           {"一卡通", true},      {"优惠级别", "1"},
            {"合计", money("12.5")}, {"折扣", money("0")},    {"实收", money("12.5")}, {"分担金额", money("0")},
            {"营业外收入", money("0")}, {"结算方式", "01"},    {"统计类别", "1"},     {"操作员", "1002"},
            {"帐单预结", false}};
}

// A bill-line row in which 小计 2.8125 is 单价 2.5 × 数量 1.125, held to four decimals here while the
// record carries two.
Row line()
{
    return {{"分店编码", "0002"}, {"记帐日期", "2003-05-20"}, {"记帐时间", "09:15"}, {"POS_ID", "01"},
            {"序号", "0007"},     {"编码", "010001"},         {"成本", money("1.8")}, {"单价", money("2.5")},
            {"优惠价", money("2.5")}, {"数量", money("1.125")}, {"小计", money("2.8125")}, {"优惠小计", money("2.81")},
            {"成本小计", money("2.03")}, {"销售类别", "零"},     {"销售类别2", ""},    {"操作员", "1002"},
            {"库存统计", true},   {"帐单预结", false}};
}

// encode asks for each column by name, and QMap::value gives a default db::Value for a column the
// row lacks, so the short Income and Cost rows still encode.
QString encodeRow(Section s, const Row &row)
{
    return encode(s, [&](const QString &c) { return row.value(c); });
}

// The text a decoded record holds for a field.
QString decoded(Section s, const QString &record, const QString &field)
{
    // fieldsOf and decode run in step: the i-th value belongs to the i-th field name, which is how
    // the loop pairs them.
    const std::vector<QString> fields = fieldsOf(s);
    const std::vector<db::Value> values = decode(s, record);
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == field)
            return values[i].toString();
    // An unknown field name fails the test instead of quietly returning empty text, which would
    // match every case that expects an empty read.
    ADD_FAILURE() << "no field " << field.toStdString();
    return {};
}

TEST(ModemRecords, EachFieldTravelsInItsColumnsAndComesBack)
{
    // Columns count from 1 in display width, with a double-byte character taking two. 华联超市有限 is
    // six characters, or twelve columns, and one blank makes 13; a seventh character would need
    // 14, so 一卡通 still starts at 26 + 13 = 39.
    struct Case {
        const char *what;
        Section section;
        Row row;
        const char *field;
        int column, width;     // where the field stands in the record
        const char *onWire;    // the field's text there
        // Flags read back as "True", and amounts lose trailing zeros: "3.50" on the wire is read
        // as 3.5.
        const char *read;      // what the receiver stores
    } cases[] = {
        {"CJK member unit cut to 13 columns", Section::Headers, [] { Row r = header(); r["会员单位"] = "华联超市有限公司"; return r; }(),
         "会员单位", 26, 13, "华联超市有限 ", "华联超市有限"},
        {"the fields behind a CJK unit keep their columns", Section::Headers,
         [] { Row r = header(); r["会员单位"] = "华联超市有限公司"; return r; }(), "一卡通", 39, 1, "1", "True"},
        {"an empty unit is blanks", Section::Headers, header(), "会员单位", 26, 13, "             ", ""},
        {"an empty fixed field is blanks", Section::Headers, [] { Row r = header(); r["优惠级别"] = ""; return r; }(),
         "优惠级别", 40, 1, " ", ""},
        {"the largest amount", Section::Headers, [] { Row r = header(); r["合计"] = money("9999999.99"); return r; }(), "合计", 41,
         10, "9999999.99", "9999999.99"},
        {"a negative amount", Section::Headers, [] { Row r = header(); r["实收"] = money("-99999.99"); return r; }(), "实收", 61,
         10, " -99999.99", "-99999.99"},
        {"the pre-settled flag", Section::Headers, [] { Row r = header(); r["帐单预结"] = true; return r; }(), "帐单预结", 98,
         1, "1", "True"},
        {"a quantity of 1.125 travels with two decimals", Section::Lines, line(), "数量", 62, 10, "      1.13", "1.13"},
        {"a sales kind of one double-byte character", Section::Lines, line(), "销售类别", 102, 3, "零 ", "零"},
        {"an empty second sales kind", Section::Lines, line(), "销售类别2", 105, 3, "   ", ""},
        {"the operator after the kinds", Section::Lines, line(), "操作员", 108, 4, "1002", "1002"},
        {"the last flag of a line", Section::Lines, [] { Row r = line(); r["帐单预结"] = true; return r; }(), "帐单预结", 114, 1,
         "1", "True"},
        {"the weekday after the amounts", Section::Income,
         Row{{"分店编码", "0002"}, {"记帐日期", "2003-05-20"}, {"毛利2", money("3.5")}, {"星期", "二"}}, "星期", 195, 2, "二",
         "二"},
        {"the last amount of the income", Section::Income,
         Row{{"分店编码", "0002"}, {"记帐日期", "2003-05-20"}, {"毛利2", money("3.5")}, {"星期", "二"}}, "毛利2", 185, 10,
         "      3.50", "3.5"},
        {"a cost row", Section::Cost, Row{{"分店编码", "02"}, {"记帐日期", "2003-05-20"}, {"品种类别", "01"}, {"成本2", money("9")}},
         "品种类别", 15, 2, "01", "01"},
        {"a short branch code padded", Section::Cost, Row{{"分店编码", "02"}, {"记帐日期", "2003-05-20"}, {"品种类别", "01"}},
         "分店编码", 1, 4, "02  ", "02"},
    };
    for (const Case &c : cases) {
        const QString record = encodeRow(c.section, c.row);
        // The width must equal the section's width even when CJK text was cut, or every later
        // column would shift.
        EXPECT_EQ(helpers::DisplayWidth(record), recordWidth(c.section)) << c.what;
        // MidByWidth slices by display columns, not by characters, so it agrees with the column
        // numbers in the cases.
        EXPECT_EQ(helpers::MidByWidth(record, c.column, c.width).toStdString(), std::string(c.onWire)) << c.what;
        // Through the wire's code page and back.
        const QString received = fromWire(toWire(record));
        // The quantity 1.125 went out as "1.13", so the receiver stores 1.13 and not the row's
        // value.
        EXPECT_EQ(decoded(c.section, received, QString::fromUtf8(c.field)).toStdString(), std::string(c.read)) << c.what;
    }
    // Each width is the last field's column plus its width, less one: Headers 98 + 1 − 1, Income
    // 195 + 2 − 1 = 196.
    EXPECT_EQ(recordWidth(Section::Headers), 98);
    EXPECT_EQ(recordWidth(Section::Lines), 114);
    EXPECT_EQ(recordWidth(Section::Income), 196);
    EXPECT_EQ(recordWidth(Section::Cost), 36);
}

TEST(ModemRecords, ARowItsRecordCannotCarryIsRefusedNamingTheField)
{
    // Amounts are refused past ten characters: 9999999.995 rounds to 10000000.00, which is eleven.
    struct Case {
        const char *what;
        Section section;
        Row row;
        const char *field;
    } cases[] = {
        {"an amount of ten million", Section::Headers, [] { Row r = header(); r["合计"] = money("10000000.00"); return r; }(), "合计"},
        {"an amount that rounds up to ten million", Section::Lines,
         [] { Row r = line(); r["小计"] = money("9999999.995"); return r; }(), "小计"},
        // The helper's whole part of -999999.99 is -1000000 (it rounds down): eight characters.
        {"a refund of -999999.99", Section::Headers, [] { Row r = header(); r["实收"] = money("-999999.99"); return r; }(), "实收"},
        {"a goods code of seven", Section::Lines, [] { Row r = line(); r["编码"] = "0100011"; return r; }(), "编码"},
        {"a time without its leading zero", Section::Headers, [] { Row r = header(); r["记帐时间"] = "9:15"; return r; }(), "记帐时间"},
        {"a bill number of five", Section::Lines, [] { Row r = line(); r["序号"] = "00007"; return r; }(), "序号"},
    };
    for (const Case &c : cases) {
        try {
            // A call that returns means the row went out, so the case fails; any exception other
            // than RecordRefused escapes and fails the test as well.
            encodeRow(c.section, c.row);
            ADD_FAILURE() << c.what << ": sent";
        } catch (const RecordRefused &e) {
            EXPECT_EQ(e.field().toStdString(), std::string(c.field)) << c.what;
        }
    }
}

TEST(ModemRecords, ABrokenRecordIsReadAtItsColumnsAsItStands)
{
    // A line cut short and an amount field of stars: empty texts and zeros, nothing shifted.
    const QString record = encodeRow(Section::Headers, header());
    // The first 30 columns end inside 会员单位 (columns 26–38), so that field reads only the blanks
    // that are there and 合计 (column 41) is absent.
    const std::vector<db::Value> shortLine = decode(Section::Headers, record.left(30));
    EXPECT_EQ(shortLine[5].toString(), QStringLiteral("")); // 会员单位 cut off
    EXPECT_EQ(shortLine[8].toCurrency(), db::Currency());   // 合计 missing
    QString stars = record;
    // header() holds only single-width text, so string index 40 is column 41, which is exactly
    // 合计's ten columns.
    stars.replace(40, 10, QString(10, QLatin1Char('*')));
    EXPECT_EQ(decode(Section::Headers, stars)[8].toCurrency(), db::Currency());
    // Only a line that is exactly a section title names a section; extra text on the line makes it
    // not a title.
    EXPECT_EQ(sectionOf(QStringLiteral("帐单库")), Section::Lines);
    EXPECT_EQ(sectionOf(QStringLiteral("DATA 帐单库")), std::nullopt);
}

} // namespace
