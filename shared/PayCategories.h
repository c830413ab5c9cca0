// The payment categories (统计类别 of a payment method) whose bills hand change over, which the till
// and the settings program's restore both read.
#pragma once

#include <QStringList>

namespace helpers {

// Whether a bill settled in payment category `category` hands change over (cash 1, credit card 4,
// cheque 5), some of which may go onto a card.
bool handsOverChange(int category);
// Those categories as a bill header's 统计类别 holds them ("1", "4", "5"), to filter bills by.
QStringList changeCategories();

} // namespace helpers
