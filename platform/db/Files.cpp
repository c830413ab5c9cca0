#include "platform/db/Files.h"

#include "platform/db/Connection_p.h"
#include "platform/db/ForeignPlace_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace db {

QString resolvePath(const QString &path)
{
    QString p = path;
    const bool network = p.startsWith(QLatin1String("\\\\")) || p.startsWith(QLatin1String("//"));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString shareRoot;
    if (network) {
        const QByteArray root = qgetenv("SHOP_SHARE_ROOT");
        shareRoot = QDir::cleanPath(root.isEmpty() ? QStringLiteral("/mnt") : QString::fromLocal8Bit(root));
        p = shareRoot + QLatin1Char('/') + p.mid(2);
    }
    // "Mis." names the file "Mis": the dot only kept Windows from adding an extension.
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    const QString last = p.mid(slash + 1);
    if (last != QLatin1String(".") && last != QLatin1String("..")) {
        qsizetype end = p.size();
        while (end > slash + 2 && p[end - 1] == QLatin1Char('.'))
            --end;
        p.truncate(end);
    }
    if (p.isEmpty())
        return p;
    p = QDir::cleanPath(p);
    // A stored share path names a folder under the share root; one that climbs out of it with ".."
    // would name any folder of this machine, so it names none.
    if (network && !p.startsWith(shareRoot + QLatin1Char('/')) && shareRoot != QLatin1String("/"))
        throw Error(jet::BadPath, QStringLiteral("“%1”不是有效的路径：它指向共享根目录“%2”之外。").arg(path, shareRoot));
    return p;
}

Error fileError(int err, const QString &what)
{
    const int number = [err] {
        switch (err) {
        case ENOSPC:
        case EDQUOT: return jet::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
        case ETXTBSY: return jet::PermissionDenied;
        case ENOENT:
        case ENOTDIR: return jet::FileNotFound;
        case ENODEV:
        case ENXIO: return jet::DeviceUnavailable;
        case ENOMEDIUM:
        case EIO: return jet::DiskNotReady; // a medium that cannot be read: a floppy without a disk
        default: return jet::PathFileAccess;
        }
    }();
    return Error(number, failureMessage(number, what, QString::fromLocal8Bit(std::strerror(err))));
}

Error journalNotMadeError(const QString &database, int err)
{
    return Error(jet::CannotFindFile, QStringLiteral("无法写入数据库“%1”：不能在它所在的文件夹中建立日志文件（%2）")
                                          .arg(database, describeFailure(fileError(err, QString()).number())));
}

