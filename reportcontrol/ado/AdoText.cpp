#include "reportcontrol/ado/AdoText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vorlyn {

QString IntToText(int value)
{
    return QString::number(value);
}

QString LongToText(int value)
{
    return QString::number(value);
}

namespace {

// The end of a number text's mantissa once the zeros after its point are dropped (the point kept).
char *withoutTrailingZeros(char *begin, char *end)
{
    if (std::find(begin, end, '.') == end)
        return end;
    while (end[-1] == '0')
        --end;
    return end;
}

} // namespace

// Written with std::to_chars, which gives printf's digits and rounding ("%.*e", "%#.*f") without its
// format parsing and locale: a report loads tens of thousands of numbers a second through here.
QString DoubleToText(double value)
{
    constexpr int digits = 10;
    if (std::isnan(value))
        return QStringLiteral("-1.#IND");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-1.#INF") : QStringLiteral("1.#INF");
    // The exponent after rounding to ten significant digits decides the form.
    char buffer[64];
    char *const last = buffer + sizeof buffer;
    char *end = std::to_chars(buffer, last, value, std::chars_format::scientific, digits - 1).ptr;
    char *const e = std::find(buffer, end, 'e');
    int magnitude = 0;
    std::from_chars(e + 2, end, magnitude);
    if (e[1] == '-')
        magnitude = -magnitude;
    if (value != 0 && (magnitude < -1 || magnitude > digits - 1)) {
        // d.ddddddddd then e, a sign and at least three exponent digits.
        end = withoutTrailingZeros(buffer, e);
        *end++ = 'e';
        *end++ = magnitude < 0 ? '-' : '+';
        const int exponent = std::abs(magnitude);
        if (exponent < 100)
            *end++ = '0';
        if (exponent < 10)
            *end++ = '0';
        end = std::to_chars(end, last, exponent).ptr;
    } else {
        end = std::to_chars(buffer, last, value, std::chars_format::fixed, digits - 1 - (value == 0 ? -1 : magnitude)).ptr;
        // The point of a whole number stays, as _gcvt writes it ("1234567890.").
        if (std::find(buffer, end, '.') == end)
            *end++ = '.';
        end = withoutTrailingZeros(buffer, end);
    }
    return QString::fromLatin1(buffer, end - buffer);
}

QString FloatToText(float value)
{
    return DoubleToText(double(value));
}

} // namespace vorlyn
