#include "platform/db/Connection_p.h"

#include "platform/db/Files.h"
#include "platform/db/ForeignPlace_p.h"
#include "platform/db/Functions_p.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <mutex>
#include <unistd.h>

namespace db {

// ---- UseLock

UseLock::~UseLock()
{
    release();
}

namespace {

LockFileOpened lockFileOpened;

// How often a lock is taken again on the file then under the name when the one it was taken on
// went meanwhile: only a file made and taken away over and over (copies one after another) makes
// it fail, and then it is as good as in use.
constexpr int LockTries = 16;

} // namespace

LockFileOpened setLockFileOpened(LockFileOpened opened) { return std::exchange(lockFileOpened, std::move(opened)); }

// A lock file may go between its open here and the lock (a copy takes away the one it made as it
// lets go): the lock is then taken again on the file under the name, made anew where need be.
UseLock::Result UseLock::acquire(const QString &databasePath, Kind kind, bool create)
{
    for (int tries = 0; tries < LockTries; ++tries) {
        const Result result = acquireOnce(databasePath, kind, create);
        if (result != Result::Held || !heldOnAFileGone())
            return result;
    }
    release();
    return Result::Conflict;
}

std::optional<Error> UseLock::acquireBeside(const ForeignPlace &place)
{
    for (int tries = 0; tries < LockTries; ++tries) {
        std::optional<Error> refused = acquireBesideOnce(place);
        if (refused || !heldOnAFileGone())
            return refused;
    }
    release();
    return Error(jet::InUse, QStringLiteral("数据库“%1”已被其他用户以独占方式打开。").arg(place.path));
}

bool UseLock::heldOnAFileGone() const
{
    struct stat held {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && held.st_nlink == 0;
}

bool UseLock::underItsName() const
{
    struct stat held {}, named {};
    const int folder = madeIn_ >= 0 ? madeIn_ : AT_FDCWD;
    const QByteArray name = madeIn_ >= 0 ? madeName_ : QFile::encodeName(lockPath_);
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool UseLock::keepsOthersOut() const
{
    return !heldOnAFileGone() && underItsName();
}

UseLock::Result UseLock::acquireOnce(const QString &databasePath, Kind kind, bool create)
{
    release();
    // Beside the file itself, so that a path through a link finds the same lock.
    QString file = QFileInfo(databasePath).canonicalFilePath();
    if (file.isEmpty())
        file = databasePath;
    const QByteArray lockPath = QFile::encodeName(file + QStringLiteral("-lock"));
    lockPath_ = QFile::decodeName(lockPath);
    int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT && create) {
        fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, FileMode);
        made_ = fd >= 0;
        if (fd >= 0)
            ::fchmod(fd, FileMode); // whatever the umask: the shop's other accounts (the group) take it too
        else if (errno == EEXIST)
            fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0 && kind == Kind::Shared)
        fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // a read lock needs no more
    if (fd < 0 && kind == Kind::Shared && errno != ENOENT) {
        blockedErrno_ = errno;
        return Result::Blocked;
    }
    if (fd < 0) {
        // Exclusive use needs the lock written: a lock file of another account (or one that is
        // no file) may well be held, so it never counts as free.
        if (kind == Kind::Exclusive && errno != ENOENT)
            return Result::Conflict;
        return Result::Unavailable;
    }
    if (hold(fd, kind))
        return Result::Held;
    return errno == EAGAIN || errno == EACCES || kind == Kind::Exclusive ? Result::Conflict : Result::Unavailable;
}

bool UseLock::hold(int fd, Kind kind)
{
    if (lockFileOpened)
        lockFileOpened();
    struct flock fl {};
    fl.l_type = kind == Kind::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
        fd_ = fd;
        return true;
    }
    const int err = errno;
    ::close(fd); // a lock file: it holds no lock of a database
    errno = err;
    return false;
}

std::optional<Error> UseLock::acquireBesideOnce(const ForeignPlace &place)
{
    release();
    const QByteArray name = place.name + QByteArrayLiteral("-lock");
    lockPath_ = place.folderPath + QLatin1Char('/') + QFile::decodeName(name);
    std::optional<Error> refused;
    int fd = openBeside(place, name, ForeignRole::Lock, O_RDWR, 0, nullptr, refused);
    if (fd < 0 && !refused && errno == ENOENT) {
        fd = openBeside(place, name, ForeignRole::Lock, O_RDWR | O_CREAT | O_EXCL, FileMode, nullptr, refused);
        if (fd >= 0) {
            ::fchmod(fd, FileMode); // whatever the umask: the shop's other accounts (the group) take it too
            // Made here: kept the way to take it away by name, in the folder of the resolution.
            made_ = true;
            madeIn_ = ::fcntl(place.folder, F_DUPFD_CLOEXEC, 0);
            madeName_ = name;
        } else if (!refused && errno == EEXIST) {
            fd = openBeside(place, name, ForeignRole::Lock, O_RDWR, 0, nullptr, refused);
        }
    }
    if (fd < 0 && !refused && errno != ENOENT)
        fd = openBeside(place, name, ForeignRole::Lock, O_RDONLY, 0, nullptr, refused); // a read lock needs no more
    if (refused)
        return refused;
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt; // none there and none can be made: nobody can take it exclusively either
        blockedErrno_ = errno;
        return blockedError(place.path);
    }
    if (!hold(fd, Kind::Shared) && (errno == EAGAIN || errno == EACCES))
        return Error(jet::InUse, QStringLiteral("数据库“%1”已被其他用户以独占方式打开。").arg(place.path));
    return std::nullopt;
}