namespace {

void syncPath(const QString &path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void removeFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw fileError(errno, QStringLiteral("无法删除“%1”").arg(path));
}

// A name given beside a database ("MisBAK.") or as a path of its own.
QString besides(const QString &databasePath, const QString &name)
{
    const QString resolved = resolvePath(name);
    if (resolved.contains(QLatin1Char('/')))
        return absolutePath(name);
    return QFileInfo(databasePath).absolutePath() + QLatin1Char('/') + resolved;
}

BeforeFinalStep beforeFinalStep;

// Before a step that cannot be undone (the rename of a copy or a compaction, a restore's replace):
// the use lock taken exclusively for the operation must keep the others out still. A lock file
// taken away or renamed meanwhile (by another program, by a user tidying the folder) let in a writer
// who made a new one, and whose committed rows the copy taking the name would throw away: the
// operation stops as one refused for a file in use, and the file stays as it is.
void checkStillAlone(const UseLock &alone, const QString &database)
{
    if (beforeFinalStep)
        beforeFinalStep();
    if (alone.held() && !alone.keepsOthersOut())
        throw inUseError(jet::InUse, database);
}

// A temporary file made for one copy: created here exclusively (never a file or a link that was
// there, which is removed first, with a journal a cut copy left beside it), for the owner and
// group only. Its descriptor stays open while it is written, so that what takes the final name is
// the file written here, and is closed before the file takes that name: a descriptor closed after
// it would be one of the database itself, whose close drops the locks this process holds on it.
class TempFile {
public:
    explicit TempFile(const QString &path) : path_(path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                throw Error(jet::PathFileAccess, QStringLiteral("The temporary file '%1' is taken by a folder.").arg(path));
            removeFile(path); // left by an earlier attempt (or planted): a link goes, not what it names
        }
        // A journal beside it belongs to a copy that was cut off; it must never be played into this one.
        removeFile(path + QStringLiteral("-journal"));
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode);
        if (fd_ < 0)
            throw fileError(errno, QStringLiteral("无法创建“%1”").arg(path));
        ::fchmod(fd_, FileMode);
        struct stat mine {};
        ::fstat(fd_, &mine);
        dev_ = mine.st_dev;
        ino_ = mine.st_ino;
    }
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_ && stillMine())
            ::unlink(QFile::encodeName(path_).constData());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    const QString &path() const { return path_; }
    // Makes it durable and gives it the final name: replacing a file there, or only where none is.
    // `alone` is the use lock the operation holds exclusively on `database`, asked again just
    // before the rename (see checkStillAlone).
    void commit(const QString &target, bool replace, const UseLock &alone, const QString &database)
    {
        ::fsync(fd_);
        ::close(fd_);
        fd_ = -1;
        if (!stillMine())
            throw Error(jet::PathFileAccess, QStringLiteral("The temporary file '%1' was replaced while it was written.").arg(path_));
        checkStillAlone(alone, database);
        const QByteArray from = QFile::encodeName(path_), to = QFile::encodeName(target);
        int rc = replace ? ::rename(from.constData(), to.constData())
                         : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a link cannot replace either.
            rc = ::link(from.constData(), to.constData());
            if (rc == 0)
                ::unlink(from.constData());
        }
        if (rc != 0) {
            if (!replace && errno == EEXIST)
                throw databaseExistsError(target);
            throw fileError(errno, QStringLiteral("无法将“%1”改名为“%2”").arg(path_, target));
        }
        committed_ = true;
        syncPath(QFileInfo(target).absolutePath(), true);
    }

private:
    // Whether the name still names the file created here.
    bool stillMine() const
    {
        struct stat there {};
        return ::lstat(QFile::encodeName(path_).constData(), &there) == 0 && there.st_dev == dev_ && there.st_ino == ino_;
    }
    QString path_;
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool committed_ = false;
};

// Takes a file's use lock exclusively, or says why not under the operation's number.
void takeExclusive(UseLock &lock, const QString &path, int inUseNumber, bool create = true)
{
    switch (lock.acquire(path, UseLock::Kind::Exclusive, create)) {
    case UseLock::Result::Held:
        return;
    case UseLock::Result::Conflict:
        throw inUseError(inUseNumber, path);
    case UseLock::Result::Unavailable:
        if (create)
            throw noLockFileError(inUseNumber, path);
        return; // no lock file and none wanted: no connection of the layer uses the file
    case UseLock::Result::Blocked:
        throw lock.blockedError(path); // only a shared lock is blocked; kept for the switch's sake
    }
}

// Tells the hook, once, that the copy has begun to reach the temporary file: asked between steps
// of the copy's statement, while the hook is set. A throw from the hook ends the statement and is
// passed on after it.
struct CopyingStep {
    const CompactionHook &hook;
    QByteArray file;
    bool told = false;
    std::exception_ptr thrown;

    static int check(void *self)
    {
        auto *s = static_cast<CopyingStep *>(self);
        struct stat st {};
        if (s->told || ::stat(s->file.constData(), &st) != 0 || st.st_size == 0)
            return 0;
        s->told = true;
        try {
            s->hook(CompactionStep::Copying);
        } catch (...) {
            s->thrown = std::current_exception();
            return 1;
        }
        return 0;
    }
};

