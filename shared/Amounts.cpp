#include "shared/Amounts.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace helpers {
namespace {

using std::int64_t;

constexpr int64_t pow10(int k)
{
    int64_t p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

// a / b (b > 0) rounded half away from zero.
int64_t roundDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    const int64_t r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        q += a < 0 ? -1 : 1;
    return q;
}

// Characters of the amount's integer part (rounded down), minus sign included: -0.5 gives "-1".
int integerLength(db::Currency amount)
{
    return int(QString::number(floorDiv(amount.tenThousandths(), db::Currency::Scale)).size());
}

// q counted in units of 10^-decimals, written with that many decimals and at least one integer digit
// (padded with zeros to intDigits); extra zeros follow for decimals the currency does not hold.
QString fixedText(int64_t q, int decimals, int extraZeros = 0, int intDigits = 1)
{
    const bool negative = q < 0;
    const uint64_t a = negative ? uint64_t(0) - uint64_t(q) : uint64_t(q);
    const uint64_t p = uint64_t(pow10(decimals));
    QString text = QString::number(a / p).rightJustified(intDigits, QLatin1Char('0'));
    if (decimals > 0 || extraZeros > 0)
        text += QLatin1Char('.') + QString::number(a % p).rightJustified(decimals, QLatin1Char('0'))
                + QString(extraZeros, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// The value rounded half away from zero to n >= 0 decimals, judged on its shortest decimal form.
double roundDecimal(double x, int n)
{
    if (!std::isfinite(x))
        return x;
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    const auto dot = s.find('.');
    if (dot == std::string::npos || s.size() - dot - 1 <= std::size_t(n))
        return x;
    const bool up = s[dot + 1 + n] >= '5';
    s.resize(n == 0 ? dot : dot + 1 + n);
    if (up) {
        std::size_t i = s.size();
        bool carry = true;
        while (carry && i > 0) {
            char &c = s[--i];
            if (c == '.')
                continue;
            if (c == '-') {
                ++i;
                break;
            }
            if (c == '9') {
                c = '0';
            } else {
                ++c;
                carry = false;
            }
        }
        if (carry)
            s.insert(i, 1, '1');
    }
    double result = 0;
    std::from_chars(s.data(), s.data() + s.size(), result);
    return result == 0 ? 0.0 : result;
}

} // namespace

QString FormatAmount(db::Currency amount, int w, int d)
{
    w = std::max(w, 0);
    const int length = integerLength(amount);
    if ((d != 0 && length > w - d - 1) || (d == 0 && length > w))
        return QString(w, QLatin1Char('*'));
    if (d < 0)
        return QString(w, QLatin1Char(' '));
    const int held = std::min(d, 4);
    const int64_t div = pow10(4 - held);
    int64_t q = floorDiv(amount.tenThousandths(), div);
    if (2 * (amount.tenThousandths() - q * div) >= div)
        ++q;
    const QString text = fixedText(q, held, d - held);
    if (text.size() > w)
        return QString(w, QLatin1Char('*'));
    return text.rightJustified(w, QLatin1Char(' '));
}

db::Currency RoundAmount(db::Currency amount, int n)
{
    if (n >= 4)
        return amount;
    const int64_t v = amount.tenThousandths();
    if (n >= 0) {
        const int64_t div = pow10(4 - n);
        return db::Currency::fromTenThousandths(roundDiv(v, div) * div);
    }
    // The fraction is dropped (towards zero, so that -1249.9 goes the way 1249.9 goes) and the
    // whole units are rounded half away from zero: 9999 to thousands of tens is 10000, not 0.
    if (-n > 15) // beyond any currency's integer part: less than half of 10^-n
        return {};
    const int64_t m = pow10(-n);
    int64_t units = 0, result = 0;
    if (__builtin_mul_overflow(roundDiv(v / db::Currency::Scale, m), m, &units)
        || __builtin_mul_overflow(units, db::Currency::Scale, &result))
        db::Currency::overflow();
    return db::Currency::fromTenThousandths(result);
}

double RoundValue(double value, int n, int mode)
{
    if (n < -308) // every finite value rounds to 0 at such places (10^-n is no longer a number)
        return 0;
    if (mode == 1) {
        if (n >= 0)
            return roundDecimal(value, n);
        // As RoundAmount: the fraction goes towards zero, so that negatives mirror positives.
        const double m = std::pow(10.0, -n);
        return roundDecimal(std::trunc(value) / m, 0) * m;
    }
    if (mode == 2) {
        if (n >= 0)
            return roundDecimal(roundDecimal(value, n + 1), n);
        const double tenth = roundDecimal(value / std::pow(10.0, -n - 1), 0);
        return roundDecimal(tenth / 10, 0) * std::pow(10.0, -n);
    }
    return 0;
}

Spelled SpellDigits(db::Currency amount, int n, int d)
{
    if (d >= n || d < 0)
        return {{}, QStringLiteral("逻辑错误！")};
    if (n - d >= 13)
        return {{}, QStringLiteral("数值超出范围！")};
    const int held = std::min(d, 4);
    const int64_t q = roundDiv(amount.tenThousandths(), pow10(4 - held));
    const QString digits = fixedText(q, held, d - held, n - d).remove(QLatin1Char('.'));

    static const QString numerals = QStringLiteral("壹贰叁肆伍陆柒捌玖");
    QString result;
    bool significant = false;
    for (QChar c : digits) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
            significant = true;
            result += numerals.at(c.unicode() - '1');
        } else {
            result += significant ? QStringLiteral("零") : QStringLiteral("※");
        }
    }
    return {result, {}};
}

Spelled SpellAmount(db::Currency amount)
{
    const int64_t v = amount.tenThousandths();
    // Beyond 12 characters, and also where the amount in thousandths would leave the currency's
    // range (from about 922,337,203,685.48 on), the amount has no words.
    constexpr int64_t largest = std::numeric_limits<int64_t>::max() / 1000;
    if (QString::number(roundDiv(v, db::Currency::Scale)).size() > 12 || v > largest || v < -largest)
        return {{}, QStringLiteral("数值超出范围！")};
    const int64_t thousandths = roundDiv(v, 10);
    if (thousandths == 0)
        return {QStringLiteral("零元"), {}};

    static const QString numerals = QStringLiteral("壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("厘分角元拾佰仟万拾佰仟亿拾佰仟");
    const QString digits = QString::number(thousandths);
    const QChar zero = QChar(u'零');
    QString text;
    int place = 0;
    int lastValue = 0;
    for (qsizetype k = 0; k < digits.size(); ++k) {
        place = int(digits.size() - k);
        const QChar c = digits.at(k);
        lastValue = c.isDigit() ? c.digitValue() : 0;
        if (lastValue > 0) {
            if (place == 7 && text.endsWith(QChar(u'亿')))
                text += zero;
            text += numerals.at(lastValue - 1);
            text += units.at(place - 1);
            continue;
        }
        if (text.endsWith(zero) && (place == 4 || place == 8 || place == 12))
            text.chop(1);
        if (place == 4)
            text += QChar(u'元');
        else if (place == 8) {
            if (!text.endsWith(QChar(u'亿')))
                text += QChar(u'万');
        } else if (place == 12)
            text += QChar(u'亿');
        else if (!text.endsWith(zero))
            text += zero;
    }
    if (lastValue == 0)
        text.chop(1);
    if (text.endsWith(QChar(u'角')) || text.endsWith(QChar(u'元')))
        text += QChar(u'整');
    if (thousandths < 0 && !text.isEmpty())
        text.replace(0, 1, QChar(u'负'));
    return {text, {}};
}

} // namespace helpers
