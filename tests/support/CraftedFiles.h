// Files made the way an attacker makes them, for the tests of the readers that must refuse them.
#pragma once

#include <QByteArray>
#include <QString>

namespace testing_support {

// A compound file of 512-byte sectors whose directory is `entries` storages under the root, each
// the only child of the one before (nested) or each the right sibling of the one before.
QByteArray chainOfStorages(quint32 entries, bool nested);

// Runs SQL on a database file as another program does (the sqlite3 shell, a station's program
// gone astray), past this system's database layer: how a file comes to hold what the layer never
// writes, such as triggers and views. Throws std::runtime_error with SQLite's message on failure.
void runForeignSql(const QString &path, const QString &sql);

// Leaves beside the database `database` the rollback journal a writer cut off in its commit would
// leave, as another station's program (or an attacker) can: a header of one 512-byte sector (the
// magic, no page records, the file's page count, sector size 512, its page size), then the record
// that names `superJournal` as the super-journal of that commit (the page number SQLite puts
// there, the name, its length and checksum, the magic). SQLite, playing it back, reads the file so
// named as a list of journals, finds none that names it back, and deletes it.
void plantJournalNaming(const QString &database, const QString &superJournal);

} // namespace testing_support