// Writes the compacted copy of `from` into the temporary file; the caller holds `from`'s use lock
// exclusively.
void compactInto(const QString &from, const TempFile &temp, const CompactionHook &hook)
{
    // Opened by its real name and without following links, so that VACUUM INTO, which opens its
    // target with the connection's flags, follows none either.
    QString real = QFileInfo(from).canonicalFilePath();
    if (real.isEmpty())
        real = from;
    auto c = openConnection(real, OpenMode::Shared, LockUse::None, false, SQLITE_OPEN_NOFOLLOW);
    CopyingStep copying{hook, QFile::encodeName(temp.path()), false, {}};
    if (hook)
        sqlite3_progress_handler(c->db, 1000, &CopyingStep::check, &copying);
    try {
        Statement st(*c, QStringLiteral("VACUUM INTO ?1"));
        st.bind(1, Value(temp.path()));
        st.run();
    } catch (const Error &e) {
        c->close();
        if (copying.thrown)
            std::rethrow_exception(copying.thrown);
        if (e.number() == jet::RecordLocked)
            throw inUseError(jet::InUse, from);
        throw;
    }
    c->close();
    if (hook)
        hook(CompactionStep::Copied);
}

} // namespace

bool isDatabase(const QString &path)
{
    // Looked at as a file from elsewhere is: by its name in its folder, through one descriptor that
    // follows no link and waits on nothing. A link (to a database anywhere, outside the folder
    // listed too), a second name of a file, a pipe put under the name meanwhile: none is offered.
    try {
        const ForeignFile file = ForeignFile::resolve(path);
        char start[sizeof DatabaseHeader] = {};
        return readStart(*file.place(), start, sizeof start) && std::memcmp(start, DatabaseHeader, sizeof start) == 0;
    } catch (const Error &) {
        return false;
    }
}

bool canOpenExclusive(const QString &path)
{
    const QString abs = absolutePath(path);
    if (!QFileInfo(abs).isFile())
        return false;
    // A file that is no database has no users of the layer; it gets no lock file either.
    const bool database = isDatabaseFile(abs);
    UseLock lock;
    const UseLock::Result r = lock.acquire(abs, UseLock::Kind::Exclusive, database);
    if (r == UseLock::Result::Conflict || (r == UseLock::Result::Unavailable && database))
        return false;
    if (!database)
        return true;
    // Programs outside the layer take no use lock; SQLite's own lock shows whether they write or read.
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(abs).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(h);
        return false;
    }
    sqlite3_busy_timeout(h, 1000);
    const int rc = sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(h);
    return (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED;
}

namespace {

// The name a copy is written under beside its target until it is whole.
QString copyingName(const QString &target)
{
    return target + QStringLiteral("-copy");
}

} // namespace

QStringList cutCopyLeftovers(const QString &to)
{
    const QString copying = copyingName(absolutePath(to));
    return {copying, copying + QStringLiteral("-journal")};
}

