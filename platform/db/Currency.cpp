#include "platform/db/Currency.h"

#include "platform/db/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace db {
namespace {

constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void overflow() { Currency::overflow(); }

// A decimal number as digits and a power of ten: value = digits * 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits; // without leading zeros except a lone "0"
    int exponent = 0;
};

// The shortest decimal text that reads back as the same double, as digits and exponent.
Decimal shortestDecimal(double value)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    Decimal d;
    size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t e = s.find('e');
    const std::string mantissa = s.substr(i, e - i);
    const int exp10 = std::stoi(s.substr(e + 1));
    for (char c : mantissa)
        if (c != '.')
            d.digits += c;
    d.exponent = exp10 - int(d.digits.size() - 1);
    return d;
}

// Scales a decimal to ten-thousandths, rounding half away from zero on the first dropped digit.
std::int64_t toTenThousandths(const Decimal &d)
{
    const int shift = d.exponent + 4;
    unsigned __int128 v = 0;
    const unsigned __int128 limit = static_cast<unsigned __int128>(Max);
    if (shift >= 0) {
        for (char c : d.digits) {
            v = v * 10 + unsigned(c - '0');
            if (v > limit)
                overflow();
        }
        for (int k = 0; k < shift; ++k) {
            v *= 10;
            if (v > limit)
                overflow();
        }
    } else {
        const int keep = int(d.digits.size()) + shift;
        for (int k = 0; k < keep; ++k) {
            v = v * 10 + unsigned(d.digits[size_t(k)] - '0');
            if (v > limit)
                overflow();
        }
        if (keep >= 0 && size_t(keep) < d.digits.size() && d.digits[size_t(keep)] >= '5')
            ++v;
        if (v > limit)
            overflow();
    }
    const auto r = static_cast<std::int64_t>(v);
    return d.negative ? -r : r;
}

// Written into a buffer of its own: a report shows a currency column's every value through here.
QString formatTenThousandths(std::int64_t v, int decimals, bool trimZeros)
{
    const bool negative = v < 0;
    unsigned __int128 a = negative ? static_cast<unsigned __int128>(-(static_cast<__int128>(v))) : v;
    const std::uint64_t whole = std::uint64_t(a / Currency::Scale);
    const int frac = int(a % Currency::Scale);
    const char fracDigits[4] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                                char('0' + frac % 10)};
    int kept = decimals < 0 ? 4 : std::min(decimals, 4);
    if (trimZeros)
        while (kept > 0 && fracDigits[kept - 1] == '0')
            --kept;
    const bool fracIsZero = std::all_of(fracDigits, fracDigits + kept, [](char c) { return c == '0'; });
    char text[32];
    char *end = text;
    if (negative && (whole != 0 || !fracIsZero))
        *end++ = '-';
    end = std::to_chars(end, text + sizeof text, whole).ptr;
    if (kept > 0) {
        *end++ = '.';
        end = std::copy(fracDigits, fracDigits + kept, end);
    }
    return QString::fromLatin1(text, end - text);
}

} // namespace

void Currency::overflow()
{
    throw Error(jet::Overflow, describeFailure(jet::Overflow) + QStringLiteral("：金额超出了货币值的范围。"));
}

Currency Currency::fromWhole(std::int64_t units)
{
    std::int64_t v = 0;
    if (__builtin_mul_overflow(units, Scale, &v))
        overflow();
    return fromTenThousandths(v);
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value)) {
        if (std::isnan(value))
            return Currency();
        overflow();
    }
    if (value == 0)
        return Currency();
    // Amounts come rounded from the database: times 10^4 they lie next to a whole number, and
    // rounding that product gives what rounding the decimal digits gives. The product is exact to
    // better than 1/2000 below 2^40, so only a product near a half (or a larger one) needs the digits.
    const double scaled = value * double(Scale);
    if (std::fabs(scaled) < 1099511627776.0) {
        const double fraction = scaled - std::floor(scaled);
        if (std::fabs(fraction - 0.5) > 1e-3)
            return fromTenThousandths(std::llround(scaled));
    }
    return fromTenThousandths(toTenThousandths(shortestDecimal(value)));
}

std::optional<Currency> Currency::parse(const QString &text)
{
    const QString t = text.trimmed();
    Decimal d;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        d.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    bool point = false;
    int digitsAfterPoint = 0;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            if (d.digits == "0")
                d.digits.clear();
            d.digits += char(c.unicode());
            if (point)
                ++digitsAfterPoint;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (d.digits.empty())
        d.digits.push_back('0');
    d.exponent = -digitsAfterPoint;
    try {
        return fromTenThousandths(toTenThousandths(d));
    } catch (const Error &) {
        return std::nullopt;
    }
}

QString Currency::toString() const
{
    return formatTenThousandths(v_, 4, true);
}

QString Currency::toFixed(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t step = 1;
    for (int k = decimals; k < 4; ++k)
        step *= 10;
    // Round half away from zero to the wanted decimals, then print them all.
    std::int64_t q = v_ / step;
    const std::int64_t rest = v_ % step;
    if (2 * (rest < 0 ? -rest : rest) >= step)
        q += v_ < 0 ? -1 : 1;
    return formatTenThousandths(q * step, decimals, false);
}

Currency Currency::operator*(double factor) const
{
    if (v_ == 0 || factor == 0)
        return Currency();
    if (!std::isfinite(factor))
        overflow();
    // The factor as an exact decimal (its shortest text), so that 1.2345 * 0.5 is 0.61725 and rounds
    // to 0.6173, which a binary product would miss.
    const Decimal f = shortestDecimal(factor);
    __int128 digits = 0;
    for (char c : f.digits)
        digits = digits * 10 + (c - '0');
    __int128 product = static_cast<__int128>(v_) * digits;
    int exponent = f.exponent;
    const bool negative = (product < 0) != f.negative;
    if (product < 0)
        product = -product;
    const __int128 limit = Max;
    while (exponent > 0) {
        product *= 10;
        --exponent;
        if (product > limit)
            overflow();
    }
    if (exponent < -38)
        return Currency();
    if (exponent < 0) {
        __int128 divisor = 1;
        for (int k = 0; k < -exponent; ++k)
            divisor *= 10;
        const __int128 q = product / divisor;
        const __int128 r = product % divisor;
        product = q + (2 * r >= divisor ? 1 : 0);
    }
    if (product > limit)
        overflow();
    const auto v = static_cast<std::int64_t>(product);
    return fromTenThousandths(negative ? -v : v);
}

} // namespace db
