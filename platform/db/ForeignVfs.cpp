// The file layer under the connections to files from another station, a disk or a typed folder:
// SQLite's own layer, except that such a file is never recovered here. SQLite plays back a journal
// it finds beside a file (a "hot" journal: no live writer holds the file's reserved lock) before
// it reads the file, and when that journal names a super-journal it reads the file so named as a
// list of journals and deletes it. A journal made elsewhere may name any file: the server's Mis,
// or a file outside every shop folder. Here a hot journal (no live writer, its header complete), a
// write-ahead log beside the file and a file in WAL mode are refused instead, with a reason, and
// the layer deletes only the files it made itself (its own journal once it committed).
#include "platform/db/Connection_p.h"
#include "platform/db/FileLayer_p.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace db {
namespace {

constexpr const char *VfsName = "shop-foreign";

// What the layer refused last on this thread, until the layer's error mapping takes it. SQLite
// calls the file layer on the thread of the connection.
thread_local std::optional<Error> refusal;

int refuse(Error e)
{
    refusal = std::move(e);
    return SQLITE_CANTOPEN;
}

// The files this layer created (journals, super-journals of its own commits), by name, with the
// number of opens that created them and are not yet deleted: the only ones it deletes.
std::mutex madeMutex;
std::map<std::string, int> made;

sqlite3_vfs *below() { return sqlite3_vfs_find(nullptr); }

struct File {
    filelayer::File layer;
    const char *path;   // SQLite keeps the name alive while the file is open
    bool database;      // the main file of a connection or of an ATTACH
    bool foundJournal;  // a journal this layer did not make: one SQLite found beside the file
};

// The file below is the layer's own allocation: it goes when the file is closed.
int close(sqlite3_file *f)
{
    sqlite3_file *below = reinterpret_cast<File *>(f)->layer.below;
    const int rc = below->pMethods ? below->pMethods->xClose(below) : SQLITE_OK;
    sqlite3_free(below);
    return rc;
}

// The database whose journal, super-journal or log a name is: the name without its suffix.
QString databaseOf(const char *path, const char *suffix)
{
    const QString name = QFile::decodeName(path);
    return name.endsWith(QLatin1String(suffix)) ? name.chopped(int(std::strlen(suffix))) : name;
}

Error unfinishedJournal(const char *journal)
{
    return Error(jet::UnfinishedElsewhere,
                 QStringLiteral("数据库“%1”旁有“%2”，是别的程序没有完成的写入留下的日志。那个程序下次打开文件时会把它恢复，在此之前这里不读它。")
                     .arg(databaseOf(journal, "-journal"), QFile::decodeName(journal)));
}

// A journal found beside the file, with no live writer holding the file's reserved lock, is hot
// when its first byte is not zero (a journal whose header was never completed is not): SQLite
// reads that byte to decide, and would then play the journal back. The byte it reads is the one
// judged here, so nothing can change between the judgement and SQLite's decision.
int read(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    const File *file = reinterpret_cast<File *>(f);
    sqlite3_file *below = file->layer.below;
    const int rc = below->pMethods->xRead(below, buffer, amount, offset);
    if (file->foundJournal && offset == 0 && amount > 0 && rc == SQLITE_OK && static_cast<const char *>(buffer)[0] != 0)
        return refuse(unfinishedJournal(file->path));
    return rc;
}

const sqlite3_io_methods methods = [] {
    sqlite3_io_methods m = filelayer::passing();
    m.xClose = close;
    m.xRead = read;
    return m;
}();

int openFile(sqlite3_vfs *, sqlite3_filename path, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    file->layer.base.pMethods = nullptr;
    // A file in WAL mode, or with a log beside it that SQLite would take in: what was committed to
    // it lies in the log until its own program checkpoints it.
    if (flags & SQLITE_OPEN_WAL) {
        const QString database = databaseOf(path, "-wal");
        return refuse(Error(jet::UnfinishedElsewhere,
                            QStringLiteral("数据库“%1”是预写日志（WAL）模式，本系统不用这种模式；它自己的程序下次打开它时会改回回滚日志。")
                                .arg(database)));
    }
    // A journal found beside the file is opened to be written only to be played back (this
    // layer's own are created): never.
    const bool found = (flags & SQLITE_OPEN_MAIN_JOURNAL) && !(flags & SQLITE_OPEN_CREATE);
    if (found && (flags & SQLITE_OPEN_READWRITE))
        return refuse(unfinishedJournal(path));
    sqlite3_vfs *vfs = below();
    sqlite3_file *real = static_cast<sqlite3_file *>(sqlite3_malloc(vfs->szOsFile));
    if (!real)
        return SQLITE_NOMEM;
    std::memset(real, 0, size_t(vfs->szOsFile));
    file->layer.below = real;
    file->path = path;
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->foundJournal = found;
    const int rc = vfs->xOpen(vfs, path, real, flags, outFlags);
    if (!real->pMethods) {
        sqlite3_free(real);
        return rc;
    }
    file->layer.base.pMethods = &methods;
    if (rc == SQLITE_OK && path && (flags & SQLITE_OPEN_CREATE) && !file->database) {
        std::lock_guard<std::mutex> g(madeMutex);
        ++made[path];
    }
    return rc;
}

int remove(sqlite3_vfs *, const char *path, int syncFolder)
{
    {
        std::lock_guard<std::mutex> g(madeMutex);
        const auto it = made.find(path);
        if (it == made.end())
            return SQLITE_IOERR_DELETE; // not made here: a journal of elsewhere, or a file one names
        if (--it->second == 0)
            made.erase(it);
    }
    return below()->xDelete(below(), path, syncFolder);
}

int access(sqlite3_vfs *, const char *path, int flags, int *out)
{
    const int rc = below()->xAccess(below(), path, flags, out);
    if (rc == SQLITE_OK && *out && flags == SQLITE_ACCESS_EXISTS && QByteArray(path).endsWith("-wal")) {
        const QString log = QFile::decodeName(path);
        return refuse(Error(jet::UnfinishedElsewhere,
                            QStringLiteral("数据库“%1”旁有预写日志“%2”，只有它自己的程序能把它并入，在此之前这里不读它。")
                                .arg(databaseOf(path, "-wal"), log)));
    }
    return rc;
}

int fullPath(sqlite3_vfs *, const char *path, int n, char *out) { return below()->xFullPathname(below(), path, n, out); }
void *dlOpen(sqlite3_vfs *, const char *path) { return below()->xDlOpen(below(), path); }
void dlError(sqlite3_vfs *, int n, char *out) { below()->xDlError(below(), n, out); }
void (*dlSym(sqlite3_vfs *, void *handle, const char *symbol))(void) { return below()->xDlSym(below(), handle, symbol); }
void dlClose(sqlite3_vfs *, void *handle) { below()->xDlClose(below(), handle); }
int randomness(sqlite3_vfs *, int n, char *out) { return below()->xRandomness(below(), n, out); }
int sleep(sqlite3_vfs *, int microseconds) { return below()->xSleep(below(), microseconds); }
int currentTime(sqlite3_vfs *, double *out) { return below()->xCurrentTime(below(), out); }
int lastError(sqlite3_vfs *, int n, char *out) { return below()->xGetLastError(below(), n, out); }
int currentTime64(sqlite3_vfs *, sqlite3_int64 *out) { return below()->xCurrentTimeInt64(below(), out); }

sqlite3_vfs layer = {2,        int(sizeof(File)), 0,       nullptr,    VfsName,     nullptr,    openFile,     remove,
                     access,   fullPath,          dlOpen,  dlError,    dlSym,       dlClose,    randomness, sleep,
                     currentTime, lastError,      currentTime64, nullptr, nullptr, nullptr};

} // namespace

const char *foreignVfsName()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        layer.mxPathname = below()->mxPathname;
        sqlite3_vfs_register(&layer, 0);
    });
    return VfsName;
}

std::optional<Error> takeForeignRefusal()
{
    return std::exchange(refusal, std::nullopt);
}

} // namespace db
