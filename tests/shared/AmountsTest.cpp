/*
 * Checks the money helpers on amounts given in decimal units: fixed-width formatting, rounding of
 * currency amounts and of plain doubles, capital numerals written digit by digit, and the amount
 * written out in words. Each table case goes through money() to a whole count of ten-thousandths,
 * so the rounding cases test exact values rather than nearby doubles. In the CapitalDigits and
 * AmountInWords tests a MessageRecorder shows that bad arguments return an empty string and show
 * one message each, titled 人民币. RoundAmount instead throws db::Error when the rounded result would
 * overflow.
 */
#include "shared/Amounts.h"

#include "platform/db/Error.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace helpers;

namespace {

// llround takes the nearest whole count, so money(-1.255) is exactly -12550 even though -1.255 has
// no exact double.
db::Currency money(double units) { return db::Currency::fromTenThousandths(std::llround(units * 10000)); }

TEST(Amounts, FormatAmount)
{
    // Each row gives an amount, width w, decimals d and the exact text. The result is
    // right-aligned. When the rounded text is wider than w it becomes w asterisks: 99.995 rounds
    // to 100.00, six characters, so width 5 fails and width 6 fits. Halves round toward positive
    // infinity, so 0.125 gives 0.13 and -2.5 gives -2. A value that rounds to zero shows no minus
    // sign, and a negative d gives w spaces.
    struct Case {
        double amount;
        int w, d;
        const char *text;
    } cases[] = {
        {3.5, 10, 2, "      3.50"},
        {12345678.9, 10, 2, "**********"},
        {0.125, 6, 2, "  0.13"},
        {0, 5, 2, " 0.00"},
        {123, 5, 2, "*****"},
        {2.5, 3, 0, "  3"},
        {-2.5, 3, 0, " -2"},
        {-0.001, 5, 2, " 0.00"},
        {-1.255, 6, 2, " -1.25"}, // halves go up, also below zero
        {2.5, 6, 1, "   2.5"},
        {0.455, 7, 3, "  0.455"},
        {1.2345, 8, 4, "  1.2345"},
        {1.5, 8, 6, "1.500000"},
        {12, 4, -1, "    "},
        {99.995, 5, 2, "*****"}, // the rounding adds a digit the width test did not count
        {99.995, 6, 2, "100.00"},
        {9.5, 1, 0, "*"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatAmount(money(c.amount), c.w, c.d).toStdString(), c.text)
            << c.amount << " " << c.w << " " << c.d;
}

TEST(Amounts, RoundAmount)
{
    // Each row gives an amount, a place n and the result. A positive n keeps that many decimals,
    // and a negative n rounds to tens, hundreds and so on: 1249.9 at -2 gives 1200, and 1250.7
    // gives 1300. Halves go away from zero on both sides, and a place above the whole integer part
    // gives zero.
    struct Case {
        double amount;
        int n;
        double result;
    } cases[] = {
        {2.345, 2, 2.35},    {-2.345, 2, -2.35}, {2.5, 0, 3},         {-2.5, 0, -3},
        {1234.56, -5, 0},    {1249.9, -2, 1200},  {1250.7, -2, 1300},  {-1250, -2, -1300},
        {1.2345, 4, 1.2345}, {1.2345, 6, 1.2345}, {0.05, 1, 0.1},      {0.0049, 2, 0},
        // Half away from zero at every place, however short the integer part.
        {9999, -4, 10000},   {5000, -4, 10000},   {4999, -4, 0},       {8, -1, 10},
        {-5000, -4, -10000}, {123, -20, 0},
        // A negative amount loses its fraction towards zero, as a positive one does.
        {-1249.9, -2, -1200}, {-1250.7, -2, -1300}, {-0.9, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundAmount(money(c.amount), c.n), money(c.result)) << c.amount << " " << c.n;

    // The largest int64 count of ten-thousandths, about 922,337,203,685,477.58 units.
    const auto largest = db::Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::max());
    // Rounding to 10^16 or any coarser place gives zero, even at -32767, without overflowing.
    EXPECT_EQ(RoundAmount(largest, -16), db::Currency());
    EXPECT_EQ(RoundAmount(-largest, -32767), db::Currency());
    // Rounding to 10^15 yields 10^15 itself, which is beyond the currency range, so the call
    // throws rather than returning.
    try {
        RoundAmount(largest, -15); // 922,337,203,685,477 to the nearest 10^15
        ADD_FAILURE() << "no overflow reported";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.number(), db::jet::Overflow);
    }
}

TEST(Amounts, RoundValue)
{
    // Each row gives a value, place n, mode and result. Mode 1 rounds halves away from zero. Mode
    // 2 rounds any fraction away from zero: 1249 at -2 gives 1300, and 0.445 at 1 gives 0.5. Modes
    // 0 and 3 give 0 in these rows. 1.005, whose double lies just below it, still gives 1.01 in
    // mode 1, and a place of -400 gives 0.
    struct Case {
        double value;
        int n, mode;
        double result;
    } cases[] = {
        {2.45, 0, 2, 3},      {2.45, 0, 1, 2},      {2.345, 2, 1, 2.35},  {1.005, 2, 1, 1.01},
        {-2.5, 0, 1, -3},     {1249, -2, 2, 1300},  {14.5, -1, 2, 20},    {1249.9, -2, 1, 1200},
        {1250.7, -2, 1, 1300}, {1.25, 3, 1, 1.25},  {0.445, 1, 2, 0.5},  {123.456, 2, 3, 0},
        {-1249.9, -2, 1, -1200}, {-1250.7, -2, 1, -1300}, {-2.45, 0, 2, -3},
        {7, 0, 0, 0},         {1e300, -400, 1, 0},  {5, -400, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundValue(c.value, c.n, c.mode), c.result) << c.value << " " << c.n << " " << c.mode;
}

TEST(Amounts, CapitalDigits)
{
    testing_support::MessageRecorder recorder;
    // The decimal point is dropped: 1234.5 at two decimals becomes the six digits 123450, which
    // are then padded on the left with ※ to width 8.
    EXPECT_EQ(CapitalDigits(money(1234.5), 8, 2), QStringLiteral("※※壹贰叁肆伍零"));
    EXPECT_EQ(CapitalDigits(money(5), 3, 0), QStringLiteral("※※伍"));
    EXPECT_EQ(CapitalDigits(money(1005), 4, 0), QStringLiteral("壹零零伍"));
    // 0.125 at two decimals rounds to the digits 13 before padding.
    EXPECT_EQ(CapitalDigits(money(0.125), 4, 2), QStringLiteral("※※壹叁"));
    EXPECT_EQ(CapitalDigits(money(12345), 3, 0), QStringLiteral("壹贰叁肆伍")); // written in full
    EXPECT_EQ(CapitalDigits(money(-5), 3, 0), QStringLiteral("※※※伍"));     // the minus sign too
    EXPECT_TRUE(recorder.messages().empty());

    // Three decimals, a negative decimal count and width 15 each return an empty string and show
    // one message.
    EXPECT_EQ(CapitalDigits(money(5), 3, 3), QString());
    EXPECT_EQ(CapitalDigits(money(5), 3, -1), QString());
    EXPECT_EQ(CapitalDigits(money(5), 15, 2), QString());
    ASSERT_EQ(recorder.messages().size(), 3u);
    EXPECT_EQ(recorder.messages()[0].text, QStringLiteral("逻辑错误！"));
    EXPECT_EQ(recorder.messages()[1].text, QStringLiteral("逻辑错误！"));
    EXPECT_EQ(recorder.messages()[2].text, QStringLiteral("数值超出范围！"));
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("人民币"));
    EXPECT_EQ(recorder.messages()[0].buttons, ui::Buttons::Ok);
}

TEST(Amounts, AmountInWords)
{
    testing_support::MessageRecorder recorder;
    // The rows show the 元, 角, 分 and 厘 units. 整 ends a result whose last unit is 元 or 角, and one 零
    // marks each gap between nonzero units, so 1001 gives 壹仟零壹元. 负 goes before a negative amount,
    // and zero gives 零元.
    struct Case {
        double amount;
        QString words;
    } cases[] = {
        {12.30, QStringLiteral("壹拾贰元叁角整")},
        {12, QStringLiteral("壹拾贰元整")},
        {12.05, QStringLiteral("壹拾贰元零伍分")},
        {100, QStringLiteral("壹佰元整")},
        {1001, QStringLiteral("壹仟零壹元整")},
        {1000000, QStringLiteral("壹佰万元整")},
        {100001000, QStringLiteral("壹亿零壹仟元整")},
        {0.50, QStringLiteral("伍角整")},
        {12.345, QStringLiteral("壹拾贰元叁角肆分伍厘")},
        {-12.30, QStringLiteral("负壹拾贰元叁角整")},
        {-0.5, QStringLiteral("负伍角整")},
        {-1000000, QStringLiteral("负壹佰万元整")},
        {0, QStringLiteral("零元")},
        {0.0004, QStringLiteral("零元")}, // nothing left at the thousandth
        {100000000, QStringLiteral("壹亿元整")},
        {100010000, QStringLiteral("壹亿零壹万元整")},
        {10000.01, QStringLiteral("壹万元零壹分")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AmountInWords(money(c.amount)).toStdString(), c.words.toStdString()) << c.amount;
    // The largest amounts whose thousandfold a currency still holds.
    EXPECT_EQ(AmountInWords(db::Currency::fromTenThousandths(9223372036854700)),
              QStringLiteral("玖仟贰佰贰拾叁亿叁仟柒佰贰拾万叁仟陆佰捌拾伍元肆角柒分"));
    EXPECT_TRUE(recorder.messages().empty());

    EXPECT_EQ(AmountInWords(money(1e12)), QString());
    EXPECT_EQ(AmountInWords(money(999999999999.5)), QString());
    EXPECT_EQ(AmountInWords(money(-100000000000)), QString());
    // Twelve characters, but a thousandfold beyond the currency's range: refused, not overflowed.
    EXPECT_EQ(AmountInWords(db::Currency::fromTenThousandths(9223372036854800)), QString());
    EXPECT_EQ(AmountInWords(money(999999999999)), QString());
    EXPECT_EQ(AmountInWords(db::Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::max())), QString());
    // Each of the six refused amounts above returned an empty string and showed one message, the
    // last being the out-of-range one.
    ASSERT_EQ(recorder.messages().size(), 6u);
    EXPECT_EQ(recorder.lastMessage(), QStringLiteral("数值超出范围！"));
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("人民币"));
}

} // namespace