Error UseLock::blockedError(const QString &databasePath) const
{
    return Error(jet::PermissionDenied,
                 QStringLiteral("无法打开数据库“%1”：它的锁文件“%2”在，却打不开（%3）。没有这个锁，别的程序可能在文件使用中替换它。")
                     .arg(databasePath, lockPath_, QString::fromLocal8Bit(std::strerror(blockedErrno_))));
}

void UseLock::release()
{
    if (fd_ >= 0) {
        if (made_ && removeMade_) {
            // Held alone (taken up to exclusive while no one else holds it) and still the file under
            // its name: it goes by name while held, so that whoever comes next makes a new one.
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 0;
            fl.l_len = 1;
            const int folder = madeIn_ >= 0 ? madeIn_ : AT_FDCWD;
            const QByteArray name = madeIn_ >= 0 ? madeName_ : QFile::encodeName(lockPath_);
            if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0 && underItsName())
                ::unlinkat(folder, name.constData(), 0);
        }
        ::close(fd_); // closing the description drops its lock
        fd_ = -1;
    }
    if (madeIn_ >= 0)
        ::close(madeIn_); // a folder: it holds no lock
    madeIn_ = -1;
    made_ = false;
}

// ---- errors

int jetNumberFor(int extendedCode, const QString &message)
{
    const int primary = extendedCode & 0xFF;
    const QString m = message;
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return jet::DuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL:
        return jet::FieldRequired;
    case SQLITE_CONSTRAINT_CHECK:
        return m.contains(QLatin1String("width_")) ? jet::FieldTooSmall : jet::ValidationRule;
    default:
        break;
    }
    switch (primary) {
    case SQLITE_CONSTRAINT:
        return jet::ValidationRule;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return jet::RecordLocked;
    case SQLITE_FULL:
        return jet::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return jet::PermissionDenied;
    case SQLITE_NOTADB:
        return jet::UnrecognizedFormat;
    case SQLITE_CORRUPT:
        return jet::Corrupt;
    case SQLITE_IOERR:
        return jet::DiskOrNetworkError;
    case SQLITE_CANTOPEN:
        return jet::CannotFindFile;
    case SQLITE_MISMATCH:
        return jet::TypeMismatch;
    case SQLITE_RANGE:
        return jet::TooFewParameters;
    default:
        break;
    }
    if (m.startsWith(QLatin1String("no such table")))
        return jet::TableNotFound;
    if (m.startsWith(QLatin1String("no such column")))
        return jet::TooFewParameters;
    if (m.startsWith(QLatin1String("ambiguous column")))
        return jet::AmbiguousField;
    if (m.startsWith(QLatin1String("no such function")) || m.startsWith(QLatin1String("wrong number of arguments")))
        return jet::UndefinedFunction;
    if (m.startsWith(QLatin1String("duplicate column")))
        return jet::DuplicateField;
    if (m.startsWith(QLatin1String("table ")) && m.contains(QLatin1String("already exists")))
        return jet::TableExists;
    if (m.contains(QLatin1String("values were supplied")) || m.contains(QLatin1String("values for")))
        return jet::FieldCountMismatch;
    // The layer's own SQL functions fail in the operator's words.
    for (const int number : {jet::TypeMismatch, jet::Overflow})
        if (m.startsWith(describeFailure(number)))
            return number;
    if (m.contains(QLatin1String("syntax error")) || m.startsWith(QLatin1String("incomplete input"))
        || m.startsWith(QLatin1String("unrecognized token")))
        return jet::SyntaxError;
    return jet::General;
}

namespace {

// The file of a connection beside which no journal could be made, and why: the first whose folder
// this account may not write (as it acts now: the effective rights); none when every folder may be.
std::optional<std::pair<QString, int>> fileInUnwritableFolder(sqlite3 *db)
{
    for (int i = 0; const char *schema = sqlite3_db_name(db, i); ++i) {
        const char *file = sqlite3_db_filename(db, schema);
        if (!file || !*file)
            continue; // a temporary or in-memory database
        const QString path = QString::fromUtf8(file);
        if (::faccessat(AT_FDCWD, QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK, AT_EACCESS) != 0)
            return std::make_pair(path, errno);
    }
    return std::nullopt;
}

// What an operator reads of a failure SQLite reports. The common ones at the till and in the back
// office are worded here, once, in the operator's words, where SQLite's are English; the layer's
// own SQL functions fail in those words already. The others are told as what they are by their
// number, beside SQLite's words.
QString operatorWords(sqlite3 *db, int extended, int number, const QString &said)
{
    switch (number) {
    case jet::TypeMismatch:
    case jet::Overflow:
        if (said.startsWith(describeFailure(number)))
            return said;
        return describeFailure(number) + QStringLiteral("：值与字段的数据类型不符。"); // SQLite's own "datatype mismatch"
    case jet::RecordLocked:
        return QStringLiteral("数据库已被其他用户锁定。");
    case jet::PermissionDenied:
    case jet::CannotFindFile: {
        // SQLite could not make a journal (in a folder this account cannot write it calls the
        // database read-only; for another reason, or for a temporary file, it could not open a
        // file), or at an open the file itself (no file of it is known then).
        if (number == jet::PermissionDenied && extended != SQLITE_READONLY_DIRECTORY)
            break;
        if (!db)
            return failureMessage(number, QString(), said);
        if (const std::optional<std::pair<QString, int>> unwritable = fileInUnwritableFolder(db))
            return journalNotMadeError(unwritable->first, unwritable->second).message();
        const int err = sqlite3_system_errno(db);
        const QString why = err ? describeFailure(fileError(err, QString()).number()) : QString();
        return QStringLiteral("无法打开数据库所用的文件") + (why.isEmpty() ? QStringLiteral("。") : QStringLiteral("（%1）。").arg(why));
    }
    default:
        break;
    }
    return failureMessage(number, QString(), said);
}

} // namespace

