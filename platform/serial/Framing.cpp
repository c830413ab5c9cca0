#include "platform/serial/Framing.h"

#include "platform/text/Gbk.h"

#include <charconv>
#include <string>

namespace serial {

double numericValue(QStringView text)
{
    std::string number;
    bool digits = false, point = false, exponent = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        const char ch = c.toLatin1();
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
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    while (!number.empty() && (number.back() == 'e' || number.back() == '+' || number.back() == '-'))
        number.pop_back();
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

QStringList BarcodeFramer::feed(const QByteArray &bytes)
{
    QStringList scans;
    auto finish = [&](const char *lineEnd) {
        if (!strip_)
            buffer_ += lineEnd;
        if (!buffer_.isEmpty())
            scans << text::fromGbk(buffer_);
        buffer_.clear();
    };
    for (char b : bytes) {
        if (afterCr_) {
            afterCr_ = false;
            if (b == '\n') {
                if (!strip_)
                    finish("\r\n");
                continue;
            }
            if (!strip_)
                finish("\r");
        }
        if (b == '\r') {
            afterCr_ = true;
            // Without the line end in the text the scan is complete now; with it, the next
            // character tells whether an LF belongs to it.
            if (strip_)
                finish("");
            continue;
        }
        buffer_ += b;
    }
    return scans;
}

QString BarcodeFramer::pending() const { return text::fromGbk(buffer_); }

void BarcodeFramer::clear()
{
    buffer_.clear();
    afterCr_ = false;
}

std::optional<double> scaleWeight(const QByteArray &reading)
{
    const QString field = QString::fromLatin1(reading.mid(1, 8));
    bool anyDigit = false;
    for (QChar c : field)
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit)
        return std::nullopt;
    return numericValue(field);
}

} // namespace serial
