// The operation log 操作日志: one row per user action of the back office.
#pragma once

#include <QString>

namespace db {
class Database;
}

// Appends one row to 操作日志 of the main database: the business date, the clock time "hh:mm:ss",
// this PC's site code, the logged-in operator and the text. Opens and closes its own connection;
// a database failure (db::Error) goes to the caller.
void WriteLog(const QString &text);
// The same row written on the caller's connection to the main database, inside the transaction it
// holds: the row of a change stands or falls with the change.
void WriteLog(db::Database &mis, const QString &text);
