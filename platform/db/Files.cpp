#include "platform/db/Files.h"

#include "platform/db/Connection_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
    if (network) {
        const QByteArray root = qgetenv("SHOP_SHARE_ROOT");
        p = (root.isEmpty() ? QStringLiteral("/mnt") : QString::fromLocal8Bit(root)) + QLatin1Char('/') + p.mid(2);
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
    return p.isEmpty() ? p : QDir::cleanPath(p);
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

Error fileError(int err, const QString &what)
{
    const QString message = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(err)));
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return Error(jet::DiskFull, message);
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        return Error(jet::PermissionDenied, message);
    case ENOENT:
        return Error(jet::FileNotFound, message);
    case ENODEV:
    case ENXIO:
        return Error(jet::DeviceUnavailable, message);
    case ENOMEDIUM:
        return Error(jet::DiskNotReady, message);
    default:
        return Error(jet::PathFileAccess, message);
    }
}

void removeFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw fileError(errno, QStringLiteral("Cannot delete '%1'").arg(path));
}

void renameFile(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw fileError(errno, QStringLiteral("Cannot rename '%1' to '%2'").arg(from, to));
    syncPath(QFileInfo(to).absolutePath(), true);
}

[[noreturn]] void inUse(int number, const QString &path)
{
    throw Error(number, QStringLiteral("The database '%1' is in use by another program.").arg(path));
}

// A name given beside a database ("MisBAK.") or as a path of its own.
QString besides(const QString &databasePath, const QString &name)
{
    const QString resolved = resolvePath(name);
    if (resolved.contains(QLatin1Char('/')))
        return absolutePath(name);
    return QFileInfo(databasePath).absolutePath() + QLatin1Char('/') + resolved;
}

// Writes the compacted copy of `from` into `to`; the caller holds `from`'s use lock exclusively.
void compactInto(const QString &from, const QString &to)
{
    auto c = openConnection(from, OpenMode::Shared, LockUse::None, false);
    try {
        Statement st(*c, QStringLiteral("VACUUM INTO ?1"));
        st.bind(1, Value(to));
        st.run();
    } catch (const Error &e) {
        c->close();
        ::unlink(QFile::encodeName(to).constData());
        if (e.number() == jet::RecordLocked)
            inUse(jet::InUse, from);
        throw;
    }
    c->close();
    syncPath(to, false);
}

} // namespace

bool canOpenExclusive(const QString &path)
{
    const QString abs = absolutePath(path);
    if (!QFileInfo(abs).isFile())
        return false;
    UseLock lock;
    if (lock.acquire(abs, UseLock::Kind::Exclusive) == UseLock::Result::Conflict)
        return false;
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

void copyDatabase(const QString &from, const QString &to)
{
    const QString source = absolutePath(from);
    const QString target = absolutePath(to);
    checkExistingFile(source, jet::FileNotFound);
    checkNewFile(target);
    UseLock targetLock;
    if (QFileInfo::exists(target) && targetLock.acquire(target, UseLock::Kind::Exclusive) == UseLock::Result::Conflict)
        inUse(jet::PermissionDenied, target);
    UseLock sourceLock;
    if (sourceLock.acquire(source, UseLock::Kind::Shared) == UseLock::Result::Conflict)
        inUse(jet::PermissionDenied, source);

    auto src = openConnection(source, OpenMode::Shared, LockUse::None, false);
    try {
        // A read transaction: the copy is the database as it was at one moment.
        src->exec(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master"));
    } catch (const Error &e) {
        if (e.number() == jet::RecordLocked)
            inUse(jet::PermissionDenied, source);
        throw;
    }
    const QString temp = target + QStringLiteral("-copy");
    removeFile(temp);
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", src->db, "main");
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
        src->close();
        ::unlink(QFile::encodeName(temp).constData());
        throw e;
    }
    sqlite3_close_v2(dest);
    src->close();
    syncPath(temp, false);
    // A journal left by a crash belongs to the file being replaced, never to the copy.
    removeFile(target + QStringLiteral("-journal"));
    try {
        renameFile(temp, target);
    } catch (...) {
        ::unlink(QFile::encodeName(temp).constData());
        throw;
    }
}

void compactDatabase(const QString &from, const QString &to)
{
    const QString source = absolutePath(from);
    const QString target = absolutePath(to);
    checkExistingFile(source, jet::CannotFindFile);
    checkNewFile(target);
    if (QFileInfo::exists(target))
        throw Error(jet::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(target));
    UseLock lock;
    if (lock.acquire(source, UseLock::Kind::Exclusive) == UseLock::Result::Conflict)
        inUse(jet::InUse, source);
    compactInto(source, target);
}

void compactInPlace(const QString &path, const QString &tempName)
{
    const QString file = absolutePath(path);
    checkExistingFile(file, jet::CannotFindFile);
    const QString temp = besides(file, tempName);
    if (temp == file || QFileInfo(temp).canonicalFilePath() == QFileInfo(file).canonicalFilePath())
        throw Error(jet::BadFileName, QStringLiteral("The temporary name '%1' names the database itself.").arg(tempName));
    UseLock lock;
    if (lock.acquire(file, UseLock::Kind::Exclusive) == UseLock::Result::Conflict)
        inUse(jet::InUse, file);
    removeFile(temp); // a stale one from an earlier attempt
    compactInto(file, temp);
    try {
        // rename() replaces the original in one step: before it the original is whole, after it
        // the compacted copy is.
        renameFile(temp, file);
    } catch (...) {
        ::unlink(QFile::encodeName(temp).constData());
        throw;
    }
}

bool folderReachable(const QString &path, int msTimeout)
{
    struct Probe {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool reachable = false;
    };
    auto probe = std::make_shared<Probe>();
    const QString folder = absolutePath(path);
    // A dead network mount can block stat() for minutes: the probe runs in a thread that may be
    // left behind.
    try {
        std::thread([probe, folder] {
            const bool ok = QFileInfo(folder).isDir();
            std::lock_guard<std::mutex> g(probe->m);
            probe->reachable = ok;
            probe->done = true;
            probe->cv.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return QFileInfo(folder).isDir(); // no thread to be had: ask directly rather than fail
    }
    std::unique_lock<std::mutex> g(probe->m);
    probe->cv.wait_for(g, std::chrono::milliseconds(msTimeout), [&] { return probe->done; });
    return probe->done && probe->reachable;
}

} // namespace db