namespace {

// Copies the database `source` has open, in one read transaction, into `target`, whose use lock
// the caller holds exclusively (`targetLock`) where it exists.
void copyFrom(const std::shared_ptr<Connection> &source, const QString &sourcePath, const QString &target, const UseLock &targetLock)
{
    try {
        // A read transaction: the copy is the database as it was at one moment.
        source->exec(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master"));
    } catch (const Error &e) {
        if (e.number() == jet::RecordLocked)
            throw inUseError(jet::PermissionDenied, sourcePath);
        throw;
    }
    TempFile temp(copyingName(target));
    sqlite3 *dest = nullptr;
    forgetForeignRefusal(); // the copy reads the source: what its layer refuses is the copy's reason
    int rc = sqlite3_open_v2(QFile::encodeName(temp.path()).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", source->db, "main");
        if (!b) {
            rc = sqlite3_errcode(dest);
        } else {
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
    }
    if (rc != SQLITE_OK) {
        Error e = sqliteError(dest, rc);
        sqlite3_close_v2(dest);
        source->close();
        throw e;
    }
    sqlite3_close_v2(dest);
    source->close();
    // A journal left by a crash belongs to the file being replaced, never to the copy; one of a
    // writer let in meanwhile is not.
    checkStillAlone(targetLock, target);
    removeFile(target + QStringLiteral("-journal"));
    temp.commit(target, true, targetLock, target);
}

// A copy leaves no lock file behind that it made itself: of a target or a source that no one had
// open, it made the lock file only to keep others out while it copies.
void lockTarget(UseLock &targetLock, const QString &target)
{
    targetLock.removeMadeFileOnRelease();
    checkNewFile(target);
    if (QFileInfo::exists(target))
        takeExclusive(targetLock, target, jet::PermissionDenied, isDatabaseFile(target));
}

} // namespace

void copyDatabase(const QString &from, const QString &to, Source source)
{
    if (source == Source::Foreign) {
        copyDatabase(ForeignFile::resolve(from), to);
        return;
    }
    const QString sourcePath = absolutePath(from);
    const QString target = absolutePath(to);
    checkExistingFile(sourcePath, jet::FileNotFound);
    checkNewFile(target);
    checkDatabaseFile(sourcePath);
    UseLock targetLock;
    lockTarget(targetLock, target);
    UseLock sourceLock;
    sourceLock.removeMadeFileOnRelease();
    const UseLock::Result locked = sourceLock.acquire(sourcePath, UseLock::Kind::Shared);
    if (locked == UseLock::Result::Conflict)
        throw inUseError(jet::PermissionDenied, sourcePath);
    if (locked == UseLock::Result::Blocked)
        throw sourceLock.blockedError(sourcePath);
    copyFrom(openConnection(sourcePath, OpenMode::Shared, LockUse::None, false), sourcePath, target, targetLock);
}

void copyDatabase(const ForeignFile &from, const QString &to)
{
    const QString target = absolutePath(to);
    UseLock targetLock;
    lockTarget(targetLock, target);
    // Opened only to be read: a copy writes nothing of its source.
    const std::shared_ptr<Connection> source = openForeignConnection(from, OpenMode::ReadOnly);
    source->lock.removeMadeFileOnRelease();
    copyFrom(source, from.path(), target, targetLock);
}

void compactDatabase(const QString &from, const QString &to, const CompactionHook &hook)
{
    const QString source = absolutePath(from);
    const QString target = absolutePath(to);
    checkExistingFile(source, jet::CannotFindFile);
    checkNewFile(target);
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0) // a link counts, wherever it points
        throw databaseExistsError(target);
    checkDatabaseFile(source);
    UseLock lock;
    takeExclusive(lock, source, jet::InUse);
    // Written beside the target and given its name only when whole: a compaction that is killed
    // leaves no target, never a partial one.
    TempFile temp(copyingName(target));
    compactInto(source, temp, hook);
    temp.commit(target, false, lock, source);
    if (hook)
        hook(CompactionStep::Renamed);
}

namespace {

// Removes what a compaction of `file` through `tempPath` that was cut off (a kill, a power cut) left:
// the temporary copy and its journal, which would otherwise lie there, as large as the file, until a
// compaction gets through. A compaction holds the file's use lock exclusively from before it makes
// its temporary file until after the rename, so the use lock held shared here proves that none is
// under way, and keeps one from starting while the files go; while the lock is held exclusively
// (a live compaction, a restore) they are left alone. Failures are ignored: the compaction that
// gets through clears them as well.
void removeCutCompaction(const QString &file, const QString &tempPath)
{
    UseLock noCompaction;
    if (noCompaction.acquire(file, UseLock::Kind::Shared) != UseLock::Result::Held)
        return;
    // Unlinked by name only (a link goes, not what it names; a folder stays): no descriptor of a
    // file SQLite may hold is opened or closed here.
    bool removed = false;
    for (const QString &left : {tempPath + QStringLiteral("-journal"), tempPath})
        removed = ::unlink(QFile::encodeName(left).constData()) == 0 || removed;
    if (removed)
        syncPath(QFileInfo(tempPath).absolutePath(), true);
}

} // namespace

void compactInPlace(const QString &path, const QString &tempName, const CompactionHook &hook)
{
    const QString file = absolutePath(path);
    checkExistingFile(file, jet::CannotFindFile);
    const QString tempPath = besides(file, tempName);
    if (tempPath == file || QFileInfo(tempPath).canonicalFilePath() == QFileInfo(file).canonicalFilePath())
        throw Error(jet::BadFileName, QStringLiteral("The temporary name '%1' names the database itself.").arg(tempName));
    checkDatabaseFile(file);
    UseLock lock;
    try {
        takeExclusive(lock, file, jet::InUse);
    } catch (const Error &) {
        // The file is in use and cannot be compacted now; what a cut compaction left goes all the same.
        removeCutCompaction(file, tempPath);
        throw;
    }
    checkNewFile(tempPath);
    TempFile temp(tempPath);
    compactInto(file, temp, hook);
    // rename() replaces the original in one step: before it the original is whole, after it the
    // compacted copy is.
    temp.commit(file, true, lock, file);
    if (hook)
        hook(CompactionStep::Renamed);
}

namespace {

// What stands under a name of the folder being swept, opened for reading.
enum class Swept { Opened, Missing, Left };

// Opens `name` in the folder being swept as the foreign file layer opens a file from elsewhere: no
// link followed and nothing waited on (a pipe would hold the program's start for good), one regular
// file with one link. What stands there otherwise is left as it is, and logged.
Swept openSwept(const ForeignPlace &folder, const QByteArray &name, QFile &file)
{
    std::optional<Error> refusal;
    const int fd = openBeside(folder, name, ForeignRole::Journal, O_RDONLY, 0, nullptr, refusal);
    const int err = errno;
    if (fd >= 0) {
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return Swept::Opened;
        ::close(fd); // a journal or a super-journal: SQLite holds no lock on either
    } else if (!refusal && err == ENOENT) {
        return Swept::Missing;
    }
    const QString why = refusal ? refusal->message() : fd >= 0 ? file.errorString() : QString::fromLocal8Bit(std::strerror(err));
    qWarning("stale super-journals of %s: %s is left as it is: %s", qPrintable(folder.folderPath),
             qPrintable(QFile::decodeName(name)), qPrintable(why));
    return Swept::Left;
}

// The name of the super-journal a rollback journal names at its end (SQLite's layout: the name,
// its length and checksum as big-endian 32-bit numbers, the journal magic), or nothing.
QByteArray superJournalNamed(QFile &f)
{
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const qint64 size = f.size();
    if (size < 16 || !f.seek(size - 16))
        return {};
    const QByteArray tail = f.read(16);
    if (tail.size() != 16 || std::memcmp(tail.constData() + 8, magic, 8) != 0)
        return {};
    const auto be32 = [&](int at) {
        const auto *b = reinterpret_cast<const unsigned char *>(tail.constData() + at);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    };
    const quint32 length = be32(0);
    if (length == 0 || qint64(length) > size - 16 || length > 4096 || !f.seek(size - 16 - length))
        return {};
    const QByteArray name = f.read(length);
    if (name.size() != int(length))
        return {};
    // The checksum sums the name's characters as SQLite's (signed) char does.
    quint32 sum = be32(4);
    for (char c : name)
        sum -= quint32(static_cast<signed char>(c));
    return sum == 0 ? name : QByteArray();
}

// Whether a journal a super-journal lists (by the path its writer saw) lies in the folder `here`
// itself: a folder of the same path here may be another one on the writer's PC, or none at all.
bool liesIn(const QByteArray &journal, const struct stat &here)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(journal)).path());
    struct stat there {};
    return ::stat(folder.constData(), &there) == 0 && there.st_dev == here.st_dev && there.st_ino == here.st_ino;
}

