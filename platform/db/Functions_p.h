// The Jet functions and the Jet LIKE that every connection of the layer understands.
#pragma once

#include <QString>

struct sqlite3;

namespace db {

// Registers displaywidth, jet_isnull, jet_left, jet_right, mid, len, int, val, cstr, ccur, cdbl,
// clng, cint, ucase, lcase, curround, jetbool and a LIKE with Jet wildcards on a connection.
void registerFunctions(sqlite3 *db);

// Jet's LIKE: case-insensitive; '*' and '%' any run, '?' and '_' one character, '#' one digit,
// [abc], [a-z] and [!abc] character lists. `escape` (0 for none) makes the next character literal.
bool jetLike(const QString &pattern, const QString &value, char32_t escape = 0);

} // namespace db
