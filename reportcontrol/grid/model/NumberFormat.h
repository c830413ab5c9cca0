// Display texts of the number kinds. Cells keep their values as text; these turn a value text into
// what is drawn, printed and exported, the same on every locale.
#pragma once

#include <QString>
#include <QStringView>

namespace vorlyn {

class TableCell;

// The number a decimal conversion reads from the start of a text: blanks skipped, an optional sign,
// digits with an optional point and exponent. A text that does not start with a number gives 0.
double leadingNumber(QStringView text);

// The value of the text times the multiplier with a fixed number of decimals. Empty stays empty; a
// leading "-" is kept in front; a zero value shows unsigned. Negative decimals count as 0.
QString FormatFixedDecimals(QStringView text, int decimals, double multiplier = 1.0);

// As FormatFixedDecimals, with the integer part grouped in threes by "," when the unrounded value
// is 1000 or more.
QString FormatThousands(QStringView text, int decimals);

// The display text of a number kind (101-199); empty for every other kind.
QString FormatCellDisplayText(const TableCell &cell);

} // namespace vorlyn
