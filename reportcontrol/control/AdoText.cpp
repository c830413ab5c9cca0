#include "reportcontrol/control/AdoText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Drops the zeros after the point (keeping the point) of the mantissa part of a number text.
QByteArray withoutTrailingZeros(QByteArray text)
{
    const qsizetype point = text.indexOf('.');
    if (point < 0)
        return text;
    qsizetype e = text.indexOf('e');
    const QByteArray exponent = e < 0 ? QByteArray() : text.mid(e);
    QByteArray mantissa = e < 0 ? text : text.left(e);
    while (mantissa.endsWith('0') && mantissa.size() > point + 1)
        mantissa.chop(1);
    return mantissa + exponent;
}

} // namespace

QString DoubleToText(double value)
{
    constexpr int digits = 10;
    if (std::isnan(value))
        return QStringLiteral("-1.#IND");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-1.#INF") : QStringLiteral("1.#INF");
    // The exponent after rounding to ten significant digits decides the form.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    const char *e = std::strchr(buffer, 'e');
    const int magnitude = e ? std::atoi(e + 1) : 0;
    QByteArray text;
    if (value != 0 && (magnitude < -1 || magnitude > digits - 1)) {
        // d.ddddddddd then e, a sign and at least three exponent digits.
        text = QByteArray(buffer, int(e - buffer));
        text = withoutTrailingZeros(text);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%03d", magnitude < 0 ? '-' : '+', std::abs(magnitude));
        text += exponent;
    } else {
        // The # flag keeps the point of a whole number, as _gcvt does ("1234567890.").
        std::snprintf(buffer, sizeof buffer, "%#.*f", digits - 1 - (value == 0 ? -1 : magnitude), value);
        text = withoutTrailingZeros(QByteArray(buffer));
    }
    return QString::fromLatin1(text);
}

QString FloatToText(float value)
{
    return DoubleToText(double(value));
}

} // namespace vorlyn
