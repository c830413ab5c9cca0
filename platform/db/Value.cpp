/*
 * Converts a Value among its seven alternatives, using the locale-independent number helpers
 * defined here. numberText writes a double as '.'-pointed text and parseNumber reads one back,
 * while roundHalfEven turns doubles into whole numbers. Each to* method switches on the variant's
 * alternative and sends text through these helpers, so toInt gives 2 for both the text "2.5" and
 * the double 2.5. fromVariant maps Qt types the other way and writes dates and times as text.
 */
#include "platform/db/Value.h"

#include "platform/db/Value_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace db {

// Example with 0.1 + 0.2: to_chars gives 3.00000000000000e-01, the digits reduce to "3" with
// exponent -1, the point falls before them, and the result is "0.3". 1234.5 gives digits 12345
// with the point after 4, so "1234.5". Negative zero also compares equal to 0 here.
QString numberText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : (value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity"));
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, as VB prints a Double, so that sums such as 0.1 + 0.2 read "0.3".
    char buf[64];
    // Fourteen digits after the point plus the leading digit make fifteen significant digits.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative)
        ++i;
    const size_t e = s.find('e');
    std::string digits;
    for (size_t k = i; k < e; ++k)
        if (s[k] != '.')
            digits += s[k];
    // An exponent text such as "-01" converts to -1.
    int exp10 = std::stoi(s.substr(e + 1));
    // Trailing zeros are stripped, but at least one digit is kept.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // digits d1 d2 ... with the point after d1, times 10^exp10.
    std::string out;
    const int pointAt = exp10 + 1; // digits before the point
    // For 0.00123 the exponent is -3 and pointAt is -2, which gives "0.00" followed by "123".
    if (pointAt <= 0) {
        out = "0." + std::string(size_t(-pointAt), '0') + digits;
    } else if (size_t(pointAt) >= digits.size()) {
        out = digits + std::string(size_t(pointAt) - digits.size(), '0');
    } else {
        out = digits.substr(0, size_t(pointAt)) + "." + digits.substr(size_t(pointAt));
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

std::optional<double> parseNumber(const QString &text)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.isEmpty())
        return std::nullopt;
    const char *begin = t.constData();
    const char *end = begin + t.size();
    if (*begin == '+')
        ++begin;
    if (begin == end)
        return std::nullopt;
    for (const char *p = begin; p != end; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+' || *p == 'e' || *p == 'E'))
            return std::nullopt;
    double v = 0;
    auto r = std::from_chars(begin, end, v, std::chars_format::general);
    // Trailing text is refused: "1.2.3" stops after "1.2". A value out of range, such as "1e400",
    // sets an error.
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return v;
}

std::int64_t roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v); // the default mode rounds half to even, as VB's CLng
    // 9.2233720368547758e18 is 2^63, the first double beyond int64, so converting it would
    // overflow.
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(r);
}

namespace {

// Case and surrounding spaces are ignored, so " Y " is true, while "no", "0" and "" are false.
bool textIsTrue(const QString &s)
{
    const QString t = s.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1") || t == QLatin1String("yes")
        || t == QLatin1String("y");
}

} // namespace

std::int64_t Value::toInt() const
{
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return std::get<std::int64_t>(v_);
    case Type::Double:
        return roundHalfEven(std::get<double>(v_));
    // Integer division truncates toward zero, so the remainder decides the rounding: when twice
    // its size exceeds Scale the result moves away from zero, and on an exact tie it moves only
    // when q is odd. An amount of 2.5 has a remainder of half of Scale and an even q, so it gives
    // 2; 3.5 gives 4; -1.5 gives -2.
    case Type::Currency: {
        const std::int64_t t = std::get<Currency>(v_).tenThousandths();
        std::int64_t q = t / Currency::Scale;
        const std::int64_t r = t % Currency::Scale;
        const std::int64_t twice = 2 * (r < 0 ? -r : r);
        if (twice > Currency::Scale || (twice == Currency::Scale && q % 2 != 0))
            q += t < 0 ? -1 : 1;
        return q;
    }
    case Type::Text: {
        const QString &s = std::get<QString>(v_);
        bool ok = false;
        // A whole number is read as an integer first, so values beyond double precision keep every
        // digit, such as "9007199254740993".
        const qlonglong i = s.trimmed().toLongLong(&ok);
        if (ok)
            return i;
        // A fraction rounds half to even ("2.5" gives 2), and any text that is no number gives 0.
        return roundHalfEven(parseNumber(s).value_or(0));
    }
    case Type::Bool:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Blob:
        return 0;
    }
    return 0;
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return double(std::get<std::int64_t>(v_));
    case Type::Double:
        return std::get<double>(v_);
    case Type::Currency:
        return std::get<Currency>(v_).toDouble();
    case Type::Text:
        return parseNumber(std::get<QString>(v_)).value_or(0);
    case Type::Bool:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Blob:
        return 0;
    }
    return 0;
}