Error sqliteError(sqlite3 *db, int rc)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // What the foreign file layer refused during the call is why it failed, whatever SQLite made
    // of the refusal (an open it could not make, a journal it took to be hot and could not lock).
    if (std::optional<Error> refused = takeForeignRefusal())
        return *refused;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int number = jetNumberFor(extended, message);
    return Error(number, operatorWords(db, extended, number, message), extended);
}

// ---- paths

QString absolutePath(const QString &path)
{
    const QString resolved = resolvePath(path);
    return QDir::cleanPath(QDir::current().absoluteFilePath(resolved));
}

namespace {

bool validFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("*?\"<>|").contains(c))
            return false;
    return true;
}

void checkFolderAndName(const QFileInfo &fi, const QString &path)
{
    if (!validFileName(fi.fileName()))
        throw badFileNameError(path);
    const QFileInfo folder(fi.absolutePath());
    if (!folder.isDir())
        throw badPathError(fi.absolutePath());
}

} // namespace

void checkExistingFile(const QString &absolute, int missingFileNumber)
{
    const QFileInfo fi(absolute);
    checkFolderAndName(fi, absolute);
    if (!fi.exists())
        throw Error(missingFileNumber, QStringLiteral("找不到文件“%1”。").arg(absolute));
    if (fi.isDir())
        throw Error(jet::BadFileName, QStringLiteral("“%1”是文件夹，不是数据库文件。").arg(absolute));
}

void checkNewFile(const QString &absolute)
{
    checkFolderAndName(QFileInfo(absolute), absolute);
}

