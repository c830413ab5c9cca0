/*
 * Reads a date and time out of free text and returns it as an OLE date. A single left-to-right
 * scan sorts the input into plain numbers, at most one month name, at most one h:m[:s] time and an
 * AM/PM word, treating blanks, "/", "-", "," and "." as separators and rejecting any other
 * character. After the scan, the count of numbers and whether a month name was seen pick the
 * layout. Years go through fullYear and looksLikeYear, and the result counts days from 1899-12-30
 * with the time as a fraction.
 */
#include "platform/script/DateText.h"

#include <QDate>

#include <vector>

namespace script {
namespace {

// A run of ASCII digits as read. The digit count tells "24" (two-digit year) from "0024" (year 24,
// later rejected as below 100).
struct Number {
    int value = 0;
    int digits = 0;
};

// Gives 1-12 for a full English month name, a three-letter prefix ("Jan", "sep") or "sept", and 0
// for anything else. "janu" gives 0, because only three letters or the full name match.
int monthOfName(QStringView word)
{
    static const char *const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    const QString w = word.toString().toLower();
    if (w.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromLatin1(names[m]);
        if (name == w || (w.size() == 3 && name.startsWith(w)) || (w == QLatin1String("sept") && m == 8))
            return m + 1;
    }
    return 0;
}

// "24" becomes 2024 and "99" becomes 1999. Three or more digits are taken as written, so "024"
// stays 24.
int fullYear(const Number &n)
{
    if (n.digits <= 2)
        return n.value < 30 ? 2000 + n.value : 1900 + n.value;
    return n.value;
}

// A number is a year once it has three digits or can't be a day: "2024" and "45" are years, "31"
// is not.
bool looksLikeYear(const Number &n) { return n.digits >= 3 || n.value > 31; }

} // namespace

std::optional<com::OleDate> parseDateText(QStringView text)
{
    std::vector<Number> numbers;
    int month = 0;
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0;
    int meridiem = 0; // 1 AM, 2 PM
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Fails on a number above 99999, so an overlong run of digits rejects the whole text rather
    // than overflowing.
    const auto readNumber = [&](Number &out) {
        const qsizetype start = i;
        qint64 v = 0;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            v = v * 10 + (text[i].unicode() - '0');
            if (v > 99999)
                return false;
            ++i;
        }
        out.value = int(v);
        out.digits = int(i - start);
        return out.digits > 0;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t' || c == u'/' || c == u'-' || c == u',' || c == u'.') {
            ++i;
        } else if (c.isDigit() && c.unicode() < 128) {
            Number num;
            if (!readNumber(num))
                return std::nullopt;
            if (i < n && text[i] == u':') {
                // A time: hours:minutes[:seconds[.fraction]]
                if (hasTime)
                    return std::nullopt;
                hasTime = true;
                hour = num.value;
                ++i;
                Number part;
                if (!readNumber(part))
                    return std::nullopt;
                minute = part.value;
                if (i < n && text[i] == u':') {
                    ++i;
                    if (!readNumber(part))
                        return std::nullopt;
                    second = part.value;
                    // Fractional seconds are skipped and never stored.
                    if (i < n && text[i] == u'.') {
                        ++i;
                        while (i < n && text[i].isDigit())
                            ++i;
                    }
                }
            } else {
                numbers.push_back(num);
            }
        } else if (c.isLetter()) {
            const qsizetype start = i;
            while (i < n && c.isLetter() && text[i].isLetter())
                ++i;
            const QStringView word = text.mid(start, i - start);
            if (word.compare(QLatin1String("am"), Qt::CaseInsensitive) == 0 ||
                word.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) {
                meridiem = 1;
            } else if (word.compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0 ||
                       word.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0) {
                meridiem = 2;
            } else if (const int m = monthOfName(word); m && !month) {
                month = m;
            } else {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (meridiem) {
        if (!hasTime || hour < 1 || hour > 12)
            return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13. AM/PM without a time, or with an
        // hour outside 1-12, is refused.
        hour = hour % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    // Left as day 0 when the text holds a time alone, so "10:30" gives 0.4375.
    QDate date(1899, 12, 30);
    const int thisYear = QDate::currentDate().year();
    if (month) {
        // Jan 15, 2024 / 15 January 2024 / January 2024
        int day = 1, year = thisYear;
        if (numbers.size() == 2) {
            // "Jan 15, 2024" gives day 15 of 2024. "2024 Jan 15" has the year first and gives the
            // same date. "January 2024" takes the one-number branch and gives the 1st.
            const bool firstIsYear = looksLikeYear(numbers[0]) && !looksLikeYear(numbers[1]);
            day = numbers[firstIsYear ? 1 : 0].value;
            year = fullYear(numbers[firstIsYear ? 0 : 1]);
        } else if (numbers.size() == 1) {
            if (looksLikeYear(numbers[0]))
                year = fullYear(numbers[0]);
            else
                day = numbers[0].value;
        } else {
            return std::nullopt;
        }
        date = QDate(year, month, day);
    } else if (numbers.size() == 3) {
        int y, m, d;
        if (looksLikeYear(numbers[0])) {
            y = fullYear(numbers[0]);
            m = numbers[1].value;
            d = numbers[2].value;
        } else {
            m = numbers[0].value;
            d = numbers[1].value;
            y = fullYear(numbers[2]);
            // Month/day order unless the first number can't be a month: "15/1/2024" swaps to 15
            // January.
            if (m > 12 && d <= 12)
                std::swap(m, d);
        }
        date = QDate(y, m, d);
    } else if (numbers.size() == 2) {
        if (looksLikeYear(numbers[0])) {
            // Two numbers with a year give the 1st of that month: "2024/3" and "3/2024" are both 1
            // March 2024. Two small numbers take the current year.
            date = QDate(fullYear(numbers[0]), numbers[1].value, 1);
        } else if (looksLikeYear(numbers[1])) {
            date = QDate(fullYear(numbers[1]), numbers[0].value, 1);
        } else {
            int m = numbers[0].value, d = numbers[1].value;
            if (m > 12 && d <= 12)
                std::swap(m, d);
            date = QDate(thisYear, m, d);
        }
    } else if (!numbers.empty() || !hasTime) {
        return std::nullopt;
    }
    // QDate rejects impossible days such as 30 February, and the year must have three or four
    // digits.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    const double time = double(hour * 3600 + minute * 60 + second) / 86400.0;
    // Before 1899-12-30 the time is subtracted, because OLE dates keep the time as a positive
    // fraction after a negative day: 29 December 1899 at 06:00 gives -1.25.
    return com::OleDate{days >= 0 ? days + time : days - time};
}

} // namespace script