Currency Value::toCurrency() const
{
    switch (type()) {
    case Type::Null:
    case Type::Blob:
        return Currency();
    case Type::Integer:
        return Currency::fromWhole(std::get<std::int64_t>(v_));
    case Type::Double:
        return Currency::fromDouble(std::get<double>(v_));
    case Type::Currency:
        return std::get<Currency>(v_);
    // An exact currency parse is tried before parsing through a double.
    case Type::Text: {
        const QString &s = std::get<QString>(v_);
        if (auto c = Currency::parse(s))
            return *c;
        if (auto d = parseNumber(s))
            return Currency::fromDouble(*d);
        return Currency();
    }
    case Type::Bool:
        return Currency(std::get<bool>(v_) ? 1 : 0);
    }
    return Currency();
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Integer:
        return QString::number(std::get<std::int64_t>(v_));
    case Type::Double:
        return numberText(std::get<double>(v_));
    case Type::Currency:
        return std::get<Currency>(v_).toString();
    case Type::Text:
        return std::get<QString>(v_);
    case Type::Bool:
        return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Blob:
        // The bytes are read as UTF-8.
        return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return QString();
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Null:
    case Type::Blob:
        return false;
    case Type::Integer:
        return std::get<std::int64_t>(v_) != 0;
    case Type::Double:
        return std::get<double>(v_) != 0;
    case Type::Currency:
        return std::get<Currency>(v_).tenThousandths() != 0;
    case Type::Text:
        return textIsTrue(std::get<QString>(v_));
    case Type::Bool:
        return std::get<bool>(v_);
    }
    return false;
}

// Anything that is not a blob goes through toString: 0.5 gives the bytes of "0.5" and true gives
// the bytes of "True".
QByteArray Value::toBytes() const
{
    switch (type()) {
    case Type::Null:
        return QByteArray();
    case Type::Blob:
        return std::get<QByteArray>(v_);
    default:
        return toString().toUtf8();
    }
}

QVariant Value::toVariant() &&
{
    switch (type()) {
    case Type::Text:
        return QVariant(std::move(std::get<QString>(v_)));
    case Type::Blob:
        return QVariant(std::move(std::get<QByteArray>(v_)));
    default:
        // std::as_const selects the const & overload. Calling toVariant on a non-const *this would
        // resolve to this overload again.
        return std::as_const(*this).toVariant();
    }
}

QVariant Value::toVariant() const &
{
    switch (type()) {
    case Type::Null:
        return QVariant();
    case Type::Integer:
        return QVariant(qlonglong(std::get<std::int64_t>(v_)));
    case Type::Double:
        return QVariant(std::get<double>(v_));
    case Type::Currency:
        return QVariant(std::get<Currency>(v_).toDouble());
    case Type::Text:
        return QVariant(std::get<QString>(v_));
    case Type::Bool:
        return QVariant(std::get<bool>(v_));
    case Type::Blob:
        return QVariant(std::get<QByteArray>(v_));
    }
    return QVariant();
}

Value Value::fromVariant(const QVariant &v)
{
    // Both an invalid variant and one holding null give Null.
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Value(std::int64_t(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Value(std::int64_t(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QByteArray:
        return Value(v.toByteArray());
    case QMetaType::QDate:
        return Value(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QTime:
        // Only whole seconds are written; milliseconds are dropped.
        return Value(v.toTime().toString(QStringLiteral("hh:mm:ss")));
    case QMetaType::QDateTime:
        return Value(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    default:
        // Any other type, including QString, goes through QVariant::toString.
        return Value(v.toString());
    }
}

} // namespace db
