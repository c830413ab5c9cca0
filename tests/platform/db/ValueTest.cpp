/*
 * Checks the fixed-point currency type and the Value wrapper's conversions, then a database column
 * that holds amounts. Currency keeps a signed count of ten-thousandths. The tests build it through
 * fromDouble, parse, integer construction and arithmetic, and read the count back with
 * tenThousandths, toString or toFixed. The Value cases pin text, number, bool and date conversions
 * that ignore the locale. The last tests show that amounts past the 64-bit count raise
 * db::jet::Overflow. This holds in arithmetic, in Value::toCurrency, in a column that another
 * sqlite connection filled, and in SQL that computes the amount, and the table is left unchanged.
 */
#include "Fixture.h"

#include "platform/db/Currency.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QFile>

#include <sqlite3.h>

#include <charconv>
#include <vector>

#include <gtest/gtest.h>

namespace {

using db::Currency;
using db::Value;

TEST(Currency, FromDoubleRoundsHalfAwayFromZeroOnDecimalDigits)
{
    // Each input is rounded on its decimal digits, whichever side of the half its binary double
    // lies on, so 1.00005 gives 10001. In 123456789.12345 the fifth decimal is 5, so the value
    // rounds up to 1234567891235. Negative halves go away from zero, so -0.00005 gives -1.
    struct Case { double in; std::int64_t tenThousandths; } cases[] = {
        {2.345, 23450}, {1.00005, 10001}, {-1.00005, -10001}, {0.00004999, 0},  {0.00005, 1},
        {12.5, 125000}, {0.1 + 0.2, 3000}, {-0.00005, -1},    {1e-20, 0},       {123456789.12345, 1234567891235},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).tenThousandths(), c.tenThousandths) << c.in;
}

// Reading a stored double takes a short way for values that lie clear of a half ten-thousandth;
// it must give exactly what rounding the value's decimal digits gives, also near a half.
TEST(Currency, FromDoubleAgreesWithItsDecimalDigits)
{
    // Steps of 7919 ten-thousandths sweep from -200 to 200. Each base gets offsets just under, at
    // and just over a half ten-thousandth (0.00005), and some clear of it. The offset takes the
    // sign of the base, so negative values exercise rounding away from zero.
    std::vector<double> values;
    for (std::int64_t t = -2000000; t <= 2000000; t += 7919)
        for (double extra : {0.0, 0.00004, 0.00005, 0.000049999, 0.000050001, 0.00001, 0.00009})
            values.push_back(double(t) / 10000.0 + (t < 0 ? -extra : extra));
    // Large amounts, up to about 4e11, where the gap between neighbouring doubles comes close to a
    // ten-thousandth.
    for (double big : {99999999.99995, 123456789.12345, 1099511627.7765, 4e11 + 0.00005})
        values.push_back(big);
    for (double v : values) {
        char text[64];
        // std::to_chars in fixed form with no precision writes the shortest decimal that reads
        // back as the same double. Its digits are therefore the reference that parse rounds.
        const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
        const auto digits = Currency::parse(QString::fromLatin1(text, r.ptr - text));
        ASSERT_TRUE(digits.has_value()) << text;
        EXPECT_EQ(Currency::fromDouble(v).tenThousandths(), digits->tenThousandths()) << text;
    }
}

TEST(Currency, ParsesAndPrintsWithoutLocale)
{
    // Parsing trims surrounding spaces and accepts a leading sign, or a point with nothing before
    // or after it, as in ".5" and "+7.". A comma, an exponent, letters or empty text give no
    // value. More than four decimals are rounded, so 1.23456 gives 12346. -0.00004 rounds to zero
    // and prints as "0" with no sign, and toString drops trailing zeros.
    struct Case { const char *text; std::optional<std::int64_t> value; const char *printed; } cases[] = {
        {"12.5", 125000, "12.5"},  {" -0.125 ", -1250, "-0.125"}, {"3", 30000, "3"},        {".5", 5000, "0.5"},
        {"1.23456", 12346, "1.2346"}, {"-0.00004", 0, "0"},       {"0.0001", 1, "0.0001"}, {"", std::nullopt, ""},
        {"1,5", std::nullopt, ""}, {"1e3", std::nullopt, ""},     {"abc", std::nullopt, ""}, {"+7.", 70000, "7"},
    };
    for (const Case &c : cases) {
        const auto parsed = Currency::parse(QString::fromUtf8(c.text));
        // Presence is asserted first so that the value checks never dereference an empty optional.
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->tenThousandths(), *c.value) << c.text;
            EXPECT_EQ(parsed->toString(), QString::fromUtf8(c.printed)) << c.text;
        }
    }
}

