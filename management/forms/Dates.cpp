/*
 * Parses dates as operators type them, rejecting impossible ones, and formats dates as yyyy-MM-dd
 * text.
 */
#include "management/forms/Dates.h"

#include <QRegularExpression>

namespace forms {

std::optional<QDate> readDate(const QString &text)
{
    // The separator is captured and \2 demands the same one again, so a date that mixes "-" and
    // "/" does not match.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // QDate rejects month 13 or a 30th of February, so those give nullopt as well.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace forms
