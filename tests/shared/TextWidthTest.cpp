/*
 * Checks the width helpers, which count a Chinese character as two columns and any other,
 * including a surrogate pair, as one. They cut and pad to a width, pad and center, take a column
 * range with MidByWidth, and replace text with ReplaceAll. MidByWidth reads back what FitToWidth
 * builds, so a record of fixed-width fields splits apart field by field. ReplaceAll repeats its
 * search on the rewritten text, except where that would never end.
 */
#include "shared/TextWidth.h"

#include <gtest/gtest.h>

using namespace helpers;

namespace {

// Compares as std::string so gtest can print mismatches.
std::string s(const QString &t) { return t.toStdString(); }

TEST(TextWidth, DisplayWidthCountsChineseTwice)
{
    EXPECT_EQ(DisplayWidth(QString()), 0);
    EXPECT_EQ(DisplayWidth(QStringLiteral("苹果梨12")), 8);
}

TEST(TextWidth, CutAndFit)
{
    // Cut keeps whole characters up to w columns and drops one that would straddle the edge, so
    // a苹b at 2 gives a. Fit pads Cut's result with spaces to exactly w, so 苹果梨 at 5 gives 苹果 and a
    // space. A w of zero or below gives an empty string for both.
    struct Case {
        QString text;
        int w;
        QString cut;
        QString fit;
    } cases[] = {
        {QStringLiteral("苹果梨"), 5, QStringLiteral("苹果"), QStringLiteral("苹果 ")},
        {QStringLiteral("苹果梨"), 6, QStringLiteral("苹果梨"), QStringLiteral("苹果梨")},
        {QStringLiteral("abc"), 5, QStringLiteral("abc"), QStringLiteral("abc  ")},
        {QStringLiteral("a苹b"), 2, QStringLiteral("a"), QStringLiteral("a ")},
        {QString(), 4, QString(), QStringLiteral("    ")},
        {QStringLiteral("苹果梨"), 0, QString(), QString()},
        {QStringLiteral("苹果梨"), -3, QString(), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(s(CutToWidth(c.text, c.w)), s(c.cut)) << s(c.text) << " " << c.w;
        EXPECT_EQ(s(FitToWidth(c.text, c.w)), s(c.fit)) << s(c.text) << " " << c.w;
    }
}

TEST(TextWidth, SurrogatePairIsOneCharacterOfWidthOne)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The emoji takes one column, so width 2 holds it and a, and MidByWidth from column 2 returns
    // the pair whole.
    EXPECT_EQ(s(CutToWidth(emoji + QStringLiteral("ab"), 2)), s(emoji + QStringLiteral("a")));
    EXPECT_EQ(s(MidByWidth(QStringLiteral("a") + emoji + QStringLiteral("b"), 2, 1, QStringLiteral("L"))), s(emoji));
}

TEST(TextWidth, PadAndCenter)
{
    EXPECT_EQ(s(PadLeft(QStringLiteral("ab"), 5)), "   ab");
    // Only the first fill character is used: 苹 is two columns, so three asterisks make five.
    EXPECT_EQ(s(PadRight(QStringLiteral("苹"), 5, QStringLiteral("*-"))), "苹***");
    // Text already wider than the width comes back unchanged.
    EXPECT_EQ(s(PadLeft(QStringLiteral("苹果梨"), 4)), "苹果梨");
    EXPECT_EQ(s(PadRight(QStringLiteral("苹果梨"), 4)), "苹果梨");
    // Fill copies are counted in characters: a double-width fill overshoots.
    EXPECT_EQ(DisplayWidth(PadLeft(QStringLiteral("a"), 3, QStringLiteral("中"))), 5);
    // An empty fill pads with spaces.
    EXPECT_EQ(s(PadLeft(QStringLiteral("a"), 3, QString())), "  a");

    EXPECT_EQ(s(CenterText(QStringLiteral("苹果梨"), 12, QStringLiteral("-"))), "---苹果梨---");
    // When the padding is odd, the extra column goes on the right: 苹果a is five columns, so width
    // 12 leaves 3 on the left and 4 on the right.
    EXPECT_EQ(s(CenterText(QStringLiteral("苹果a"), 12, QStringLiteral("-"))), "---苹果a----");
    EXPECT_EQ(s(CenterText(QString(), 3, QStringLiteral("-"))), "-" "--");
    EXPECT_EQ(s(CenterText(QStringLiteral("苹果梨"), 4)), "苹果梨");
    const QString mark = QStringLiteral("***** 票 据 重 印 *****"); // 23 columns
    // 23 columns in 38 leave 15, so 7 go before and 8 after.
    EXPECT_EQ(s(CenterText(mark, 38)), s(QString(7, QLatin1Char(' ')) + mark + QString(8, QLatin1Char(' '))));
}

TEST(TextWidth, MidByWidthRules)
{
    // 苹 occupies columns 4 and 5.
    const QString text = QStringLiteral("abc苹de");
    // Columns are counted from 1. L and l take a double-width character that straddles the start
    // column, so start 5 gives 苹d, while R and r skip it and give de. A character that straddles
    // the end stops the take, and a start past the end gives nothing.
    struct Case {
        int s;
        int w;
        QString rule;
        QString result;
    } cases[] = {
        {5, 3, QStringLiteral("L"), QStringLiteral("苹d")},
        {5, 3, QStringLiteral("l"), QStringLiteral("苹d")},
        {5, 3, QStringLiteral("R"), QStringLiteral("de")},
        {5, 3, QStringLiteral("r"), QStringLiteral("de")},
        {1, 20, QStringLiteral("X"), QStringLiteral("abcde")}, // other rules never take double width
        {4, 1, QStringLiteral("L"), QString()},                // the first in range does not fit
        {2, 3, QStringLiteral("L"), QStringLiteral("bc")},     // stops at the straddling character
        {1, 7, QStringLiteral("L"), QStringLiteral("abc苹de")},
        {9, 2, QStringLiteral("L"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(MidByWidth(text, c.s, c.w, c.rule)), s(c.result)) << c.s << " " << c.w << " " << s(c.rule);
}

TEST(TextWidth, MidByWidthReadsBackAFixedWidthRecord)
{
    // Fields of 6, 25, 10 and 4 columns start at columns 1, 7, 32 and 42.
    const QString record = FitToWidth(QStringLiteral("0001"), 6) + FitToWidth(QStringLiteral("苹果汁饮料"), 25)
                           + FitToWidth(QStringLiteral("12.50"), 10) + FitToWidth(QStringLiteral("瓶"), 4);
    EXPECT_EQ(s(MidByWidth(record, 7, 25, QStringLiteral("L")).trimmed()), "苹果汁饮料");
    EXPECT_EQ(s(MidByWidth(record, 32, 10, QStringLiteral("L")).trimmed()), "12.50");
    EXPECT_EQ(s(MidByWidth(record, 42, 4, QStringLiteral("L")).trimmed()), "瓶");
}

TEST(TextWidth, ReplaceAllSearchesTheNewTextAgain)
{
    // The search repeats on the rewritten text, so aab becomes ab and then b, and runs of spaces
    // shrink to one. A replacement that contains the search gets a single pass, and an empty
    // search leaves the text alone.
    struct Case {
        QString text, search, replacement, result;
    } cases[] = {
        {"aab", "ab", "b", "b"},
        {"abc", "x", "y", "abc"},
        {"a''b'", "'", "", "ab"},
        {"a  b    c", "  ", " ", "a b c"},
        {"C:\\Shop\\Data", "\\", "/", "C:/Shop/Data"},
        // Would repeat without end: replaced in one pass.
        {"aba", "a", "aa", "aabaa"},
        {"abc", "", "x", "abc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(ReplaceAll(c.text, c.search, c.replacement)), s(c.result)) << s(c.text);
}

TEST(TextWidth, ReplaceAllStopsARewritingThatKeepsGrowing)
{
    // "ab" -> "bbaa" never contains "ab", yet each a doubles the b's that follow it: with 40 a's the
    // repeated search would build 2^40 characters. It falls back to one pass.
    const QString text = QString(40, QLatin1Char('a')) + QLatin1Char('b');
    // The original holds ab only once, at its end, so one pass turns the last a and the b into
    // bbaa.
    EXPECT_EQ(s(ReplaceAll(text, "ab", "bbaa")), s(QString(39, QLatin1Char('a')) + "bbaa"));
}

} // namespace
