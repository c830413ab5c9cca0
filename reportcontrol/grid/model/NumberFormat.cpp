#include "reportcontrol/grid/model/NumberFormat.h"

#include "reportcontrol/grid/model/TableCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace vorlyn {
namespace {

bool isFormatBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\v' || ch == u'\f' || ch == u'\r';
}

// printf-style fixed notation without the locale's decimal point.
QString fixed(double value, int decimals)
{
    std::string buffer(size_t(decimals) + 340, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), qsizetype(result.ptr - buffer.data()));
}

struct Parsed {
    bool empty = true;     // the text was empty
    bool negative = false; // a leading "-" was removed
    bool restEmpty = true; // nothing followed the "-"
    double value = 0;
};

Parsed parse(QStringView text, double multiplier)
{
    Parsed p;
    if (text.isEmpty())
        return p;
    p.empty = false;
    if (text.startsWith(u'-')) {
        p.negative = true;
        text = text.mid(1);
    }
    p.restEmpty = text.isEmpty();
    p.value = leadingNumber(text) * multiplier;
    return p;
}

// Format decimals are kept as a 16-bit field where 0xFFFF means "none": read signed, that is -1.
int decimalsOf(const TableCell &cell)
{
    return qint16(cell.m_nFormatParam);
}

QString groupThousands(const QString &digits)
{
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits[i]);
    }
    return grouped;
}

} // namespace

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isFormatBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Only digits, a point and an exponent can follow; hexadecimal, infinity and NaN are not read.
    std::string ascii;
    for (qsizetype j = i; j < text.size(); ++j) {
        const QChar ch = text[j];
        if (!(ch.isDigit() && ch.unicode() < 0x80) && ch != u'.' && ch != u'e' && ch != u'E' && ch != u'+'
            && ch != u'-')
            break;
        ascii.push_back(char(ch.unicode()));
    }
    if (ascii.empty() || !((ascii[0] >= '0' && ascii[0] <= '9') || ascii[0] == '.'))
        return 0;
    // The C locale's conversion: the user's locale must not change the decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const double value = strtod_l(ascii.c_str(), nullptr, cLocale);
    return negative ? -value : value;
}

QString FormatFixedDecimals(QStringView text, int decimals, double multiplier)
{
    const Parsed p = parse(text, multiplier);
    if (p.empty)
        return {};
    decimals = std::max(decimals, 0);
    if (p.value == 0)
        return p.restEmpty ? QString() : fixed(0.0, decimals);
    return (p.negative ? QStringLiteral("-") : QString()) + fixed(p.value, decimals);
}

QString FormatThousands(QStringView text, int decimals)
{
    const Parsed p = parse(text, 1.0);
    if (p.empty)
        return {};
    decimals = std::max(decimals, 0);
    if (p.value == 0)
        return p.restEmpty ? QString() : fixed(0.0, decimals);
    const QString sign = p.negative ? QStringLiteral("-") : QString();
    // A text such as "--5" leaves a negative value after the first sign; group its digits only.
    const QString innerSign = p.value < 0 ? QStringLiteral("-") : QString();
    const QString formatted = fixed(std::fabs(p.value), decimals);
    // A value too large for a double reads as infinity, which has no digits to group.
    if (std::fabs(p.value) < 1000 || !std::isfinite(p.value))
        return sign + innerSign + formatted;
    const qsizetype fraction = decimals == 0 ? 0 : decimals + 1;
    return sign + innerSign + groupThousands(formatted.left(formatted.size() - fraction))
        + formatted.right(fraction);
}

QString FormatCellDisplayText(const TableCell &cell)
{
    const int kind = cell.m_nKind;
    const QString &text = cell.m_strText;
    if (kind == 101 || kind == 103)
        return FormatFixedDecimals(text, decimalsOf(cell));
    if (kind == 102 || kind == 104)
        return FormatThousands(text, decimalsOf(cell));
    if (kind >= 111 && kind <= 130) {
        const QString grouped = FormatThousands(text, decimalsOf(cell));
        return grouped.isEmpty() ? grouped : cell.m_strFormat + grouped;
    }
    if (kind >= 131 && kind <= 140) {
        const QString number = FormatFixedDecimals(text, decimalsOf(cell), kind == 131 ? 1.0 : 100.0);
        return number.isEmpty() ? number : number + u'%';
    }
    return {};
}

} // namespace vorlyn
