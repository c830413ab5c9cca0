// Money texts and rounding: fixed-width amounts for receipts and records, the rounding rules of the
// back office and the till, and amounts in Chinese capital numerals.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

namespace helpers {

// The amount right-aligned in exactly w characters with d decimals (halves round up, towards plus
// infinity: 2.5 -> 3, -2.5 -> -2). w asterisks when the integer part leaves no room, and also when
// the rounding adds a digit (99.995 in 5 with 2 decimals); w blanks for d < 0.
QString FormatAmount(db::Currency amount, int w, int d);

// Rounded half away from zero to n decimals; for n < 0 the whole units (the fraction dropped, towards
// zero) are rounded half away from zero to tens, hundreds, ...: 1249.9 and n = -2 give 1200, 9999 and
// n = -4 give 10000. Overflow (6) when the result leaves the currency's range.
db::Currency RoundAmount(db::Currency amount, int n);

// The till's rounding rule. Mode 1: once, half away from zero, to n decimals (n < 0: the whole
// units, fraction dropped towards zero, to tens, hundreds, ...). Mode 2: first to one more decimal, then to n (2.45 -> 2.5 -> 3).
// Any other mode gives 0. Halves are judged on the value's shortest decimal form, so 2.345 is a
// half and never 2.34499...
double RoundValue(double value, int n, int mode);

// What a spelling of an amount gives: the text, or the refusal the helper module shows instead
// ("逻辑错误！", "数值超出范围！") with an empty text.
struct Spelled {
    QString text;
    QString refusal;
};

// One capital numeral per digit of the amount with n digits of which d are decimals (leading zeros
// before the first significant digit become "※"). Refused when d >= n, d < 0 or n - d >= 13.
Spelled SpellDigits(db::Currency amount, int n, int d);
// The amount in words as on a Chinese money form ("壹拾贰元叁角整"), to the thousandth (厘).
// Refused when the rounded amount has more than 12 characters or its thousandfold leaves the
// currency's range.
Spelled SpellAmount(db::Currency amount);

// SpellDigits and SpellAmount for a program with windows: a refusal is shown in a message box titled
// "人民币" and the text is empty.
QString CapitalDigits(db::Currency amount, int n, int d);
QString AmountInWords(db::Currency amount);

} // namespace helpers
