// A stored amount that bookings add to and take from (a card's balance, a customer's outstanding
// amount): read, summed in Currency and written back as a bound value, never summed by SQL, whose
// arithmetic is floating point.
#pragma once

#include "platform/db/Currency.h"
#include "platform/db/Value.h"

#include <QString>

#include <optional>

namespace db {

class Database;

// Adds `change` (negative: takes it off) to `column` of the row of `table` that the condition
// `where` with `params` picks, under one transaction on `db` (inside the caller's when it has one),
// and returns the new amount; nothing, and nothing written, when no row matches. An empty amount
// counts as 0. `table`, `column` and `where` are the caller's own text (a table of another file as
// "一卡通信息 in '<path>'"); values travel in `params` only. Overflow (6), with nothing written, when
// the new amount lies beyond the range of a currency value or cannot be stored as it is: the file
// keeps an amount with decimals as a double, which is sure of fifteen digits only, and past them
// the amount stored could be another (900000000000000.01 is stored as 900000000000000). Type
// mismatch (3464), with nothing written, when the stored amount is no number (a text such as 'NaN'
// or '12abc', or bytes): read as 0, it would be overwritten by the change alone. Type
// mismatch (3464), with nothing written, when the stored amount is no number (a text such as 'NaN'
// or '12abc', or bytes).
std::optional<Currency> addToAmount(Database &db, const QString &table, const QString &column, const QString &where,
                                    const Params &params, Currency change);

// Whether the file stores the amount exactly as it is (see addToAmount).
bool storedExactly(Currency amount);

} // namespace db
