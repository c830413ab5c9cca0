// Ledger paper and amounts in capital numerals: the pieces the financial cells (kinds 201-203) are
// drawn from, on screen and on paper alike.
#pragma once

#include <QString>

class QPainter;
class QRect;

namespace vorlyn {

// The width of one ledger column, in units of the drawing context.
inline constexpr int kLedgerColumnWidth = 15;
// At most this many columns, from 分 on the right to 亿 on the left.
inline constexpr int kLedgerColumns = 11;

// How many ledger columns fit between left and right (right exclusive): columns are laid from the
// right and stop at the first whose left edge is not right of `left`.
int LedgerColumnCount(int left, int right);

// The digits of an amount as the ledger shows them, one per column from the right: the whole part
// followed by the tenths and hundredths, with "-" in front of a negative amount ("1234.5" gives
// "123450", "-0.5" gives "-050", a text that is no number "000"). The amount is first rounded to
// two decimals, half away from zero.
QString LedgerDigitText(const QString &text);

// The amount of a text in capital numerals: 壹佰零壹元伍角整, 负壹拾贰元伍角整, 零元整 for zero and for
// a text that is no number, empty for an empty text. The amount is rounded to two decimals, half
// away from zero, before its whole part is taken. A whole part of ten digits or more writes the
// digits before the last eight as a number of 亿 of its own (壹拾贰亿叁仟肆佰伍拾陆万...), so no
// amount is written wrong.
QString AmountToCapitals(const QString &text);

// The capital of a one-digit text: 壹 ... 玖 for 1 ... 9 (the number cut toward zero), empty for
// anything else.
QString DigitToCapital(const QString &text);

// Draws the ledger's unit labels (亿 千 百 十 万 千 百 十 元 角 分) or the digits of an amount in the
// ledger columns of rect, with the column rules, in the painter's font and pen colour.
void DrawLedgerHeader(QPainter &painter, const QRect &rect);
void DrawLedgerDigits(QPainter &painter, const QRect &rect, const QString &text);

} // namespace vorlyn
