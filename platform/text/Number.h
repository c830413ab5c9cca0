// Numbers read from text the way the shop's settings and parameters are read.
#pragma once

#include <QString>
#include <QStringView>

namespace text {

// The number at the start of a text (the Val of the original programs): blanks anywhere are
// skipped, then an optional sign, digits, a decimal point and an exponent (E or D) are taken up to
// the first other character. 0 when the text does not start with a number.
double leadingNumber(QStringView text);

// A formula's result as the report grid shows it in its cell: six decimals with the trailing
// zeros dropped ("3", "0.5", "0.333333"). Hosts that show a result at once write it the same way.
QString formulaResult(double value);

} // namespace text