bool isDatabaseFile(const QString &absolute)
{
    // The header is read through SQLite's own open of the file, never a descriptor of ours: closing
    // any descriptor of a file drops every POSIX lock this process holds on it, so a check while
    // another connection of the process has the file locked would let other programs write under
    // that connection. SQLite's unix layer keeps such a descriptor open until those locks go. The
    // open reads nothing and takes no lock; the file's first bytes are read without one.
    sqlite3 *h = nullptr;
    bool database = false;
    if (sqlite3_open_v2(absolute.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_file *file = nullptr;
        char start[16] = {};
        database = sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods
                   && file->pMethods->xRead(file, start, sizeof start, 0) == SQLITE_OK
                   && std::memcmp(start, DatabaseHeader, sizeof start) == 0;
    }
    sqlite3_close_v2(h);
    return database;
}

void checkDatabaseFile(const QString &absolute)
{
    // Before any lock is taken: a lock file appears only beside a database.
    if (!isDatabaseFile(absolute))
        throw Error(jet::UnrecognizedFormat, QStringLiteral("无法识别的数据库格式：“%1”不是数据库文件。").arg(absolute));
}

QString quoteIdentifier(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString quoteText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// ---- Connection

FileVersion fileVersion(const QString &absolutePath)
{
    static std::mutex m;
    static std::map<QString, FileVersion> versions;
    QString key = QFileInfo(absolutePath).canonicalFilePath();
    if (key.isEmpty())
        key = absolutePath;
    std::lock_guard<std::mutex> g(m);
    FileVersion &v = versions[key];
    if (!v)
        v = std::make_shared<std::atomic<std::uint64_t>>(0);
    return v;
}

// ---- waiting for a file's lock

std::uint64_t FileQueue::join()
{
    std::lock_guard<std::mutex> g(m_);
    queue_.push_back(++next_);
    ++waiting_;
    return next_;
}

void FileQueue::leave(std::uint64_t ticket)
{
    {
        std::lock_guard<std::mutex> g(m_);
        const auto it = std::find(queue_.begin(), queue_.end(), ticket);
        if (it == queue_.end())
            return;
        queue_.erase(it);
        --waiting_;
    }
    cv_.notify_all();
}

bool FileQueue::waitHead(std::uint64_t ticket, Clock::time_point deadline)
{
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_until(g, deadline, [&] { return !queue_.empty() && queue_.front() == ticket; });
}

void FileQueue::pause(Clock::duration most)
{
    std::unique_lock<std::mutex> g(m_);
    cv_.wait_for(g, most);
}

void FileQueue::notify()
{
    {
        std::lock_guard<std::mutex> g(m_); // a waiter between its test and its wait still hears it
    }
    cv_.notify_all();
}

std::shared_ptr<FileQueue> fileQueue(const QString &absolutePath)
{
    static std::mutex m;
    static std::map<QString, std::shared_ptr<FileQueue>> queues;
    QString key = QFileInfo(absolutePath).canonicalFilePath();
    if (key.isEmpty())
        key = absolutePath;
    std::lock_guard<std::mutex> g(m);
    std::shared_ptr<FileQueue> &q = queues[key];
    if (!q)
        q = std::make_shared<FileQueue>();
    return q;
}

namespace {

// SQLite's busy handler for the layer's connections: queued in order of arrival within the
// process, polling briefly for a lock another process holds, until the connection's timeout.
int waitForLock(void *context, int count)
{
    Connection &c = *static_cast<Connection *>(context);
    const auto now = FileQueue::Clock::now();
    if (count == 0 && c.ticket == 0)
        c.waitingSince = now;
    const auto deadline = c.waitingSince + std::chrono::milliseconds(c.busyTimeoutMs);
    if (now >= deadline) {
        c.doneWaiting();
        return 0;
    }
    if (sqlite3_txn_state(c.db, nullptr) == SQLITE_TXN_NONE) {
        if (c.ticket == 0)
            c.ticket = c.queue->join();
        if (!c.queue->waitHead(c.ticket, deadline)) {
            c.doneWaiting();
            return 0;
        }
    }
    c.queue->pause(std::min<FileQueue::Clock::duration>(std::chrono::milliseconds(1), deadline - FileQueue::Clock::now()));
    return 1;
}

} // namespace

void Connection::awaitTurn()
{
    if (!queue || !queue->anyWaiting() || ticket != 0 || sqlite3_txn_state(db, nullptr) != SQLITE_TXN_NONE)
        return;
    waitingSince = FileQueue::Clock::now();
    ticket = queue->join();
    if (!queue->waitHead(ticket, waitingSince + std::chrono::milliseconds(busyTimeoutMs))) {
        doneWaiting();
        throw Error(jet::RecordLocked, QStringLiteral("无法更新：数据库“%1”已被其他用户锁定。").arg(path));
    }
}

void Connection::doneWaiting()
{
    if (ticket != 0) {
        queue->leave(ticket);
        ticket = 0;
    }
}

void Connection::beginOnOwnFile()
{
    // BEGIN IMMEDIATE locks every attached file as well; without one it locks the own file alone.
    if (attached.empty() || mode == OpenMode::ReadOnly) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    if (lockingTableGeneration != schemaGeneration) {
        Statement st(*this, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                           "ESCAPE '\\' LIMIT 1"));
        lockingTable = st.step() ? st.raw(0).toString() : QString();
        lockingTableGeneration = schemaGeneration;
    }
    if (lockingTable.isEmpty()) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    exec(QStringLiteral("BEGIN DEFERRED"));
    try {
        // A write that changes no row takes the write lock of the file it names, and of no other.
        exec(QStringLiteral("DELETE FROM main.") + quoteIdentifier(lockingTable) + QStringLiteral(" WHERE 0"));
    } catch (const Error &e) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const Error &) {
        }
        if (e.number() != jet::TableNotFound)
            throw;
        // Another program dropped the table since: the next begin looks again.
        lockingTableGeneration = ~std::uint64_t(0);
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

void Connection::wrote()
{
    if (version)
        ++*version;
    for (const Attached &a : attached)
        ++*a.version;
}

FileVersion Connection::versionOf(const QString &schema) const
{
    for (const Attached &a : attached)
        if (a.alias.compare(schema, Qt::CaseInsensitive) == 0)
            return a.version;
    return version;
}

Connection::~Connection()
{
    close();
}

sqlite3 *Connection::handle() const
{
    if (!db)
        throw Error(jet::ObjectClosed, QStringLiteral("The database connection is closed."));
    return db;
}

void Connection::schemaChanged()
{
    ++schemaGeneration;
    statements.clear();
}

std::shared_ptr<CachedTranslation> Connection::translate(const QString &jetSql)
{
    if (const auto it = translations.constFind(jetSql); it != translations.cend()) {
        const std::shared_ptr<CachedTranslation> &t = *it;
        bool same = true;
        for (const auto &[file, schema] : t->files)
            same = same && schemaFor(file) == schema;
        if (same)
            return t;
    }
    auto t = std::make_shared<CachedTranslation>();
    t->tr = sql::translate(jetSql, [&](const QString &file) {
        QString schema = schemaFor(file);
        t->files.emplace_back(file, schema);
        return schema;
    });
    t->sql = t->tr.sql();
    if (translations.size() >= 500)
        translations.clear();
    translations.insert(jetSql, t);
    return t;
}

std::shared_ptr<CachedTranslation> Connection::translateExpression(const QString &jetExpression, int firstParam)
{
    // Criteria are kept beside statements under a key no statement can have.
    const QString key = QStringLiteral("\x01%1\x01").arg(firstParam) + jetExpression;
    if (const auto it = translations.constFind(key); it != translations.cend())
        return *it;
    auto t = std::make_shared<CachedTranslation>();
    t->tr = sql::translateExpression(jetExpression, firstParam);
    t->sql = t->tr.sql();
    if (translations.size() >= 500)
        translations.clear();
    translations.insert(key, t);
    return t;
}

void Connection::close()
{
    statements.clear();
    doneWaiting();
    if (db) {
        sqlite3_busy_handler(db, nullptr, nullptr);
        // Recordsets may still hold prepared statements; the handle then closes with the last one.
        sqlite3_close_v2(db);
        db = nullptr;
    }
    attached.clear();
    lock.release();
}

void Connection::exec(const QString &sql)
{
    forgetForeignRefusal();
    char *err = nullptr;
    const int rc = sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    doneWaiting();
    wrote(); // COMMIT, ROLLBACK and DDL change what others read; a pragma more does no harm
    if (queue && queue->anyWaiting() && sqlite3_txn_state(db, nullptr) == SQLITE_TXN_NONE)
        queue->notify(); // a commit or rollback let go of the file
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        throw sqliteError(db, rc);
    }
}

