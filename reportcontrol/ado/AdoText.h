// Numbers as the report control's data layer writes them into cells: base 10, no grouping.
#pragma once

#include <QString>

namespace vorlyn {

QString IntToText(int value);
QString LongToText(int value);
// At most 10 significant digits in the form of the C run-time's _gcvt: plain while the exponent
// lies from -1 to 9, else d.ddde+xxx; trailing zeros go, the point stays ("12.", "0.1", "1.e-002").
QString DoubleToText(double value);
// The float widened to double first: 0.1f gives "0.1000000015".
QString FloatToText(float value);

} // namespace vorlyn
