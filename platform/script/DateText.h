// Dates written as VBScript reads a date literal (#1/15/2024#) and, after the system's own forms, a
// text that CDate and IsDate take: month/day/year in any of "/", "-", "." or blanks, year first
// when it has four digits, English month names, a time with optional seconds and AM/PM, or a time
// alone. Two-digit years 0-29 are this century's, 30-99 the last's.
#pragma once

#include "platform/com/Variant.h"

#include <QStringView>

#include <optional>

namespace script {

std::optional<com::OleDate> parseDateText(QStringView text);

} // namespace script