// Whether a journal may still name the super-journal `name`: one of those it lists lies elsewhere,
// where it cannot be read for certain, or one here names it, or stands here as something that is
// not read (a link, a pipe, a file that cannot be opened). A journal here names it by the path its
// writer saw: compared by the file's own name.
bool mayBeNamed(const ForeignPlace &folder, const QByteArray &name, const QByteArray &listed, const struct stat &here)
{
    for (const QByteArray &journal : listed.split('\0')) {
        if (journal.isEmpty())
            continue;
        if (!liesIn(journal, here))
            return true;
        // SQLite lists rollback journals only. Any other name (a list naming a database) is not
        // opened here: closing a file of a database drops every lock this process holds on it.
        const QByteArray journalName = QFile::encodeName(QFileInfo(QFile::decodeName(journal)).fileName());
        if (!journalName.endsWith("-journal"))
            return true;
        QFile f;
        switch (openSwept(folder, journalName, f)) {
        case Swept::Missing:
            continue;
        case Swept::Left:
            return true;
        case Swept::Opened:
            break;
        }
        const QByteArray names = superJournalNamed(f);
        if (!names.isEmpty() && QFileInfo(QFile::decodeName(names)).fileName() == QFile::decodeName(name))
            return true;
    }
    return false;
}

} // namespace

