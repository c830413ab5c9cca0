// Files made the way an attacker makes them, for the tests of the readers that must refuse them.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace testing_support {

// A compound file of 512-byte sectors whose directory is `entries` storages under the root, each
// the only child of the one before (nested) or each the right sibling of the one before.
QByteArray chainOfStorages(quint32 entries, bool nested);

// Runs SQL on a database file as another program does (the sqlite3 shell, a station's program
// gone astray), past this system's database layer: how a file comes to hold what the layer never
// writes, such as triggers and views. Throws std::runtime_error with SQLite's message on failure.
void runForeignSql(const QString &path, const QString &sql);

// Deletes the rows of `table` that the condition `where` picks past the table's indexes (those made
// by CREATE INDEX), as a program gone astray or a write lost on its way to the disk leaves a file:
// each index keeps an entry for a row that is gone, which a read through the index meets as a
// damaged file (SQLITE_CORRUPT). SQLite's quick check passes such a file; its integrity check does
// not. Throws std::runtime_error when the table has no such index or SQLite fails.
void deleteRowsPastIndexes(const QString &path, const QString &table, const QString &where);

// Leaves beside the database `database` the rollback journal a writer cut off in its commit would
// leave, as another station's program (or an attacker) can: a header of one 512-byte sector (the
// magic, no page records, the file's page count, sector size 512, its page size), then the record
// that names `superJournal` as the super-journal of that commit (the page number SQLite puts
// there, the name, its length and checksum, the magic). SQLite, playing it back, reads the file so
// named as a list of journals, finds none that names it back, and deletes it.
void plantJournalNaming(const QString &database, const QString &superJournal);

// Swaps what stands under two names of one file system (a file and a link, a folder and a link to
// another) over and over on a thread of its own, as an attacker on a share does, until it goes; then
// each name holds what it held at the start. Either name always names one of the two. A swap that
// fails (a name gone) ends the swapping.
class NameSwapper {
public:
    NameSwapper(const QString &first, const QString &second);
    ~NameSwapper();
    NameSwapper(const NameSwapper &) = delete;
    NameSwapper &operator=(const NameSwapper &) = delete;
    int swaps() const { return swaps_.load(); }

private:
    QByteArray first_, second_;
    std::atomic<bool> stop_{false};
    std::atomic<int> swaps_{0};
    std::thread thread_;
};

// A named pipe made under a name, kept open to be read and written here so that no open of it by
// the code under test can wait (a fault shows as an open, not as a test that hangs), and watched for
// opens by anyone else.
class PlantedFifo {
public:
    explicit PlantedFifo(const QString &path);
    ~PlantedFifo();
    PlantedFifo(const PlantedFifo &) = delete;
    PlantedFifo &operator=(const PlantedFifo &) = delete;
    // Whether anything opened the pipe since it was made.
    bool opened();

private:
    QByteArray path_;
    int fd_ = -1;
    int watch_ = -1;
    bool opened_ = false;
};

// The bytes of a file, or "<none>" when there is no file by the name.
QByteArray bytesOf(const QString &path);

} // namespace testing_support
