// The mnemonic code of a goods name: the capital initials that cashiers and clerks type to find a
// goods, taken from the dictionary 助记码信息 of the main database.
#pragma once

#include <QString>

namespace db {
class Database;
}

// The initial of each character of the text that has a row in the dictionary (the row with the
// smallest ID counts), in capitals and in the order of the text; characters without a row add
// nothing. Reads the dictionary afresh on every call; a failure (db::Error) goes to the caller.
QString BuildMnemonic(db::Database &db, const QString &text);
