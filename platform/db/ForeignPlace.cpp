#include "platform/db/ForeignPlace_p.h"

#include "platform/db/Connection_p.h"
#include "platform/db/Files.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace db {
namespace foreignplace {

std::mutex placesMutex;
std::map<std::uint64_t, std::weak_ptr<const ForeignPlace>> places;
std::uint64_t lastId = 0;

// Descriptors of files that were put under a name between the look at it and the open: never
// closed, since the file may be one this process holds POSIX locks on (the server's Mis through a
// hard link), and closing any descriptor of a file drops every such lock of the process.
std::mutex parkedMutex;
std::vector<int> parked;

void park(int fd)
{
    std::lock_guard<std::mutex> g(parkedMutex);
    parked.push_back(fd);
}

QString roleName(ForeignRole role, const QByteArray &name)
{
    const QString file = QFile::decodeName(name);
    switch (role) {
    case ForeignRole::Database: return QStringLiteral("数据库文件[%1]").arg(file);
    case ForeignRole::Journal: return QStringLiteral("数据库旁的日志文件[%1]").arg(file);
    case ForeignRole::Log: return QStringLiteral("数据库旁的预写日志文件[%1]").arg(file);
    case ForeignRole::Lock: return QStringLiteral("数据库旁的锁文件[%1]").arg(file);
    }
    return file;
}

// Whether a descriptor is on the file `id`, looked at without asking the file's system: a
// descriptor on a dead network mount must not hang the look.
bool isOn(int fd, const FileIdentity &id)
{
    struct statx st {};
    return ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &st) == 0 && S_ISREG(st.stx_mode)
           && makedev(st.stx_dev_major, st.stx_dev_minor) == id.device && st.stx_ino == id.inode;
}

// The descriptors this process has on the file `id`, but `except`; nothing when the process's list
// of its descriptors cannot be read.
std::optional<std::vector<int>> descriptorsOn(const FileIdentity &id, int except)
{
    const int list = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list < 0)
        return std::nullopt;
    DIR *entries = ::fdopendir(list);
    if (!entries) {
        ::close(list);
        return std::nullopt;
    }
    std::vector<int> found;
    while (const dirent *e = ::readdir(entries)) {
        char *end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end != e->d_name && *end == '\0' && fd != except && fd != list && isOn(int(fd), id))
            found.push_back(int(fd));
    }
    ::closedir(entries);
    return found;
}