TEST(Currency, FixedDecimalsAndProducts)
{
    // toFixed rounds half away from zero from the stored count. 23450 ten-thousandths at two
    // places becomes 2.35, and -0.004 rounds to zero and prints without a minus sign.
    EXPECT_EQ(Currency::fromDouble(2.345).toFixed(2), QStringLiteral("2.35"));
    EXPECT_EQ(Currency::fromDouble(-2.345).toFixed(2), QStringLiteral("-2.35"));
    EXPECT_EQ(Currency::fromDouble(-0.004).toFixed(2), QStringLiteral("0.00"));
    // Currency(3) holds three whole units, which is 30000 ten-thousandths, padded here to four
    // places.
    EXPECT_EQ(Currency(3).toFixed(4), QStringLiteral("3.0000"));
    EXPECT_EQ(Currency::fromDouble(0.5).toFixed(0), QStringLiteral("1"));
    // A binary product of 1.2345 * 0.5 falls just below .61725; the decimal one rounds up.
    EXPECT_EQ((Currency::fromDouble(1.2345) * 0.5).tenThousandths(), 6173);
    // 12.5 times 0.333 is exactly 4.1625, so 41625 checks a product that needs no rounding. -2.5
    // times 3 keeps its sign at -75000.
    EXPECT_EQ((Currency::fromDouble(12.5) * 0.333).tenThousandths(), 41625);
    EXPECT_EQ((Currency::fromDouble(-2.5) * 3).tenThousandths(), -75000);
    // A double far outside the range throws db::Error instead of producing a count.
    EXPECT_THROW(Currency::fromDouble(1e300), db::Error);
}

