/*
 * Builds damaged or unusual file states for the reader tests. It works on SQLite files through the
 * C API rather than the project's database layer, or writes bytes by hand. runForeignSql is the
 * building block: deleteRowsPastIndexes calls it to hide a table's indexes, delete rows and put
 * the indexes back. plantJournalNaming and chainOfStorages assemble file images byte by byte.
 * NameSwapper and PlantedFifo hold a thread, a pipe and an inotify descriptor, which their
 * destructors give back.
 */
#include "tests/support/CraftedFiles.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

void runForeignSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // The flags hold no SQLITE_OPEN_CREATE, so a missing file fails rather than being made. The
    // message is read from the handle before it is closed.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(error);
    }
    char *message = nullptr;
    // sqlite3_exec runs the statements in the string in order and stops at the first error. Its
    // message is copied before sqlite3_free releases it.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(error);
}

void deleteRowsPastIndexes(const QString &path, const QString &table, const QString &where)
{
    // The statements that take the table's indexes out of the schema and put them back as they are
    // now, worded by SQLite itself: a connection opened in between knows of no index and deletes
    // the rows alone.
    QString hide, restore;
    {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        // Opened read-only, because this connection only reads the schema to word the two scripts.
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // Column 0 is a script deleting the table's index rows from sqlite_master, and column 1
        // reinserts each one with its rootpage unchanged. "sql IS NOT NULL" leaves out the
        // automatic indexes of UNIQUE and PRIMARY KEY, so they stay in place. The aggregate always
        // yields one row, with column 1 NULL when no index matches.
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db,
                                    "SELECT 'PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE type = ''index'' AND tbl_name = ' "
                                    "|| quote(?1) || ' AND sql IS NOT NULL', 'PRAGMA writable_schema = ON; ' || group_concat('INSERT INTO "
                                    "sqlite_master VALUES (' || quote(type) || ',' || quote(name) || ',' || quote(tbl_name) || ',' || "
                                    "rootpage || ',' || quote(sql) || ')', '; ') FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                                    "AND sql IS NOT NULL",
                                    -1, &st, nullptr);
        const QByteArray name = table.toUtf8();
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // A NULL in column 1 leaves restore empty, and the throw below then reports either the
        // missing index or SQLite's message, depending on rc.
        if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 1) != SQLITE_NULL) {
            hide = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            restore = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        }
        const std::string error = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (restore.isEmpty())
            throw std::runtime_error(rc == SQLITE_OK ? "the table has no index of its own" : error);
    }
    // The DELETE runs on a fresh connection that reads the schema without the indexes, so their
    // b-trees keep entries for the deleted rows. Restoring the same root pages then brings those
    // stale entries back into use.
    runForeignSql(path, hide);
    try {
        runForeignSql(path, QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(table, where));
    } catch (const std::runtime_error &) {
        runForeignSql(path, restore);
        throw;
    }
    runForeignSql(path, restore);
}

