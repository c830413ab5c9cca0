// Number conversions shared by the layer's value handling and its SQL functions.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace db {

// A double as text without exponent and without trailing zeros, to fifteen significant digits.
QString numberText(double value);
// A whole trimmed text as a number ('.' as the point, exponent allowed); nullopt when it is none.
std::optional<double> parseNumber(const QString &text);
// Rounds half to even, as VB's CLng does; saturates at the int64 range.
std::int64_t roundHalfEven(double value);

} // namespace db