namespace {

// The identity of the file a path names now (a link followed), if any.
std::optional<FileIdentity> identityAt(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

// A file reached as this system's own may have had a journal played back already.
Error ownAlready(const QString &path)
{
    return Error(jet::General, QStringLiteral("数据库“%1”已在此作为本系统的文件打开；别处的文件须先作为别处的文件打开（openForeign），再读其中的数据。")
                                   .arg(path));
}

void detach(Connection &c, const QString &alias)
{
    try {
        c.exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(alias)));
    } catch (const Error &) {
    }
}

// What a database file's first bytes say, read through SQLite's open of it (never a descriptor of
// ours): a database in rollback or in WAL mode, or no database.
enum class FileStart { NoDatabase, Rollback, Wal };

FileStart fileStart(sqlite3 *h, const char *schema)
{
    sqlite3_file *file = nullptr;
    unsigned char start[20] = {};
    if (sqlite3_file_control(h, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->xRead(file, start, sizeof start, 0) != SQLITE_OK || std::memcmp(start, DatabaseHeader, sizeof DatabaseHeader) != 0)
        return FileStart::NoDatabase;
    // The file format's write and read versions: 2 in WAL mode.
    return start[18] == 2 || start[19] == 2 ? FileStart::Wal : FileStart::Rollback;
}

// A file from elsewhere, just opened or attached under `schema`, is a database in rollback mode.
void checkForeignStart(sqlite3 *h, const char *schema, const QString &path)
{
    switch (fileStart(h, schema)) {
    case FileStart::NoDatabase:
        throw Error(jet::UnrecognizedFormat, QStringLiteral("无法识别的数据库格式：“%1”不是数据库文件。").arg(path));
    case FileStart::Wal:
        throw unfinishedRefusal(QStringLiteral("数据库为预写日志(WAL)模式"));
    case FileStart::Rollback:
        break;
    }
}

} // namespace

QString Connection::schemaFor(const QString &fileSpec)
{
    const QString abs = absolutePath(fileSpec);
    // A file from elsewhere is named by the path it was resolved under and reached through that
    // resolution alone: the path is not looked up again, whatever stands under it now.
    if (place && abs == place->path)
        return QStringLiteral("main");
    for (const std::shared_ptr<const ForeignPlace> &p : resolved)
        if (p->path == abs)
            return schemaForForeign(p);
    QString canonical = QFileInfo(abs).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = abs;
    if (!place && (canonical == QFileInfo(path).canonicalFilePath() || abs == path))
        return QStringLiteral("main");
    for (const Attached &a : attached)
        if (!a.place && a.path == canonical)
            return a.alias;
    // Another name of a file this connection reads from elsewhere (a link to it) names no file of
    // ours: attached by that name, it would be reached past the foreign file layer.
    if (const std::optional<FileIdentity> id = identityAt(abs)) {
        const bool elsewhere = (place && place->identity() == *id)
                               || std::any_of(resolved.begin(), resolved.end(), [&](const auto &p) { return p->identity() == *id; });
        if (elsewhere)
            throw Error(jet::General, QStringLiteral("“%1”是此处从别处读取的文件，不能再作为本系统的文件打开。").arg(abs));
    }
    checkExistingFile(abs, jet::CannotFindFile);
    if (attached.size() >= 9 && sqlite3_get_autocommit(handle())) {
        // SQLite allows ten attached files; outside a transaction the oldest can go.
        exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(attached.front().alias)));
        attached.erase(attached.begin());
    }
    checkDatabaseFile(abs);
    auto fileLock = std::make_unique<UseLock>();
    const UseLock::Result locked = fileLock->acquire(canonical, UseLock::Kind::Shared);
    if (locked == UseLock::Result::Conflict)
        throw Error(jet::InUse, QStringLiteral("数据库“%1”已被其他用户以独占方式打开。").arg(abs));
    if (locked == UseLock::Result::Blocked)
        throw fileLock->blockedError(abs);
    const QString alias = QStringLiteral("file%1").arg(++aliasCounter);
    Statement st(*this, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(quoteIdentifier(alias)));
    // An attached file takes the file layer of the connection's own file unless its name says
    // another: a file of ours beside a foreign connection's file SQLite's own.
    if (place)
        st.bind(1, Value(QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(canonical, "/")) + QStringLiteral("?vfs=")
                         + QString::fromLatin1(sqlite3_vfs_find(nullptr)->zName)));
    else
        st.bind(1, Value(canonical));
    st.run();
    // A file that SQLite attached without complaint may still be no database: read its schema.
    try {
        exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteIdentifier(alias)));
    } catch (...) {
        detach(*this, alias);
        throw;
    }
    attached.push_back({canonical, alias, std::move(fileLock), fileVersion(canonical), nullptr});
    return alias;
}

QString Connection::schemaForForeign(const ForeignFile &file)
{
    return schemaForForeign(file.place());
}

