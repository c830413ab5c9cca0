// The copy of the main database into the program folder under the business date, used by the
// backup window and by the daily posting.
#pragma once

#include <QString>

class QWidget;

namespace db {
class Error;
}

// Copies the main database to the program folder as "Mis" + business date, replacing an older copy
// of the same date. On failure tells the user (over `parent`) and returns false.
bool BackupDatabase(QWidget *parent = nullptr);

// Tells the user that the copy failed, as BackupDatabase does: "in use" for a file another program
// holds, the system error with its number and text otherwise.
void tellBackupFailure(QWidget *parent, const db::Error &error);

// Where BackupDatabase puts the copy of the current business date: "Mis" + the date in the program
// folder. A business date that is no real date names no file: db::Error BadFileName (52).
QString backupCopyPath();