int removeStaleSuperJournals(const QString &folder, int minimumAgeSeconds)
{
    static const QRegularExpression superJournal(QStringLiteral("-mj[0-9A-Fa-f]{8,9}$"));
    ForeignPlace swept;
    try {
        swept.folderPath = absolutePath(folder);
    } catch (const Error &) {
        return 0; // a path the share rule refuses: nothing of it is touched
    }
    // The folder is opened once, and every name is looked at and opened in it.
    swept.folder = ::open(QFile::encodeName(swept.folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat here {};
    if (swept.folder < 0 || ::fstat(swept.folder, &here) != 0)
        return 0;
    const time_t now = ::time(nullptr);
    int removed = 0;
    const QStringList names = QDir(swept.folderPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : names) {
        if (!superJournal.match(entry).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(entry);
        struct stat found {};
        if (::fstatat(swept.folder, name.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (isPlainFile(found) && now - found.st_mtime < minimumAgeSeconds)
            continue; // perhaps a commit under way
        QFile f;
        if (openSwept(swept, name, f) != Swept::Opened)
            continue;
        struct stat opened {};
        const bool same = ::fstat(f.handle(), &opened) == 0 && identityOf(opened) == identityOf(found);
        const QByteArray listed = f.read(64 * 1024);
        f.close();
        if (!same || mayBeNamed(swept, name, listed, here))
            continue;
        if (::unlinkat(swept.folder, name.constData(), 0) == 0)
            ++removed;
    }
    if (removed > 0)
        syncPath(swept.folderPath, true);
    return removed;
}

namespace {

struct Probe {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool reachable = false;
};

std::mutex probesMutex;
std::map<QString, std::shared_ptr<Probe>> runningProbes; // by folder
FolderProbe folderProbe = [](const QString &folder) { return QFileInfo(folder).isDir(); };

} // namespace

BeforeFinalStep setBeforeFinalStep(BeforeFinalStep step) { return std::exchange(beforeFinalStep, std::move(step)); }

FolderProbe setFolderProbe(FolderProbe probe)
{
    std::lock_guard<std::mutex> g(probesMutex);
    return std::exchange(folderProbe, std::move(probe));
}

bool folderReachable(const QString &path, int msTimeout)
{
    const QString folder = absolutePath(path);
    std::shared_ptr<Probe> probe;
    {
        // A dead network mount can block stat() for minutes: the probe runs in a thread that may be
        // left behind, and while it hangs every caller waits for that one instead of starting
        // another (the till asks at every commit).
        std::lock_guard<std::mutex> g(probesMutex);
        std::shared_ptr<Probe> &running = runningProbes[folder];
        if (!running) {
            running = std::make_shared<Probe>();
            try {
                std::thread([p = running, folder, ask = folderProbe] {
                    bool ok = false;
                    try {
                        ok = ask(folder);
                    } catch (...) {
                    }
                    {
                        std::lock_guard<std::mutex> r(probesMutex);
                        const auto it = runningProbes.find(folder);
                        if (it != runningProbes.end() && it->second == p)
                            runningProbes.erase(it);
                    }
                    std::lock_guard<std::mutex> d(p->m);
                    p->reachable = ok;
                    p->done = true;
                    p->cv.notify_all();
                }).detach();
            } catch (const std::system_error &) {
                runningProbes.erase(folder);
                return folderProbe(folder); // no thread to be had: ask directly rather than fail
            }
        }
        probe = running;
    }
    std::unique_lock<std::mutex> g(probe->m);
    probe->cv.wait_for(g, std::chrono::milliseconds(msTimeout), [&] { return probe->done; });
    return probe->done && probe->reachable;
}

} // namespace db
