// The file layer under the connections to files from another station, a disk or a typed folder.
//
// Such a file is never recovered here. SQLite plays back a journal it finds beside a file (a "hot"
// journal: no live writer holds the file's reserved lock) before it reads the file, and when that
// journal names a super-journal it reads the file so named as a list of journals and deletes it. A
// journal made elsewhere may name any file: the server's Mis, or a file outside every shop folder.
// Here a hot journal (no live writer, its header complete), a write-ahead log beside the file and a
// file in WAL mode are refused instead, with a reason, and the layer deletes only the journals it
// made itself, once they committed.
//
// Nor is such a file reached by its path. SQLite's own layer opens a file and its journal by path,
// following links and waiting on a pipe, each time it opens them; a link or a pipe put under one of
// the names between two opens would be opened in its place. This layer opens every file of a
// database in the folder its resolution keeps open (see ForeignFile), by the name in that folder,
// with openBeside: no link is followed, nothing waits, and anything but one regular file with one
// link (the one resolved, for the database) is refused with the reason. Its files are its own
// descriptors, locked as SQLite's own layer locks a file but with open-file-description locks,
// which other programs' locks meet as they meet SQLite's, and which belong to the descriptor: a
// descriptor of this layer closes without dropping a lock of any other connection of the process.
// Temporary files (statement journals, sorts) are SQLite's own, through its own layer.
#include "platform/db/Connection_p.h"
#include "platform/db/FileLayer_p.h"
#include "platform/db/Files.h"
#include "platform/db/ForeignPlace_p.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace foreignvfs {

constexpr const char *VfsName = "shop-foreign";

// The bytes SQLite's locks take in a database file, as its own layer takes them: readers hold the
// shared range, a writer the reserved byte, a writer waiting for the readers to go the pending byte.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;

// What the layer refused first on this thread since the call into SQLite began (see
// forgetForeignRefusal), until the layer's error mapping takes it. SQLite calls the file layer on
// the thread of the connection; a refusal it passes over (it takes a journal it cannot open to be
// hot, then fails to play it back) stays the reason of the call.
thread_local std::optional<Error> refusal;

int refuse(Error e, int rc = SQLITE_CANTOPEN)
{
    if (!refusal)
        refusal = std::move(e);
    return rc;
}

sqlite3_vfs *below() { return sqlite3_vfs_find(nullptr); }

// The names SQLite gives the journal and the log of a database this layer opened, and the place
// each belongs to. SQLite hands the layer the same pointers whenever it asks about them (they lie
// in its pager's block with the database's name), so a name is known by its pointer, never by
// what its text would name now.
struct Beside {
    std::shared_ptr<const ForeignPlace> place;
    ForeignRole role = ForeignRole::Journal;
    QByteArray name;   // in the place's folder
    mode_t mode = 0;   // the database's permission bits, which a journal made here takes
    bool made = false; // a journal this layer created is under the name: `madeAs`
    FileIdentity madeAs;
};
std::mutex besideMutex;
std::map<const char *, Beside> besides;

std::optional<Beside> besideOf(const char *name)
{
    std::lock_guard<std::mutex> g(besideMutex);
    const auto it = besides.find(name);
    return it == besides.end() ? std::nullopt : std::optional<Beside>(it->second);
}

struct File {
    filelayer::File layer; // layer.below: a temporary file of SQLite's own layer; null for a file opened here
    std::shared_ptr<const ForeignPlace> place;
    ForeignRole role = ForeignRole::Database;
    int fd = -1;
    int lock = SQLITE_LOCK_NONE;
    int lastErrno = 0;
    bool foundJournal = false; // a journal this layer did not make: one SQLite found beside the file
    bool syncFolder = false;   // a journal made here: its folder is synced with its first sync
    const char *journal = nullptr; // a database: the names of its journal and log, known beside it
    const char *log = nullptr;
};

File *fileOf(sqlite3_file *f) { return reinterpret_cast<File *>(f); }

QByteArray journalName(const ForeignPlace &place) { return place.name + QByteArrayLiteral("-journal"); }

Error unfinishedJournal(const QByteArray &journal)
{
    return unfinishedRefusal(QStringLiteral("数据库旁有未完成写入的日志文件[%1]").arg(QFile::decodeName(journal)));
}

