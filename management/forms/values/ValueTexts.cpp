/*
 * Turns stored values into the texts that grid columns show. An invalid or null value always gives
 * an empty text, whatever the format. Text returns the stored value as it is, and every numeric
 * format prints with fixed rules that do not depend on the user's locale.
 */
#include "management/forms/values/ValueTexts.h"

#include <QLocale>

#include <cmath>

namespace forms {

QString formatValue(const QVariant &value, ColumnFormat format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (format) {
    case ColumnFormat::Text:
        return value.toString();
    case ColumnFormat::YesNo:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnFormat::Fixed2:
        return QString::number(value.toDouble(), 'f', 2);
    case ColumnFormat::Fixed3:
        return QString::number(value.toDouble(), 'f', 3);
    case ColumnFormat::Standard: {
        QLocale c = QLocale::c();
        // The C locale omits group separators by default; resetting to the default options brings
        // them back, so 1234567.5 becomes "1,234,567.50".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c.toString(value.toDouble(), 'f', 2);
    }
    case ColumnFormat::Whole:
        // llround rounds halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
        return QString::number(std::llround(value.toDouble()));
    }
    return value.toString();
}

} // namespace forms