TEST(Value, ConvertsAsJetDoesWithoutLocale)
{
    // An empty Value converts to 0 and to a null QString. Numbers in text use only a dot, so
    // "12,5" reads as 0.
    EXPECT_EQ(Value().toInt(), 0);
    EXPECT_EQ(Value().toString(), QString());
    EXPECT_EQ(Value("12.5").toDouble(), 12.5);
    EXPECT_EQ(Value("12,5").toDouble(), 0.0);
    EXPECT_EQ(Value(2.5).toInt(), 2); // half to even, as CLng
    EXPECT_EQ(Value(3.5).toInt(), 4);
    // Doubles print in their shortest form, so 0.1 + 0.2 gives 0.3 rather than the binary
    // expansion, and 1e20 prints in full digits with no exponent.
    EXPECT_EQ(Value(0.1 + 0.2).toString(), QStringLiteral("0.3"));
    EXPECT_EQ(Value(1e20).toString(), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(Value(0.000125).toString(), QStringLiteral("0.000125"));
    EXPECT_EQ(Value(true).toString(), QStringLiteral("True"));
    EXPECT_EQ(Value(Currency::fromDouble(7.25)).toString(), QStringLiteral("7.25"));
    // Text converted to currency rounds to four places, so 3.14159 gives 31416.
    EXPECT_EQ(Value("3.14159").toCurrency().tenThousandths(), 31416);
    EXPECT_EQ(Value(std::int64_t(3)).toCurrency(), Currency(3));
    // Only these spellings count as true. Any other text, including empty text, is false.
    for (const char *yes : {"True", "-1", "1", "yes", "Y"})
        EXPECT_TRUE(Value(yes).toBool()) << yes;
    for (const char *no : {"False", "0", "no", "", "x"})
        EXPECT_FALSE(Value(no).toBool()) << no;
    // A QVariant holding a date becomes an ISO date string, and an invalid QVariant becomes a null
    // Value.
    EXPECT_EQ(Value::fromVariant(QVariant(QDate(2003, 5, 20))).toString(), QStringLiteral("2003-05-20"));
    EXPECT_TRUE(Value::fromVariant(QVariant()).isNull());
}

// Amounts beyond the range of a currency value (922337203685477.5807) raise Overflow (6) wherever
// they meet a currency: in sums, in whole numbers taken as amounts, read from a currency column that
// another program filled, and written by SQL that works them out; they never wrap round.
TEST(Currency, BeyondItsRangeIsAnOverflowAndNeverWraps)
{
    using dbtest::errorOf;
    // This is the largest count, 922337203685477.5807 in units. One ten-thousandth above it, or
    // two units below its negation, overflows.
    const Currency top = Currency::fromTenThousandths(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(errorOf([&] { (void)(top + Currency::fromTenThousandths(1)); }), db::jet::Overflow);
    EXPECT_EQ(errorOf([&] { (void)(-top - Currency(2)); }), db::jet::Overflow);
    // Compound addition is checked too: one unit below the top, plus two, overflows.
    Currency sum = top - Currency(1);
    EXPECT_EQ(errorOf([&] { sum += Currency(2); }), db::jet::Overflow);
    // Whole numbers are scaled by 10000. 922337203685477 still fits, 922337203685478 does not, and
    // the negative value lies far below the bottom of the range.
    EXPECT_EQ(Value(std::int64_t(922337203685477)).toCurrency().toString(), QStringLiteral("922337203685477"));
    EXPECT_EQ(errorOf([] { Value(std::int64_t(922337203685478)).toCurrency(); }), db::jet::Overflow);
    EXPECT_EQ(errorOf([] { Value(std::int64_t(-1800000000000000)).toCurrency(); }), db::jet::Overflow);
}

// Fixture derived from dbtest::DbTest, which supplies the makeShop and path helpers used below.
class CurrencyColumn : public dbtest::DbTest {};

TEST_F(CurrencyColumn, AStoredAmountBeyondTheRangeReadsAsAnOverflow)
{
    {
        // The block ends this Database before a second sqlite connection opens the same file.
        db::Database d = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}, {"000002", "苹果", 3}});
    }
    // Two amounts that each fit, added up by another program.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path(QStringLiteral("Mis"))).constData(), &other), SQLITE_OK);
    // sqlite adds the two integers itself, storing 1800000000000000, about twice the largest whole
    // amount a currency can hold.
    EXPECT_EQ(sqlite3_exec(other, "update 商品信息 set 单价1 = 900000000000000 + 900000000000000 where 编码 = '000002'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    db::Database d = db::Database::open(path(QStringLiteral("Mis")));
    // The in-range row still reads back as 2.5, so only the row holding the sum fails.
    EXPECT_EQ(d.scalar(QStringLiteral("select 单价1 from 商品信息 where 编码 = '000001'")).toCurrency(), Currency::fromDouble(2.5));
    EXPECT_EQ(dbtest::errorOf([&] { d.scalar(QStringLiteral("select 单价1 from 商品信息 where 编码 = '000002'")); }),
              db::jet::Overflow);
    // Ordering by 编码 puts 000002 second. Reading its 单价1 field through a recordset raises the same
    // Overflow that scalar does.
    EXPECT_EQ(dbtest::errorOf([&] {
                  db::Recordset rs = d.openRecordset(QStringLiteral("select * from 商品信息 order by 编码"));
                  rs.moveNext();
                  (void)rs[QStringLiteral("单价1")];
              }),
              db::jet::Overflow);

    // Written by SQL that works the amount out, it is refused as a bound one is, and nothing changes.
    const Currency half = Currency::fromTenThousandths(9000000000000000000); // 900000000000000
    // Binding the value alone succeeds because it fits. Adding it to itself in SQL gives 9e18 plus
    // 9e18 ten-thousandths, which is past the int64 top.
    d.execute(QStringLiteral("update 商品信息 set 单价1 = ? where 编码 = '000002'"), {half});
    for (const char *sql : {"update 商品信息 set 单价1 = 单价1 + ? where 编码 = '000002'",
                            "insert into 商品信息 (编码,单价1) select '000003', 单价1 + ? from 商品信息 where 编码 = '000002'"})
        EXPECT_EQ(dbtest::errorOf([&] { d.execute(QString::fromUtf8(sql), {half}); }), db::jet::Overflow) << sql;
    // The refused statements left the stored amount unchanged, and the row count is still two, so
    // no 000003 was inserted.
    EXPECT_EQ(d.scalar(QStringLiteral("select 单价1 from 商品信息 where 编码 = '000002'")).toCurrency(), half);
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from 商品信息")).toInt(), 2);
}

} // namespace
