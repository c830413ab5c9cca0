// Money as the database keeps it: a fixed-point number with four decimals (int64 ten-thousandths).
#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

namespace db {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;
    // The largest whole number of units a value holds.
    static constexpr std::int64_t MaxWhole = std::numeric_limits<std::int64_t>::max() / Scale;

    constexpr Currency() = default;
    // From whole units: Currency(12) is 12.0000.
    constexpr explicit Currency(int units) : v_(std::int64_t(units) * Scale) {}
    static constexpr Currency fromTenThousandths(std::int64_t v)
    {
        Currency c;
        c.v_ = v;
        return c;
    }
    // Whole units of any size: Overflow (6) beyond the range of a currency value.
    static Currency fromWhole(std::int64_t units);
    // Rounds half away from zero to four decimals, working on the value's decimal digits (as the
    // shortest decimal text of the double), so that 2.345 is 2.3450 and never 2.3449.
    static Currency fromDouble(double value);
    // Parses a decimal text ("12.5", "-0.125", " 3 "); no exponent, no grouping, '.' as the point.
    // Digits beyond the fourth decimal are rounded half away from zero. Empty or bad text: nullopt.
    static std::optional<Currency> parse(const QString &text);

    constexpr std::int64_t tenThousandths() const { return v_; }
    // No fraction: a whole number of units.
    constexpr bool isWhole() const { return v_ % Scale == 0; }
    double toDouble() const { return double(v_) / double(Scale); }
    // Shortest decimal text without exponent and without trailing zeros: "12.5", "-3", "0.0001".
    QString toString() const;
    // Fixed number of decimals (0 to 4), rounded half away from zero: toFixed(2) of 2.345 is "2.35".
    QString toFixed(int decimals) const;

    constexpr auto operator<=>(const Currency &) const = default;
    // Sums and differences beyond the range raise Overflow (6), as they do in Jet and VB.
    constexpr Currency operator+(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(v_, o.v_, &r))
            overflow();
        return fromTenThousandths(r);
    }
    constexpr Currency operator-(Currency o) const
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(v_, o.v_, &r))
            overflow();
        return fromTenThousandths(r);
    }
    constexpr Currency operator-() const { return Currency() - *this; }
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    // Amount times a quantity or a rate, rounded half away from zero to four decimals.
    Currency operator*(double factor) const;

    // Throws Overflow (6): the amount is beyond the range of a currency value.
    [[noreturn]] static void overflow();

private:
    std::int64_t v_ = 0;
};

} // namespace db