QString Connection::schemaForForeign(const std::shared_ptr<const ForeignPlace> &p)
{
    if (!p)
        throw Error(jet::InvalidArgument, QStringLiteral("没有给出别处的文件。"));
    // The same resolution, or another of the same path that found the same file.
    const auto same = [&](const std::shared_ptr<const ForeignPlace> &q) {
        if (q == p)
            return true;
        if (!q || q->path != p->path)
            return false;
        if (q->identity() != p->identity())
            throw replaced(ForeignRole::Database, p->name); // one path names one file for the connection's life
        return true;
    };
    if (same(place))
        return QStringLiteral("main");
    for (const Attached &a : attached)
        if (same(a.place))
            return a.alias;
    for (const std::shared_ptr<const ForeignPlace> &q : resolved)
        same(q); // detached to make room: attached again below, if it is the same file
    // Reached here as this system's own file already.
    if (!place && identityAt(path) == p->identity())
        throw ownAlready(p->path);
    for (const Attached &a : attached)
        if (!a.place && identityAt(a.path) == p->identity())
            throw ownAlready(p->path);
    return attachForeign(p);
}

QString Connection::attachForeign(const std::shared_ptr<const ForeignPlace> &file)
{
    if (attached.size() >= 9 && sqlite3_get_autocommit(handle())) {
        exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(attached.front().alias)));
        attached.erase(attached.begin());
    }
    const QString alias = QStringLiteral("file%1").arg(++aliasCounter);
    {
        Statement st(*this, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(quoteIdentifier(alias)));
        st.bind(1, Value(file->uri()));
        st.run();
    }
    // Nothing of it is read before it is known to be a database, and no lock file is made beside
    // one that is not.
    auto fileLock = std::make_unique<UseLock>();
    try {
        checkForeignStart(db, alias.toUtf8().constData(), file->path);
        if (std::optional<Error> refused = fileLock->acquireBeside(*file))
            throw *refused;
        exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteIdentifier(alias)));
    } catch (...) {
        detach(*this, alias);
        throw;
    }
    attached.push_back({file->path, alias, std::move(fileLock), fileVersion(file->path), file});
    if (std::find(resolved.begin(), resolved.end(), file) == resolved.end())
        resolved.push_back(file);
    return alias;
}

namespace {

void gatherKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    static_cast<Connection *>(sqlite3_user_data(ctx))->gatheredKeys.push_back(sqlite3_value_int64(argv[0]));
}

void keysGathered(sqlite3_context *ctx)
{
    sqlite3_result_int64(ctx, sqlite3_int64(static_cast<Connection *>(sqlite3_user_data(ctx))->gatheredKeys.size()));
}

// A writer stopped in the middle of a commit (killed, or its share gone) leaves a hot journal that
// only a connection that may write can roll back; a reader meeting it is refused. Open the file for
// writing once, so that its schema read puts it back as it was before that commit. False when the
// file may not be written here.
bool rollBackCutOffCommit(const QString &absolutePath)
{
    sqlite3 *h = nullptr;
    int rc = sqlite3_open_v2(absolutePath.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(h, 5000);
        rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(h);
    return rc == SQLITE_OK;
}

} // namespace

