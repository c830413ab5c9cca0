// Dates as the back office's operators type them and as the databases store them.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace forms {

// Reads a date as the operators type it: year, month and day joined by "-", "/" or "." (the date
// boxes turn "." and "*" into "-"), with or without leading zeros. Blanks around it are ignored.
std::optional<QDate> readDate(const QString &text);
// A date as the databases store it: "yyyy-mm-dd".
QString dateText(const QDate &date);

} // namespace forms