void plantJournalNaming(const QString &database, const QString &superJournal)
{
    QFile::remove(database + QStringLiteral("-journal")); // one planted before
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Returns 0 on any failure. An open that failed, or a file with no pages, therefore ends in
    // the throw below.
    const auto pragma = [db](const char *sql) {
        sqlite3_stmt *st = nullptr;
        quint32 value = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = quint32(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return value;
    };
    const quint32 pages = pragma("PRAGMA page_count"), pageSize = pragma("PRAGMA page_size");
    sqlite3_close(db);
    if (pages == 0)
        throw std::runtime_error("no pages to plant a journal beside");
    // Appends big-endian: 0x5eed gives the bytes 00 00 5e ed.
    const auto put32 = [](QByteArray &b, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.append(char(v >> shift));
    };
    const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QByteArray journal = magic;
    put32(journal, 0);        // no page records
    put32(journal, 0x5eed);   // the checksum's start
    put32(journal, pages);    // the file's size before the commit
    put32(journal, 512);      // sector size
    put32(journal, pageSize);
    // The header takes 28 bytes and is padded with zeros to one 512-byte sector, the sector size
    // it declares.
    journal.append(QByteArray(512 - journal.size(), '\0'));
    const QByteArray name = QFile::encodeName(superJournal);
    // Each byte is summed as a signed char, so a byte above 0x7f counts negative (0xE4 adds -28).
    // The sum wraps modulo 2³².
    quint32 sum = 0;
    for (char c : name)
        sum += quint32(static_cast<signed char>(c));
    put32(journal, 0x40000000u / pageSize + 1); // the page number of a super-journal record
    journal.append(name);
    put32(journal, quint32(name.size()));
    put32(journal, sum);
    journal.append(magic);
    QFile f(database + QStringLiteral("-journal"));
    // Truncate replaces any earlier content.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(journal) != journal.size())
        throw std::runtime_error("cannot write the journal");
}

// The allocation table first, then the directory; no stream holds a byte.
QByteArray chainOfStorages(quint32 entries, bool nested)
{
    // Writes little-endian in place, over bytes the zero-filled buffer already holds.
    const auto put32 = [](QByteArray &b, qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    // Directory entries take 128 bytes, four to a 512-byte sector, for the root plus `entries`.
    // For example, 10 storages need 11 entries, which is 3 sectors.
    const quint32 dirSectors = (entries + 1 + 3) / 4;
    quint32 fatSectors = 1;
    // Each table sector maps 128 sectors and must cover both the table and the directory. For
    // example, 1000 entries make 251 directory sectors; one table sector (128 < 252) is too few,
    // and two (256 ≥ 253) suffice.
    while (fatSectors * 128 < fatSectors + dirSectors)
        ++fatSectors;
    // One header sector, then the table sectors from sector 0, then the directory.
    QByteArray file(512 * (1 + fatSectors + dirSectors), '\0');
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put32(file, 0x18, 0x0003003E); // version 3
    put32(file, 0x1C, 0x0009FFFE); // byte order, sectors of 512
    put32(file, 0x20, 6);          // mini sectors of 64
    put32(file, 0x2C, fatSectors);
    put32(file, 0x30, fatSectors); // the directory follows the table
    put32(file, 0x38, 4096);
    put32(file, 0x3C, 0xFFFFFFFE);
    put32(file, 0x44, 0xFFFFFFFE);
    for (quint32 i = 0; i < 109; ++i)
        put32(file, 0x4C + 4 * i, i < fatSectors ? i : 0xFFFFFFFF);
    // Table sectors carry 0xFFFFFFFD, directory sectors chain s → s+1 ending in 0xFFFFFFFE, and
    // the rest carry 0xFFFFFFFF. With 1 table sector and 3 directory sectors, slots 1, 2 and 3
    // read 2, 3 and the end marker.
    for (quint32 s = 0; s < fatSectors * 128; ++s) {
        quint32 next = 0xFFFFFFFF;
        if (s < fatSectors)
            next = 0xFFFFFFFD;
        else if (s < fatSectors + dirSectors)
            next = s + 1 == fatSectors + dirSectors ? 0xFFFFFFFE : s + 1;
        put32(file, 512 + qsizetype(s) * 4, next);
    }
    const qsizetype directory = 512 * (1 + qsizetype(fatSectors));
    // Every slot gets 0xFFFFFFFF in its three link fields. Slots past `entries` stay otherwise
    // zero.
    for (quint32 i = 0; i < dirSectors * 4; ++i) {
        const qsizetype e = directory + qsizetype(i) * 128;
        for (qsizetype at : {0x44, 0x48, 0x4C})
            put32(file, e + at, 0xFFFFFFFF);
        if (i > entries)
            continue;
        // The one-byte name followed by the buffer's zero byte forms a single UTF-16 character,
        // hence a length of 4.
        file[e] = i == 0 ? 'R' : 'S';
        put32(file, e + 0x40, 4);        // the name's length in bytes, its end included
        file[e + 0x42] = i == 0 ? 5 : 1; // the root, then storages
        file[e + 0x43] = 1;              // black
        put32(file, e + 0x74, 0xFFFFFFFE);
        // The root always links through 0x4C. Storages link through 0x4C when nested, else through
        // 0x48. The last entry links nowhere: with 2 flat storages, root → 1 and then 1 → 2.
        if (i < entries)
            put32(file, e + (i == 0 || nested ? 0x4C : 0x48), i + 1);
    }
    return file;
}


NameSwapper::NameSwapper(const QString &first, const QString &second)
    : first_(QFile::encodeName(first)), second_(QFile::encodeName(second))
{
    // Each RENAME_EXCHANGE swaps both names at once and is counted. The first failure or a stop
    // request ends the loop.
    thread_ = std::thread([this] {
        while (!stop_.load() && ::renameat2(AT_FDCWD, first_.constData(), AT_FDCWD, second_.constData(), RENAME_EXCHANGE) == 0)
            ++swaps_;
        // An odd count leaves the names exchanged, and one more swap puts them back as they were
        // at the start.
        if (swaps_.load() % 2 != 0)
            ::renameat2(AT_FDCWD, first_.constData(), AT_FDCWD, second_.constData(), RENAME_EXCHANGE);
    });
}

NameSwapper::~NameSwapper()
{
    // join returns only after the thread has made its restoring swap.
    stop_ = true;
    thread_.join();
}

PlantedFifo::PlantedFifo(const QString &path) : path_(QFile::encodeName(path))
{
    // mkfifo fails when the name already exists.
    if (::mkfifo(path_.constData(), 0660) != 0)
        throw std::runtime_error("the pipe cannot be made");
    // On Linux, O_RDWR on a FIFO opens without waiting for a peer and holds both ends, so later
    // opens by others do not block.
    fd_ = ::open(path_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch is added after this process's own open, so that open never counts.
    if (fd_ < 0 || watch_ < 0 || ::inotify_add_watch(watch_, path_.constData(), IN_OPEN) < 0)
        throw std::runtime_error("the pipe cannot be watched");
}

PlantedFifo::~PlantedFifo()
{
    ::close(watch_);
    ::close(fd_);
    ::unlink(path_.constData());
}

bool PlantedFifo::opened()
{
    // Reads every pending event, and any event at all marks the pipe opened. The flag, once set,
    // stays set.
    alignas(inotify_event) char events[4096];
    while (::read(watch_, events, sizeof events) > 0)
        opened_ = true;
    return opened_;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<none>");
    return f.readAll();
}

} // namespace testing_support
