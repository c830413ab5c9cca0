/*
 * Reads a leading number from text, Val-like and lenient, and writes formula results with at most
 * six decimals.
 */
#include "platform/text/Number.h"

#include <charconv>
#include <string>

namespace text {

double leadingNumber(QStringView text)
{
    std::string number;
    bool digits = false, point = false, exponent = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        const char ch = c.toLatin1();
        // A sign is taken only first or right after the exponent marker: "-1.5D-3" becomes
        // "-1.5e-3", while "1-2" stops at the second sign and gives 1.
        const bool atStart = number.empty() || number.back() == 'e';
        if (ch >= '0' && ch <= '9') {
            digits = true;
        } else if ((ch == '+' || ch == '-') && atStart) {
        } else if (ch == '.' && !point && !exponent) {
            point = true;
        } else if ((ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') && digits && !exponent) {
            exponent = true;
            number += 'e';
            continue;
        } else {
            break;
        }
        number += ch;
    }
    // from_chars rejects a leading '+', and a dangling marker or sign ("12e", "3e-") is trimmed so
    // that the rest still parses.
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    while (!number.empty() && (number.back() == 'e' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

QString formulaResult(double value)
{
    const QString six = QString::number(value, 'f', 6);
    const qsizetype point = six.indexOf(u'.');
    int decimals = 2;
    if (point >= 0) {
        qsizetype last = six.size() - 1;
        // Trailing zeros are counted back from the end. For 0.5, "0.500000" stops on the '5', one
        // past the point, which gives one decimal; for 3, "3.000000" stops on the point itself,
        // which gives none.
        while (last > 0 && six[last] == u'0')
            --last;
        decimals = int(last - point);
    }
    return QString::number(value, 'f', decimals);
}

qint64 leadingInteger(QByteArrayView bytes)
{
    const char *p = bytes.begin();
    const char *end = bytes.end();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    qint64 value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = qMin<qint64>(value * 10 + (*p - '0'), qint64(1) << 32);
    return negative ? -value : value;
}

} // namespace text