Error walMode() { return unfinishedRefusal(QStringLiteral("数据库为预写日志(WAL)模式")); }

Error notThroughResolution(const char *name)
{
    return Error(jet::General, QStringLiteral("“%1”是别处的文件，只能经它的解析打开。").arg(QString::fromUtf8(name ? name : "")));
}

int failed(File *file, int err, int rc)
{
    file->lastErrno = err;
    return rc;
}

// ---- the files opened here

int closeFile(sqlite3_file *f)
{
    File *file = fileOf(f);
    int rc = SQLITE_OK;
    if (sqlite3_file *b = file->layer.below) {
        rc = b->pMethods ? b->pMethods->xClose(b) : SQLITE_OK;
        sqlite3_free(b);
    }
    if (file->journal || file->log) {
        std::lock_guard<std::mutex> g(besideMutex);
        besides.erase(file->journal);
        besides.erase(file->log);
    }
    if (file->fd >= 0)
        ::close(file->fd); // its locks are this descriptor's alone
    file->~File();
    return rc;
}

int readFile(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    File *file = fileOf(f);
    char *out = static_cast<char *>(buffer);
    int got = 0;
    while (got < amount) {
        const ssize_t n = ::pread(file->fd, out + got, size_t(amount - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(file, errno, SQLITE_IOERR_READ);
        if (n == 0)
            break;
        got += int(n);
    }
    // A journal found beside the file, with no live writer holding the file's reserved lock, is
    // hot when its first byte is not zero (one whose header was never completed is not): SQLite
    // reads that byte to decide, and would then play the journal back. The byte it reads is the
    // one judged here, so nothing can change between the judgement and SQLite's decision.
    if (file->foundJournal && offset == 0 && got > 0 && out[0] != 0)
        return refuse(unfinishedJournal(journalName(*file->place)));
    if (got < amount) {
        std::memset(out + got, 0, size_t(amount - got));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int writeFile(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    File *file = fileOf(f);
    const char *in = static_cast<const char *>(buffer);
    int put = 0;
    while (put < amount) {
        const ssize_t n = ::pwrite(file->fd, in + put, size_t(amount - put), off_t(offset + put));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            return failed(file, err, err == ENOSPC || err == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE);
        }
        put += int(n);
    }
    return SQLITE_OK;
}

int truncateFile(sqlite3_file *f, sqlite3_int64 size)
{
    File *file = fileOf(f);
    return ::ftruncate(file->fd, off_t(size)) == 0 ? SQLITE_OK : failed(file, errno, SQLITE_IOERR_TRUNCATE);
}

int syncFile(sqlite3_file *f, int flags)
{
    File *file = fileOf(f);
    if (((flags & SQLITE_SYNC_DATAONLY) ? ::fdatasync(file->fd) : ::fsync(file->fd)) != 0)
        return failed(file, errno, SQLITE_IOERR_FSYNC);
    if (file->syncFolder) {
        // The new journal's name is durable before the database is written; a file system that
        // cannot sync a folder is left to its own order, as SQLite's own layer leaves it.
        file->syncFolder = false;
        ::fsync(file->place->folder);
    }
    return SQLITE_OK;
}

int sizeOfFile(sqlite3_file *f, sqlite3_int64 *size)
{
    File *file = fileOf(f);
    struct stat st {};
    if (::fstat(file->fd, &st) != 0)
        return failed(file, errno, SQLITE_IOERR_FSTAT);
    *size = st.st_size;
    return SQLITE_OK;
}

bool setLock(int fd, short type, off_t start, off_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// A lock another holds is busy (SQLite's busy handler waits and asks again); any other failure is
// an I/O error.
int lockFailed(File *file, int otherwise)
{
    const int err = errno;
    file->lastErrno = err;
    return err == EAGAIN || err == EACCES || err == EBUSY || err == EINTR || err == ETIMEDOUT || err == ENOLCK ? SQLITE_BUSY : otherwise;
}

int lockFile(sqlite3_file *f, int level)
{
    File *file = fileOf(f);
    if (file->lock >= level)
        return SQLITE_OK;
    if (level == SQLITE_LOCK_SHARED) {
        // The pending byte read-locked while the shared range is taken: no reader starts while a
        // writer holds it, waiting for the readers to go.
        if (!setLock(file->fd, F_RDLCK, PendingByte, 1))
            return lockFailed(file, SQLITE_IOERR_LOCK);
        const bool shared = setLock(file->fd, F_RDLCK, SharedFirst, SharedSize);
        const int err = errno;
        if (!setLock(file->fd, F_UNLCK, PendingByte, 1))
            return failed(file, errno, SQLITE_IOERR_UNLOCK);
        if (!shared) {
            errno = err;
            return lockFailed(file, SQLITE_IOERR_LOCK);
        }
        file->lock = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (level == SQLITE_LOCK_EXCLUSIVE && file->lock < SQLITE_LOCK_PENDING) {
        if (!setLock(file->fd, F_WRLCK, PendingByte, 1))
            return lockFailed(file, SQLITE_IOERR_LOCK);
        file->lock = SQLITE_LOCK_PENDING;
    }
    if (level == SQLITE_LOCK_RESERVED) {
        if (!setLock(file->fd, F_WRLCK, ReservedByte, 1))
            return lockFailed(file, SQLITE_IOERR_LOCK);
        file->lock = SQLITE_LOCK_RESERVED;
        return SQLITE_OK;
    }
    if (!setLock(file->fd, F_WRLCK, SharedFirst, SharedSize))
        return lockFailed(file, SQLITE_IOERR_LOCK); // still pending: SQLite asks again
    file->lock = SQLITE_LOCK_EXCLUSIVE;
    return SQLITE_OK;
}

int unlockFile(sqlite3_file *f, int level)
{
    File *file = fileOf(f);
    if (file->lock <= level)
        return SQLITE_OK;
    if (level == SQLITE_LOCK_SHARED) {
        if (file->lock == SQLITE_LOCK_EXCLUSIVE && !setLock(file->fd, F_RDLCK, SharedFirst, SharedSize))
            return failed(file, errno, SQLITE_IOERR_RDLOCK);
        if (!setLock(file->fd, F_UNLCK, PendingByte, 2))
            return failed(file, errno, SQLITE_IOERR_UNLOCK);
        file->lock = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (!setLock(file->fd, F_UNLCK, 0, 0))
        return failed(file, errno, SQLITE_IOERR_UNLOCK);
    file->lock = SQLITE_LOCK_NONE;
    return SQLITE_OK;
}

int checkReservedLock(sqlite3_file *f, int *out)
{
    File *file = fileOf(f);
    if (file->lock > SQLITE_LOCK_SHARED) {
        *out = 1;
        return SQLITE_OK;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = ReservedByte;
    fl.l_len = 1;
    if (::fcntl(file->fd, F_OFD_GETLK, &fl) != 0)
        return failed(file, errno, SQLITE_IOERR_CHECKRESERVEDLOCK);
    *out = fl.l_type != F_UNLCK;
    return SQLITE_OK;
}

// Whether the database's name in its folder no longer names the file open here (SQLite asks before
// it writes a journal).
bool moved(const File &file)
{
    struct stat open {}, named {};
    if (::fstat(file.fd, &open) != 0)
        return true;
    if (::fstatat(file.place->folder, file.place->name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && isPlainFile(named)
        && identityOf(named) == identityOf(open))
        return false;
    refuse(replaced(ForeignRole::Database, file.place->name));
    return true;
}

int controlFile(sqlite3_file *f, int op, void *arg)
{
    File *file = fileOf(f);
    switch (op) {
    case SQLITE_FCNTL_LOCKSTATE:
        *static_cast<int *>(arg) = file->lock;
        return SQLITE_OK;
    case SQLITE_FCNTL_LAST_ERRNO:
        *static_cast<int *>(arg) = file->lastErrno;
        return SQLITE_OK;
    case SQLITE_FCNTL_CHUNK_SIZE:
    case SQLITE_FCNTL_SIZE_HINT:
        return SQLITE_OK; // hints only
    case SQLITE_FCNTL_VFSNAME:
        *static_cast<char **>(arg) = sqlite3_mprintf("%s", VfsName);
        return SQLITE_OK;
    case SQLITE_FCNTL_HAS_MOVED:
        *static_cast<int *>(arg) = file->role == ForeignRole::Database && moved(*file);
        return SQLITE_OK;
    default:
        return SQLITE_NOTFOUND;
    }
}

int sectorSize(sqlite3_file *) { return 4096; }
int deviceCharacteristics(sqlite3_file *) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }

// No shared memory: a file in WAL mode is refused when SQLite opens its log. The methods are there
// so that SQLite goes that far instead of calling the file unopenable.
int shmMap(sqlite3_file *, int, int, int, void volatile **) { return SQLITE_IOERR_SHMMAP; }
int shmLock(sqlite3_file *, int, int, int) { return SQLITE_IOERR_SHMLOCK; }
void shmBarrier(sqlite3_file *) {}
int shmUnmap(sqlite3_file *, int) { return SQLITE_OK; }

const sqlite3_io_methods ownMethods = {2,          closeFile,   readFile,   writeFile,        truncateFile, syncFile,
                                       sizeOfFile, lockFile,    unlockFile, checkReservedLock, controlFile,  sectorSize,
                                       deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, nullptr, nullptr};

const sqlite3_io_methods passingMethods = [] {
    sqlite3_io_methods m = filelayer::passing();
    m.xClose = closeFile;
    return m;
}();

// ---- opening

int openTemporary(sqlite3_filename name, File *file, int flags, int *outFlags)
{
    sqlite3_vfs *vfs = below();
    sqlite3_file *real = static_cast<sqlite3_file *>(sqlite3_malloc(vfs->szOsFile));
    if (!real)
        return SQLITE_NOMEM;
    std::memset(real, 0, size_t(vfs->szOsFile));
    const int rc = vfs->xOpen(vfs, name, real, flags, outFlags);
    if (!real->pMethods) {
        sqlite3_free(real);
        return rc;
    }
    file->layer.below = real;
    file->layer.base.pMethods = &passingMethods;
    return rc;
}

int openDatabase(sqlite3_filename name, File *file, int flags, int *outFlags)
{
    const char *id = sqlite3_uri_parameter(name, "place");
    std::shared_ptr<const ForeignPlace> place = id ? foreignPlace(std::strtoull(id, nullptr, 10)) : nullptr;
    if (!place)
        return refuse(notThroughResolution(name));
    const FileIdentity resolved = place->identity();
    std::optional<Error> why;
    bool readOnly = !(flags & SQLITE_OPEN_READWRITE);
    int fd = -1;
    if (!readOnly) {
        fd = openBeside(*place, place->name, ForeignRole::Database, O_RDWR, 0, &resolved, why);
        readOnly = fd < 0 && !why && (errno == EACCES || errno == EPERM || errno == EROFS); // a disk that is only read
    }
    if (readOnly)
        fd = openBeside(*place, place->name, ForeignRole::Database, O_RDONLY, 0, &resolved, why);
    if (fd < 0) {
        if (why)
            return refuse(*why);
        return errno == EACCES || errno == EPERM ? SQLITE_PERM : SQLITE_CANTOPEN;
    }
    struct stat st {};
    ::fstat(fd, &st);
    if (outFlags)
        *outFlags = readOnly ? (flags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY : flags;
    file->place = place;
    file->role = ForeignRole::Database;
    file->fd = fd;
    file->journal = sqlite3_filename_journal(name);
    file->log = sqlite3_filename_wal(name);
    {
        std::lock_guard<std::mutex> g(besideMutex);
        besides[file->journal] = Beside{place, ForeignRole::Journal, journalName(*place), mode_t(st.st_mode & 0777), false, {}};
        besides[file->log] = Beside{place, ForeignRole::Log, place->name + QByteArrayLiteral("-wal"), mode_t(st.st_mode & 0777), false, {}};
    }
    file->layer.base.pMethods = &ownMethods;
    return SQLITE_OK;
}

// What stands under a journal's name when SQLite makes its own journal: a journal whose header was
// never completed (a writer cut before its first sync) is no journal to SQLite either, and its name
// goes so that a new one is made; a hot one, or anything but a regular file with one link, refuses
// the write.
std::optional<Error> clearColdJournal(const ForeignPlace &place, const QByteArray &name)
{
    std::optional<Error> why;
    const int fd = openBeside(place, name, ForeignRole::Journal, O_RDONLY, 0, nullptr, why);
    if (fd < 0)
        return why; // nothing there, or what is there refused
    char first = 0;
    const ssize_t n = ::pread(fd, &first, 1, 0);
    ::close(fd); // a journal: no lock is ever held on it
    if (n > 0 && first != 0)
        return unfinishedJournal(name);
    // By name in the folder of the resolution: whatever stands there now, only the name goes.
    ::unlinkat(place.folder, name.constData(), 0);
    return std::nullopt;
}

int openJournal(sqlite3_filename name, File *file, int flags)
{
    const std::optional<Beside> beside = besideOf(name);
    if (!beside)
        return refuse(notThroughResolution(name));
    const ForeignPlace &place = *beside->place;
    std::optional<Error> why;
    int fd = -1;
    if (flags & SQLITE_OPEN_CREATE) {
        // The layer's own journal is made new, never an existing file opened for it: a file there
        // (a hard link to another) would take the journal's pages, and its name would go at commit.
        if ((why = clearColdJournal(place, beside->name)))
            return refuse(*why);
        fd = openBeside(place, beside->name, ForeignRole::Journal, O_RDWR | O_CREAT | O_EXCL, beside->mode, nullptr, why);
        if (fd < 0)
            return refuse(why ? *why : journalNotMadeError(place.path, errno));
        ::fchmod(fd, beside->mode);
        struct stat st {};
        ::fstat(fd, &st);
        {
            std::lock_guard<std::mutex> g(besideMutex);
            const auto it = besides.find(name);
            if (it != besides.end()) {
                it->second.made = true;
                it->second.madeAs = identityOf(st);
            }
        }
        file->syncFolder = true;
    } else {
        // A journal found beside the file is opened to be written only to be played back: never.
        if (flags & SQLITE_OPEN_READWRITE)
            return refuse(unfinishedJournal(beside->name));
        fd = openBeside(place, beside->name, ForeignRole::Journal, O_RDONLY, 0, nullptr, why);
        if (fd < 0)
            return why ? refuse(*why) : SQLITE_CANTOPEN;
        file->foundJournal = true;
    }
    file->place = beside->place;
    file->role = ForeignRole::Journal;
    file->fd = fd;
    file->layer.base.pMethods = &ownMethods;
    return SQLITE_OK;
}

int openFile(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = new (f) File{};
    int rc = SQLITE_CANTOPEN;
    if (flags & SQLITE_OPEN_WAL)
        // A file in WAL mode: what was committed to it lies in the log until its own program
        // checkpoints it.
        rc = refuse(walMode());
    else if (!name || (flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL)))
        rc = openTemporary(name, file, flags, outFlags);
    else if (flags & SQLITE_OPEN_SUPER_JOURNAL)
        // A transaction that wrote a file from elsewhere and another file: no transaction spans
        // files that different PCs reach by different paths.
        rc = refuse(Error(jet::General, QStringLiteral("写别处文件的事务不能同时写别的文件。")));
    else if (flags & SQLITE_OPEN_MAIN_DB)
        rc = openDatabase(name, file, flags, outFlags);
    else if (flags & SQLITE_OPEN_MAIN_JOURNAL)
        rc = openJournal(name, file, flags);
    if (!file->layer.base.pMethods)
        file->~File(); // SQLite closes no file whose open failed
    return rc;
}

// Deletes a journal this layer made, by its name in the folder of the resolution, while that name
// still names it; nothing else is deleted here.
int deleteFile(sqlite3_vfs *, const char *name, int syncFolder)
{
    std::lock_guard<std::mutex> g(besideMutex);
    const auto it = besides.find(name);
    if (it == besides.end() || !it->second.made)
        return SQLITE_IOERR_DELETE; // not made here: a journal of elsewhere, or a file one names
    Beside &beside = it->second;
    const ForeignPlace &place = *beside.place;
    struct stat now {};
    if (::fstatat(place.folder, beside.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        beside.made = false;
        return errno == ENOENT ? SQLITE_OK : SQLITE_IOERR_DELETE;
    }
    if (identityOf(now) != beside.madeAs)
        return refuse(replaced(ForeignRole::Journal, beside.name), SQLITE_IOERR_DELETE);
    if (::unlinkat(place.folder, beside.name.constData(), 0) != 0)
        return SQLITE_IOERR_DELETE;
    beside.made = false;
    if (syncFolder)
        ::fsync(place.folder);
    return SQLITE_OK;
}

// Whether the journal or the log of a database opened here is there, looked at by its name in the
// folder of the resolution. A log is refused (its program has to take it in first), and so is
// anything but a regular file with one link under either name.
int accessFile(sqlite3_vfs *, const char *name, int flags, int *out)
{
    const std::optional<Beside> beside = besideOf(name);
    if (!beside)
        return below()->xAccess(below(), name, flags, out); // no name of a file from elsewhere
    *out = 0;
    struct stat st {};
    if (::fstatat(beside->place->folder, beside->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return SQLITE_OK;
    if (!isPlainFile(st))
        return refuse(foundInstead(beside->role, beside->name, st));
    if (flags != SQLITE_ACCESS_EXISTS) {
        *out = ::faccessat(beside->place->folder, beside->name.constData(), flags == SQLITE_ACCESS_READWRITE ? R_OK | W_OK : R_OK, 0) == 0;
        return SQLITE_OK;
    }
    // An empty file is none, to SQLite.
    *out = st.st_size > 0;
    if (*out && beside->role == ForeignRole::Log)
        return refuse(unfinishedRefusal(QStringLiteral("数据库旁有预写日志文件[%1]").arg(QFile::decodeName(beside->name))));
    return SQLITE_OK;
}

// A file from elsewhere is named by the absolute path it was resolved under: the links on that path
// are not looked up again (SQLite's own layer would, and name the journal after where they lead).
int fullPath(sqlite3_vfs *, const char *path, int n, char *out)
{
    if (path && path[0] == '/') {
        const size_t length = std::strlen(path);
        if (length >= size_t(n))
            return SQLITE_CANTOPEN;
        std::memcpy(out, path, length + 1);
        return SQLITE_OK;
    }
    return below()->xFullPathname(below(), path, n, out);
}

void *dlOpen(sqlite3_vfs *, const char *path) { return below()->xDlOpen(below(), path); }
void dlError(sqlite3_vfs *, int n, char *out) { below()->xDlError(below(), n, out); }
void (*dlSym(sqlite3_vfs *, void *handle, const char *symbol))(void) { return below()->xDlSym(below(), handle, symbol); }
void dlClose(sqlite3_vfs *, void *handle) { below()->xDlClose(below(), handle); }
int randomness(sqlite3_vfs *, int n, char *out) { return below()->xRandomness(below(), n, out); }
int sleepFor(sqlite3_vfs *, int microseconds) { return below()->xSleep(below(), microseconds); }
int currentTime(sqlite3_vfs *, double *out) { return below()->xCurrentTime(below(), out); }
int lastError(sqlite3_vfs *, int n, char *out) { return below()->xGetLastError(below(), n, out); }
int currentTime64(sqlite3_vfs *, sqlite3_int64 *out) { return below()->xCurrentTimeInt64(below(), out); }

sqlite3_vfs layer = {2,          int(sizeof(File)), 0,           nullptr,     VfsName,       nullptr, openFile, deleteFile,
                     accessFile, fullPath,          dlOpen,      dlError,     dlSym,         dlClose, randomness, sleepFor,
                     currentTime, lastError,        currentTime64, nullptr,   nullptr,       nullptr};

} // namespace foreignvfs

const char *foreignVfsName()
{
    using namespace foreignvfs;
    static std::once_flag registered;
    std::call_once(registered, [] {
        layer.mxPathname = below()->mxPathname;
        sqlite3_vfs_register(&layer, 0);
    });
    return VfsName;
}

std::optional<Error> takeForeignRefusal()
{
    return std::exchange(foreignvfs::refusal, std::nullopt);
}

void forgetForeignRefusal()
{
    if (foreignvfs::refusal)
        foreignvfs::refusal.reset();
}

} // namespace db
