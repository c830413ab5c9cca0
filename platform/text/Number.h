// Numbers read from text the way the shop's settings and parameters are read.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace text {

// The number at the start of a text (the Val of the original programs): blanks anywhere are
// skipped, then an optional sign, digits, a decimal point and an exponent (E or D) are taken up to
// the first other character. 0 when the text does not start with a number.
double leadingNumber(QStringView text);

// A formula's result as the report grid shows it in its cell: six decimals with the trailing
// zeros dropped ("3", "0.5", "0.333333"). Hosts that show a result at once write it the same way.
QString formulaResult(double value);

// The decimal integer at the start of the bytes, as the C library's atoi reads it: blanks, an
// optional sign, digits up to the first other byte; 0 when there are none. Its size is held
// within +-2^32, so it never overflows and still reads as beyond any int.
qint64 leadingInteger(QByteArrayView bytes);

} // namespace text
