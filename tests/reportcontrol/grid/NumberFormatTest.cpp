/*
 * Checks how FormatCellDisplayText turns a cell's raw text into its shown text for each numeric
 * kind, and how leadingNumber reads the number at the start of a string. Each case builds a fresh
 * TableCell through display and compares the result, and the stream output names the kind and text
 * of any case that fails.
 */
#include "reportcontrol/grid/model/NumberFormat.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

// The decimal count goes into m_nFormatParam and the prefix into m_strFormat, the fields
// FormatCellDisplayText reads.
QString display(int kind, const char *text, int decimals, const QString &prefix = {})
{
    TableCell cell;
    cell.m_nKind = quint16(kind);
    cell.m_strText = QString::fromUtf8(text);
    cell.m_nFormatParam = quint16(decimals);
    cell.m_strFormat = prefix;
    return FormatCellDisplayText(cell);
}

TEST(NumberKinds, DisplayTexts)
{
    // Kinds 101 and 103 show fixed decimals, and 102 and 104 also group thousands. Kind 131
    // appends a percent sign to the value as written, while 132 and 140 multiply by 100 first, so
    // 0.256 at 0 decimals gives 26%. Every other kind listed shows nothing. An empty text or a
    // lone '-' stays empty, but other text with no leading number reads as 0.
    struct Case { int kind; const char *text; int decimals; const char *shown; } cases[] = {
        {101, "12.346", 2, "12.35"},
        {101, "-0", 2, "0.00"},
        {101, "", 2, ""},
        {101, "-", 2, ""},
        {101, "abc", 2, "0.00"},
        {101, " 7", 1, "7.0"},
        {101, "12.5元", 0, "12"},      // printf rounds the tie to even
        {101, "3", 0xFFFF, "3"},       // no decimals set
        {103, "-5", 2, "-5.00"},
        {101, "1e3", 1, "1000.0"},
        {101, "0x1A", 0, "0"},         // hexadecimal is not read
        {101, "inf", 2, "0.00"},
        {102, "1234567.891", 2, "1,234,567.89"},
        {102, "-999.5", 1, "-999.5"},
        {102, "abc", 2, "0.00"},
        {102, "999.996", 2, "1000.00"}, // the test against 1000 uses the unrounded value
        {102, "1234.6", 0, "1,235"},
        {104, "-1234567", 0, "-1,234,567"},
        {102, "100000", 1, "100,000.0"},
        {102, "1e999", 5, "inf"},       // too large for a number: shown as printf shows it
        {104, "-1e999", 0, "-inf"},
        {105, "12", 2, ""},
        {110, "12", 2, ""},
        {131, "12.34", 1, "12.3%"},
        {131, "", 1, ""},
        {132, "0.256", 0, "26%"},
        {140, "-0.5", 1, "-50.0%"},
        {141, "12", 2, ""},
        {199, "12", 2, ""},
        {0, "12", 2, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(display(c.kind, c.text, c.decimals), QString::fromUtf8(c.shown)) << c.kind << " " << c.text;
}

TEST(NumberKinds, PrefixKindsPutThePrefixBeforeTheGroupedValue)
{
    EXPECT_EQ(display(111, "1234.5", 2, QStringLiteral("¥")), QStringLiteral("¥1,234.50"));
    EXPECT_EQ(display(112, "-1234.5", 2, QStringLiteral("$")), QStringLiteral("$-1,234.50"));
    EXPECT_EQ(display(130, "", 2, QStringLiteral("¥")), QString());
}

TEST(NumberKinds, LeadingNumberReadsOnlyADecimalStart)
{
    // Leading spaces and a sign are skipped and an exponent is taken, so '-3.25e1' gives -32.5.
    // Reading stops at the first character that cannot continue a decimal number, and text that
    // starts with a symbol or a word such as nan reads as 0.
    EXPECT_DOUBLE_EQ(leadingNumber(u"  -3.25e1kg"), -32.5);
    EXPECT_DOUBLE_EQ(leadingNumber(u"+.5"), 0.5);
    EXPECT_DOUBLE_EQ(leadingNumber(u"1,234"), 1.0);
    EXPECT_DOUBLE_EQ(leadingNumber(u"¥12"), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber(u"nan"), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber(u"."), 0.0);
}

} // namespace