namespace {

// What every connection does once its handle is open: the busy handler, the layer's functions, the
// schema read (which fails for a file that is no database), the journal mode and pragmas. Own: a
// read-only connection to a file of ours puts back a commit that was cut off.
void startConnection(const std::shared_ptr<Connection> &c, sqlite3 *h, const QString &fileKey)
{
    c->db = h;
    c->version = fileVersion(fileKey);
    c->queue = fileQueue(fileKey);
    sqlite3_busy_handler(h, waitForLock, c.get());
    registerFunctions(h);
    sqlite3_create_function_v2(h, "shop_keys", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, c.get(), nullptr, gatherKey, keysGathered, nullptr);
    try {
        c->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Error &e) {
        if (c->place || c->mode != OpenMode::ReadOnly || e.sqliteCode() != SQLITE_READONLY_ROLLBACK || !rollBackCutOffCommit(c->path))
            throw;
        c->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    if (c->mode != OpenMode::ReadOnly) {
        // A rollback journal works on a shared network folder; WAL needs shared memory on one host.
        c->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    c->exec(QStringLiteral("PRAGMA recursive_triggers=OFF; PRAGMA foreign_keys=OFF"));
}

// A connection belongs to one thread (see Database.h): SQLite need not lock it on every call. Names
// of attached files may be URIs, which name the file layer (the own file's path is absolute, never
// a URI).
constexpr int OpenFlags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;

} // namespace

std::shared_ptr<Connection> openConnection(const QString &absolutePath, OpenMode mode, LockUse lock, bool create, int extraFlags)
{
    auto c = std::make_shared<Connection>();
    c->path = absolutePath;
    c->folder = QFileInfo(absolutePath).absolutePath();
    c->mode = mode;
    if (!create)
        checkDatabaseFile(absolutePath);
    if (lock != LockUse::None) {
        const auto kind = lock == LockUse::Exclusive ? UseLock::Kind::Exclusive : UseLock::Kind::Shared;
        const UseLock::Result r = c->lock.acquire(absolutePath, kind);
        if (r == UseLock::Result::Conflict)
            throw Error(jet::InUse,
                        lock == LockUse::Exclusive
                            ? QStringLiteral("数据库“%1”已被其他用户打开。").arg(absolutePath)
                            : QStringLiteral("数据库“%1”已被其他用户以独占方式打开。").arg(absolutePath));
        if (r == UseLock::Result::Unavailable && kind == UseLock::Kind::Exclusive)
            throw noLockFileError(jet::InUse, absolutePath);
        if (r == UseLock::Result::Blocked)
            throw c->lock.blockedError(absolutePath);
    }
    int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *h = nullptr;
    forgetForeignRefusal();
    const int rc = sqlite3_open_v2(absolutePath.toUtf8().constData(), &h, flags | extraFlags | OpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        Error e = sqliteError(h, rc);
        const QString said = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close_v2(h);
        // The file exists (checked before): a refused open is a matter of permissions.
        if ((rc & 0xFF) == SQLITE_CANTOPEN)
            throw Error(jet::PermissionDenied, failureMessage(jet::PermissionDenied, QString(), said), e.sqliteCode());
        throw e;
    }
    startConnection(c, h, absolutePath);
    return c;
}

std::shared_ptr<Connection> openForeignConnection(const ForeignFile &file, OpenMode mode)
{
    const std::shared_ptr<const ForeignPlace> &place = file.place();
    if (!place)
        throw Error(jet::InvalidArgument, QStringLiteral("没有给出别处的文件。"));
    auto c = std::make_shared<Connection>();
    c->path = place->path;
    c->folder = place->folderPath;
    c->mode = mode;
    c->place = place;
    sqlite3 *h = nullptr;
    forgetForeignRefusal();
    const int rc = sqlite3_open_v2(place->uri().toUtf8().constData(), &h,
                                   (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | OpenFlags, foreignVfsName());
    if (rc != SQLITE_OK) {
        Error e = sqliteError(h, rc);
        sqlite3_close_v2(h);
        throw e;
    }
    // Nothing of it is read before it is known to be a database, and no lock file is made beside
    // one that is not.
    c->db = h;
    try {
        checkForeignStart(h, "main", place->path);
        if (std::optional<Error> refused = c->lock.acquireBeside(*place))
            throw *refused;
    } catch (...) {
        c->close();
        throw;
    }
    startConnection(c, h, place->path);
    return c;
}

Connection &live(const std::shared_ptr<Connection> &c)
{
    if (!c || !c->db)
        throw Error(jet::ObjectClosed, QStringLiteral("The database is not open."));
    if (c->owner != std::this_thread::get_id())
        throw Error(jet::General, QStringLiteral("The database '%1' was opened by another thread; a thread opens its own.").arg(c->path));
    return *c;
}

void checkParamCount(int expected, const Params &params)
{
    if (int(params.size()) < expected)
        throw Error(jet::TooFewParameters, QStringLiteral("Too few parameters. Expected %1.").arg(expected - int(params.size())));
    if (int(params.size()) > expected)
        throw Error(jet::InvalidArgument,
                    QStringLiteral("%1 values were given for %2 parameters.").arg(params.size()).arg(expected));
}

Savepoint::Savepoint(Connection &c) : c_(c)
{
    c_.exec(QStringLiteral("SAVEPOINT jet_write"));
}

Savepoint::~Savepoint()
{
    if (!done_) {
        try {
            c_.exec(QStringLiteral("ROLLBACK TO jet_write; RELEASE jet_write"));
        } catch (...) {
        }
    }
}

void Savepoint::release()
{
    c_.exec(QStringLiteral("RELEASE jet_write"));
    done_ = true;
}

// ---- statements

sqlite3_stmt *StatementCache::take(const QString &sql)
{
    const auto it = idle_.find(sql);
    if (it == idle_.end())
        return nullptr;
    sqlite3_stmt *s = it->s;
    idle_.erase(it);
    return s;
}

void StatementCache::give(const QString &sql, sqlite3_stmt *s)
{
    auto it = idle_.find(sql);
    if (it != idle_.end()) {
        sqlite3_finalize(s); // a second one of the same text was in use: one is enough
        it->used = ++tick_;
        return;
    }
    if (idle_.size() >= Capacity) {
        // The one used least lately goes.
        auto oldest = idle_.begin();
        for (auto i = idle_.begin(); i != idle_.end(); ++i)
            if (i->used < oldest->used)
                oldest = i;
        sqlite3_finalize(oldest->s);
        idle_.erase(oldest);
    }
    idle_.insert(sql, Idle{s, ++tick_});
}

void StatementCache::clear()
{
    for (const Idle &i : std::as_const(idle_))
        sqlite3_finalize(i.s);
    idle_.clear();
}

Statement::Statement(Connection &c, const QString &sql) : c_(&c), sql_(sql)
{
    s_ = c.statements.take(sql);
    if (!s_) {
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = nullptr;
        forgetForeignRefusal(); // preparing reads the schema
        const int rc = sqlite3_prepare_v3(c.handle(), utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s_, &tail);
        if (rc != SQLITE_OK) {
            Error e = sqliteError(c.db, rc);
            sqlite3_finalize(s_);
            s_ = nullptr;
            throw e;
        }
        if (!s_)
            throw Error(jet::SyntaxError, QStringLiteral("The statement is empty."));
        if (tail) {
            const QString rest = QString::fromUtf8(tail).trimmed();
            if (!rest.isEmpty() && rest != QLatin1String(";")) {
                sqlite3_finalize(s_);
                s_ = nullptr;
                throw Error(jet::SyntaxError, QStringLiteral("Characters found after end of SQL statement: %1").arg(rest));
            }
        }
    }
    reprepares_ = sqlite3_stmt_status(s_, SQLITE_STMTSTATUS_REPREPARE, 0);
}

void Statement::release()
{
    if (!s_)
        return;
    if (c_ && c_->db && sqlite3_db_handle(s_) == c_->db) {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        c_->statements.give(sql_, std::exchange(s_, nullptr));
    } else {
        sqlite3_finalize(std::exchange(s_, nullptr)); // its connection closed meanwhile
    }
    held_.clear();
}

Statement::~Statement()
{
    release();
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        release();
        c_ = o.c_;
        s_ = std::exchange(o.s_, nullptr);
        sql_ = std::move(o.sql_);
        reprepares_ = o.reprepares_;
        held_ = std::move(o.held_);
    }
    return *this;
}

// SQLite prepares a statement again when the schema changed under it, also by another program.
void Statement::noticeReprepare()
{
    const int n = sqlite3_stmt_status(s_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (n != reprepares_) {
        reprepares_ = n;
        // The other statements waiting in the cache were prepared under the schema as it was:
        // what is prepared from now on reads it as it is.
        ++c_->schemaGeneration;
        c_->statements.clear();
    }
}

void Statement::bind(int index, const Value &v)
{
    int rc = SQLITE_OK;
    switch (v.type()) {
    case Value::Type::Null:
        rc = sqlite3_bind_null(s_, index);
        break;
    case Value::Type::Integer:
        rc = sqlite3_bind_int64(s_, index, v.toInt());
        break;
    case Value::Type::Double:
        rc = sqlite3_bind_double(s_, index, v.toDouble());
        break;
    case Value::Type::Currency: {
        const std::int64_t t = v.toCurrency().tenThousandths();
        if (t % Currency::Scale == 0)
            rc = sqlite3_bind_int64(s_, index, t / Currency::Scale);
        else
            rc = sqlite3_bind_double(s_, index, double(t) / double(Currency::Scale));
        break;
    }
    case Value::Type::Text: {
        if (held_.size() <= size_t(index))
            held_.resize(size_t(index) + 1);
        // Encoded into the buffer the parameter had, which the text it replaces no longer needs: a
        // statement bound row after row allocates nothing for its texts.
        QByteArray &utf8 = held_[size_t(index)];
        const QString text = v.toString();
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        utf8.resize(encoder.requiredSpace(text.size()));
        utf8.truncate(encoder.appendToBuffer(utf8.data(), text) - utf8.data());
        rc = sqlite3_bind_text64(s_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    case Value::Type::Bool:
        rc = sqlite3_bind_int(s_, index, v.toBool() ? 1 : 0);
        break;
    case Value::Type::Blob: {
        const QByteArray b = v.toBytes();
        rc = sqlite3_bind_blob64(s_, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw sqliteError(c_->db, rc);
}

void Statement::bindAll(const Params &params, int first)
{
    const int count = sqlite3_bind_parameter_count(s_);
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = first + int(i);
        if (index <= count)
            bind(index, params[i]);
    }
}

bool Statement::step()
{
    forgetForeignRefusal();
    const int rc = sqlite3_step(s_);
    c_->doneWaiting();
    noticeReprepare();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Error e = sqliteError(c_->db, rc);
    sqlite3_reset(s_);
    throw e;
}

int Statement::run()
{
    const bool writes = !sqlite3_stmt_readonly(s_);
    if (writes)
        c_->awaitTurn(); // a write on its own takes the lock from nothing: it queues as a transaction does
    try {
        while (step()) {
        }
    } catch (...) {
        if (writes)
            c_->wrote(); // a failed statement may have written part of its rows in a transaction
        throw;
    }
    const int changes = sqlite3_changes(c_->db);
    sqlite3_reset(s_);
    if (writes) {
        c_->wrote();
        if (c_->queue->anyWaiting() && sqlite3_txn_state(c_->db, nullptr) == SQLITE_TXN_NONE)
            c_->queue->notify();
    }
    return changes;
}

void Statement::reset()
{
    noticeReprepare();
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    held_.clear();
}

int Statement::columnCount() const
{
    return sqlite3_column_count(s_);
}

namespace {
QString textOrEmpty(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}
} // namespace

QString Statement::columnName(int i) const
{
    return textOrEmpty(sqlite3_column_name(s_, i));
}

QString Statement::declaredType(int i) const
{
    return textOrEmpty(sqlite3_column_decltype(s_, i));
}

QString Statement::originDatabase(int i) const
{
    return textOrEmpty(sqlite3_column_database_name(s_, i));
}

QString Statement::originTable(int i) const
{
    return textOrEmpty(sqlite3_column_table_name(s_, i));
}

QString Statement::originColumn(int i) const
{
    return textOrEmpty(sqlite3_column_origin_name(s_, i));
}

Value Statement::raw(int i) const
{
    return columnValue(s_, i);
}

Value columnValue(sqlite3_stmt *s_, int i)
{
    switch (sqlite3_column_type(s_, i)) {
    case SQLITE_INTEGER:
        return Value(std::int64_t(sqlite3_column_int64(s_, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(s_, i));
    case SQLITE_TEXT: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s_, i));
        return Value(QString::fromUtf8(t, sqlite3_column_bytes(s_, i)));
    }
    case SQLITE_BLOB: {
        const auto *b = static_cast<const char *>(sqlite3_column_blob(s_, i));
        return Value(QByteArray(b, sqlite3_column_bytes(s_, i)));
    }
    default:
        return Value();
    }
}

} // namespace db
