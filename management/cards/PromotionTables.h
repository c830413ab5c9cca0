// The rules of the promotion tables that the back office writes and the tills read: the three kinds
// of window, clock times and quantities in the form the till compares, and the goods and gift rows
// that hang on a window's number.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace promotion {

// 促销时间表.促销类别 of the three kinds of window.
QString specialPriceKind(); // "特价"
QString giftKind();         // "赠品"
QString billKind();         // "帐单"

// The largest quantity a promotion row gives or asks for.
constexpr int MaxQuantity = 100;

// "hh:mm" of an hour 0-23 and a minute 0-59 typed as whole numbers (blanks around them ignored;
// an empty minute counts 0). Nothing for any other text: the till compares times as text, so
// "25:70" or "ab:00" would never run or never end.
std::optional<QString> clockTime(const QString &hour, const QString &minute);

// The whole part of the number at the start of the text (an empty box 0), towards zero.
double wholePart(const QString &text);
// The quantity a promotion row stores from its box: the whole part, at most MaxQuantity; nothing
// when the number is below 0.
std::optional<int> quantity(const QString &text);

// The special price typed: a decimal number of 0 or more; nothing when the box is empty, holds no
// number or a negative one (an empty box must not sell the goods for nothing).
std::optional<db::Currency> specialPrice(const QString &text);
// A goods' list price as a promotion row keeps it: rounded to two decimals.
db::Currency listPrice(db::Currency price);

// The table whose rows make a window of that kind impossible to void: the special-price goods,
// the goods of a gift promotion, the gifts of a bill promotion; empty for any other kind.
QString guardingTable(const QString &kind);
// Whether that table holds a row of the window, read now.
bool hasGoods(db::Database &db, const QString &kind, const QString &number);

// Moves the goods and gift rows of window `from` to window `to` in all four promotion goods tables,
// so that no later window with the old number inherits them. Runs in the caller's transaction.
void renumberGoods(db::Database &db, const QString &from, const QString &to);

} // namespace promotion