bool readWhole(int fd, char *buffer, int size)
{
    for (int got = 0; got < size;) {
        const ssize_t n = ::pread(fd, buffer + got, size_t(size - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

// What stands under a name now, after an open of it failed, for the reason.
std::optional<Error> lookedAtAfter(const ForeignPlace &place, const QByteArray &name, ForeignRole role)
{
    struct stat now {};
    if (::fstatat(place.folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || isPlainFile(now))
        return std::nullopt;
    return foundInstead(role, name, now);
}

} // namespace foreignplace

using namespace foreignplace;

ForeignPlace::~ForeignPlace()
{
    if (folder >= 0)
        ::close(folder); // a folder: no lock of a database file is held through it
    std::lock_guard<std::mutex> g(placesMutex);
    places.erase(id);
}

QString ForeignPlace::uri() const
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) + QStringLiteral("?vfs=")
           + QString::fromLatin1(foreignVfsName()) + QStringLiteral("&place=") + QString::number(id);
}

std::shared_ptr<const ForeignPlace> foreignPlace(std::uint64_t id)
{
    std::lock_guard<std::mutex> g(placesMutex);
    const auto it = places.find(id);
    return it == places.end() ? nullptr : it->second.lock();
}

ForeignFile ForeignFile::resolve(const QString &path)
{
    const QString abs = absolutePath(path);
    checkNewFile(abs); // a valid name in an existing folder
    const QFileInfo fi(abs);
    auto place = std::make_shared<ForeignPlace>();
    place->path = abs;
    place->folderPath = fi.absolutePath();
    place->name = QFile::encodeName(fi.fileName());
    place->folder = ::open(QFile::encodeName(place->folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (place->folder < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw badPathError(place->folderPath);
        throw fileError(errno, QStringLiteral("无法打开文件夹“%1”").arg(place->folderPath));
    }
    // The path of the folder that was opened, as the system keeps it for the descriptor; its path
    // looked up again where that is not to be had.
    const QByteArray held = QFile::encodeName(QStringLiteral("/proc/self/fd/%1").arg(place->folder));
    char real[PATH_MAX + 1] = {};
    const ssize_t length = ::readlink(held.constData(), real, PATH_MAX);
    place->realFolder = length > 0 ? QFile::decodeName(QByteArray(real, int(length))) : QFileInfo(place->folderPath).canonicalFilePath();
    if (::fstatat(place->folder, place->name.constData(), &place->found, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            throw Error(jet::CannotFindFile, QStringLiteral("找不到文件“%1”。").arg(abs));
        throw fileError(errno, QStringLiteral("无法读取“%1”").arg(abs));
    }
    {
        std::lock_guard<std::mutex> g(placesMutex);
        place->id = ++lastId;
        places.emplace(place->id, place);
    }
    ForeignFile f;
    f.place_ = std::move(place);
    return f;
}

QString ForeignFile::path() const
{
    return place_ ? place_->path : QString();
}

FileIdentity ForeignFile::identity() const
{
    return place_ ? place_->identity() : FileIdentity{};
}

bool ForeignFile::isLink() const
{
    return place_ && S_ISLNK(place_->found.st_mode);
}

bool ForeignFile::throughLink() const
{
    return place_ && (isLink() || place_->realFolder != QDir::cleanPath(place_->folderPath));
}

std::optional<ForeignRefusal> foreignRefusal(const Error &e)
{
    if (e.number() != jet::UnfinishedElsewhere)
        return std::nullopt;
    return e.sqliteCode() == SQLITE_CANTOPEN_SYMLINK ? ForeignRefusal::NotTheFile : ForeignRefusal::Unfinished;
}

// The two kinds of refusal are told apart by the extended code they carry.
Error unfinishedRefusal(const QString &reason)
{
    return Error(jet::UnfinishedElsewhere, reason, SQLITE_CANTOPEN_DIRTYWAL);
}

Error notTheFileRefusal(const QString &reason)
{
    return Error(jet::UnfinishedElsewhere, reason, SQLITE_CANTOPEN_SYMLINK);
}

bool isPlainFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

FileIdentity identityOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino};
}

Error foundInstead(ForeignRole role, const QByteArray &name, const struct stat &st)
{
    const QString what = roleName(role, name);
    if (S_ISLNK(st.st_mode))
        return notTheFileRefusal(QStringLiteral("%1是符号链接").arg(what));
    if (S_ISFIFO(st.st_mode))
        return notTheFileRefusal(QStringLiteral("%1是命名管道(FIFO)").arg(what));
    if (S_ISDIR(st.st_mode))
        return notTheFileRefusal(QStringLiteral("%1是文件夹").arg(what));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return notTheFileRefusal(QStringLiteral("%1是设备文件").arg(what));
    if (S_ISSOCK(st.st_mode))
        return notTheFileRefusal(QStringLiteral("%1是套接字").arg(what));
    if (S_ISREG(st.st_mode) && st.st_nlink > 1)
        return notTheFileRefusal(QStringLiteral("%1另有硬链接（共%2个名字）").arg(what).arg(st.st_nlink));
    if (S_ISREG(st.st_mode) && st.st_nlink == 0)
        return notTheFileRefusal(QStringLiteral("%1在使用期间被删除").arg(what));
    return notTheFileRefusal(QStringLiteral("%1不是普通文件").arg(what));
}

Error replaced(ForeignRole role, const QByteArray &name)
{
    return notTheFileRefusal(QStringLiteral("%1在使用期间被换成了另一个文件").arg(roleName(role, name)));
}

int openBeside(const ForeignPlace &place, const QByteArray &name, ForeignRole role, int flags, mode_t mode,
               const FileIdentity *expected, std::optional<Error> &refusal)
{
    const bool creating = (flags & O_CREAT) != 0;
    struct stat before {};
    if (::fstatat(place.folder, name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!isPlainFile(before)) {
            refusal = foundInstead(role, name, before);
            return -1;
        }
        if (expected && identityOf(before) != *expected) {
            refusal = replaced(role, name);
            return -1;
        }
    } else if (errno != ENOENT || !creating) {
        return -1;
    }
    const int fd = ::openat(place.folder, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        const int err = errno;
        // Something else came under the name since the look: a link (ELOOP), a folder (EISDIR),
        // anything where a new file was to be made (EEXIST).
        if (std::optional<Error> instead = lookedAtAfter(place, name, role))
            refusal = std::move(instead);
        else if (err == ELOOP || err == EISDIR)
            refusal = replaced(role, name);
        errno = err;
        return -1;
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0) {
        const int err = errno;
        park(fd);
        errno = err;
        return -1;
    }
    const bool same = creating ? true : identityOf(after) == identityOf(before);
    if (isPlainFile(after) && same && (!expected || identityOf(after) == *expected)) {
        // The file it should be: read and written as SQLite's own layer does, waiting for its I/O.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (S_ISREG(after.st_mode) && (!same || (expected && identityOf(after) != *expected)))
        refusal = replaced(role, name);
    else
        refusal = foundInstead(role, name, after); // a pipe, a folder..., or a second link made meanwhile
    if (S_ISREG(after.st_mode))
        park(fd);
    else
        ::close(fd);
    return -1;
}

bool readStart(const ForeignPlace &place, char *buffer, int size)
{
    const FileIdentity id = place.identity();
    struct stat named {};
    if (::fstatat(place.folder, place.name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !isPlainFile(named)
        || identityOf(named) != id)
        return false;
    // Open in this process already: read through one of its descriptors (still on the file after
    // the read, not closed and taken for another file meanwhile), and none is opened here.
    if (const std::optional<std::vector<int>> held = descriptorsOn(id, -1))
        for (int fd : *held)
            if (readWhole(fd, buffer, size) && isOn(fd, id))
                return true;
    std::optional<Error> refusal;
    const int fd = openBeside(place, place.name, ForeignRole::Database, O_RDONLY, 0, &id, refusal);
    if (fd < 0)
        return false;
    const bool read = readWhole(fd, buffer, size);
    const std::optional<std::vector<int>> others = descriptorsOn(id, fd);
    if (others && others->empty())
        ::close(fd);
    else
        park(fd); // opened in the process meanwhile, or that cannot be told: its locks stay
    return read;
}

} // namespace db
