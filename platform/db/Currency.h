// Money as the database keeps it: a fixed-point number with four decimals (int64 ten-thousandths).
#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace db {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // From whole units: Currency(12) is 12.0000.
    constexpr explicit Currency(int units) : v_(std::int64_t(units) * Scale) {}
    static constexpr Currency fromTenThousandths(std::int64_t v)
    {
        Currency c;
        c.v_ = v;
        return c;
    }
    // Rounds half away from zero to four decimals, working on the value's decimal digits (as the
    // shortest decimal text of the double), so that 2.345 is 2.3450 and never 2.3449.
    static Currency fromDouble(double value);
    // Parses a decimal text ("12.5", "-0.125", " 3 "); no exponent, no grouping, '.' as the point.
    // Digits beyond the fourth decimal are rounded half away from zero. Empty or bad text: nullopt.
    static std::optional<Currency> parse(const QString &text);

    constexpr std::int64_t tenThousandths() const { return v_; }
    double toDouble() const { return double(v_) / double(Scale); }
    // Shortest decimal text without exponent and without trailing zeros: "12.5", "-3", "0.0001".
    QString toString() const;
    // Fixed number of decimals (0 to 4), rounded half away from zero: toFixed(2) of 2.345 is "2.35".
    QString toFixed(int decimals) const;

    constexpr auto operator<=>(const Currency &) const = default;
    constexpr Currency operator+(Currency o) const { return fromTenThousandths(v_ + o.v_); }
    constexpr Currency operator-(Currency o) const { return fromTenThousandths(v_ - o.v_); }
    constexpr Currency operator-() const { return fromTenThousandths(-v_); }
    Currency &operator+=(Currency o) { v_ += o.v_; return *this; }
    Currency &operator-=(Currency o) { v_ -= o.v_; return *this; }
    // Amount times a quantity or a rate, rounded half away from zero to four decimals.
    Currency operator*(double factor) const;

private:
    std::int64_t v_ = 0;
};

} // namespace db
