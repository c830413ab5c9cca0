// What the back office's own windows share: the main database, the program folder, dates as the
// shop writes them, and the texts of database failures.
#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace core {

// The shop's main database in the data folder (AppInfo.DataPath), opened shared.
db::Database openMainDatabase();
// The path of the main database file.
QString mainDatabasePath();

// The folder of the program: $SHOP_PROGRAM_DIR when set, else the folder of the executable.
QString programFolder();

// Reads a date as the operators type it: year, month and day joined by "-", "/" or "." (the date
// boxes turn "." and "*" into "-"), with or without leading zeros. Blanks around it are ignored.
std::optional<QDate> readDate(const QString &text);
// A date as the databases store it: "yyyy-mm-dd".
QString dateText(const QDate &date);

// "[number][description]" of a database failure, as the error messages show it.
QString errorDetail(const db::Error &error);
// Whether a failure means that another program holds the file.
bool isInUse(const db::Error &error);

// Shows the hourglass pointer for its lifetime.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace core
