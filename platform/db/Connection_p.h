// The private side of a connection: the SQLite handle, prepared statements, error mapping and the
// use-lock that tells other programs the file is open.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/ForeignFile.h"
#include "platform/db/JetSql_p.h"
#include "platform/db/Types_p.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// How long a statement waits for another connection's lock before it reports RecordLocked.
constexpr int BusyTimeoutMs = 5000;
// Database files, their backups and lock files: readable and writable by the owner and the group
// (the shop's accounts), by no one else.
constexpr unsigned FileMode = 0660;

// A lock on the file "<database>-lock" beside a database, held while a connection has the database
// open (shared) or while a whole-file operation works on it (exclusive). SQLite itself holds no
// lock while a connection is idle, so this is what lets compaction and restore see that another
// program still has the file open. Open-file-description locks work across processes and between
// connections of one process.
class UseLock {
public:
    enum class Kind { Shared, Exclusive };
    // Blocked: a shared lock whose lock file is there but cannot be opened (another account's
    // file without rights for this one, a link, a folder). Going on without the lock would let a
    // restore elsewhere replace the file in use, so the open fails instead (lockError tells why).
    enum class Result { Held, Conflict, Unavailable, Blocked };
    UseLock() = default;
    ~UseLock();
    UseLock(const UseLock &) = delete;
    UseLock &operator=(const UseLock &) = delete;

    // A shared lock is Unavailable when the lock file cannot be had (a read-only folder without
    // one): nobody can then take it exclusively either, and the caller goes on without it. An
    // exclusive lock whose file exists but cannot be written is a Conflict (it may be held), and
    // Unavailable when no lock file exists and none can be made. `create` false: no lock file is
    // made where there is none (beside a file that is no database).
    Result acquire(const QString &databasePath, Kind kind, bool create = true);
    // A shared lock on the lock file beside a file from elsewhere, opened by its name in the folder
    // of the file's resolution as the foreign file layer opens a file: the error to throw when it
    // cannot be had (InUse while it is held exclusively, Blocked's error, UnfinishedElsewhere when
    // anything but one regular file with one link stands under its name); nothing when it is held
    // or when no lock file can be had there (a read-only disk).
    std::optional<Error> acquireBeside(const ForeignPlace &place);
    void release();
    // From now on, the release takes away the lock file too when this lock made it and no one else
    // holds a lock on it then: a whole-file operation on a file no one had open leaves nothing
    // beside it.
    void removeMadeFileOnRelease() { removeMade_ = true; }
    // The error of an open refused because its lock file is Blocked, naming the lock file.
    Error blockedError(const QString &databasePath) const;
    bool held() const { return fd_ >= 0; }
    // Whether the lock keeps the others out still: it is held on the file under the lock file's
    // name (the same device and inode, still linked). A lock file taken away or renamed meanwhile
    // (by another program, by a user tidying the folder) keeps no one out: whoever comes next
    // makes a new one and takes that.
    bool keepsOthersOut() const;

private:
    Result acquireOnce(const QString &databasePath, Kind kind, bool create);
    std::optional<Error> acquireBesideOnce(const ForeignPlace &place);
    // Takes the lock on the lock file's first byte through `fd`, which it keeps; closes it when the
    // lock cannot be had (errno tells why).
    bool hold(int fd, Kind kind);
    // Whether the lock is held on a lock file that was taken away since it was opened (a copy
    // takes away one it made as it lets go): such a lock keeps nobody out.
    bool heldOnAFileGone() const;
    // Whether the held lock file is the one under its name, by the name it was taken by.
    bool underItsName() const;
    int fd_ = -1;
    QString lockPath_;
    int blockedErrno_ = 0;
    bool made_ = false;       // the lock file was created for this lock
    int madeIn_ = -1;         // beside a file from elsewhere: the folder of its resolution, and
    QByteArray madeName_;     // the lock file's name there
    bool removeMade_ = false;
};

// What happens between a lock file's open and its lock: nothing of this process, but a test stands
// for another user there (one that takes the file away). Replaceable for tests; returns the one it
// replaces.
using LockFileOpened = std::function<void()>;
LockFileOpened setLockFileOpened(LockFileOpened opened);

// What happens just before a whole-file operation's step that cannot be undone (a copy or a
// compaction taking its final name): nothing of this process, but a test stands for another user
// there (one that takes the lock file away and writes). Replaceable for tests; returns the one it
// replaces.
using BeforeFinalStep = std::function<void()>;
BeforeFinalStep setBeforeFinalStep(BeforeFinalStep step);

// The connections of this process that wait for one file's lock, in the order they came: SQLite
// itself lets a waiter sleep and try again, so that one that came later may well get the lock
// first, and a writer that goes on committing can starve the others. A waiter that holds no
// lock goes only when those before it went; one that holds a lock already (a transaction that
// commits) never queues, as it would wait for those waiting for it.
class FileQueue {
public:
    using Clock = std::chrono::steady_clock;
    std::uint64_t join();
    void leave(std::uint64_t ticket);
    // Waits until the ticket heads the queue; false when the deadline came first.
    bool waitHead(std::uint64_t ticket, Clock::time_point deadline);
    // Waits until a connection of this process lets go of the file, at most `most`.
    void pause(Clock::duration most);
    void notify();
    bool anyWaiting() const { return waiting_.load(std::memory_order_relaxed) > 0; }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::uint64_t> queue_;
    std::uint64_t next_ = 0;
    std::atomic<int> waiting_{0};
};
std::shared_ptr<FileQueue> fileQueue(const QString &absolutePath);

// A count of the writes made to one database file by the connections of this process. A
// recordset keeps the rows it read until the count of one of its files moves on.
using FileVersion = std::shared_ptr<std::atomic<std::uint64_t>>;
FileVersion fileVersion(const QString &absolutePath);

// Prepared statements of one connection kept for reuse, keyed by their SQL text: preparing costs
// more than running a short statement (and on a shop table compiles its checks and triggers).
// A statement is taken out while in use and handed back reset; a second user of the same text
// meanwhile gets a statement of its own.
class StatementCache {
public:
    static constexpr int Capacity = 200;
    StatementCache() = default;
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    sqlite3_stmt *take(const QString &sql);
    void give(const QString &sql, sqlite3_stmt *s);
    // Finalizes every idle statement.
    void clear();

private:
    struct Idle {
        sqlite3_stmt *s = nullptr;
        std::uint64_t used = 0;
    };
    QHash<QString, Idle> idle_;
    std::uint64_t tick_ = 0;
};

struct WriteRules;
struct RecordsetShape;

// A statement's translation, kept by its connection: a form's SQL is translated once.
struct CachedTranslation {
    sql::Translation tr;
    QString sql; // tr.sql()
    // The files it names ("in 'path'") and the schema each was reached under: a hit is good only
    // while they are still reached so (a relative path follows the current folder).
    std::vector<std::pair<QString, QString>> files;
    const sql::SelectParts &select()
    {
        if (!partsRead) {
            parts = sql::analyzeSelect(tr.tokens);
            partsRead = true;
        }
        return parts;
    }
    // The type of a scalar query's column, as read under one schema generation.
    std::optional<DeclaredType> scalarType;
    std::uint64_t scalarGeneration = 0;
    bool scalarTyped = false;
    // An INSERT's or UPDATE's rules for the columns it writes (see WriteRules_p.h), as read under
    // one schema generation.
    std::shared_ptr<const WriteRules> rules;
    std::uint64_t rulesGeneration = 0;
    // A recordset's shape (see Recordset_p.h), as a dynaset and as a snapshot.
    std::shared_ptr<const RecordsetShape> shapes[2];

private:
    sql::SelectParts parts;
    bool partsRead = false;
};

struct Connection {
    sqlite3 *db = nullptr;
    // The thread that opened the connection: the only one that may use it (see Database.h).
    std::thread::id owner = std::this_thread::get_id();
    QString path;   // absolute, "/" separated
    QString folder; // folder of path
    OpenMode mode = OpenMode::Shared;
    UseLock lock;
    FileVersion version;
    // The connection's own file is from another station (Database::openForeign): opened through
    // the foreign file layer, which recovers nothing of it, by the resolution of the run.
    std::shared_ptr<const ForeignPlace> place;
    struct Attached {
        QString path; // the canonical path of a file of ours; the resolved path of one from elsewhere
        QString alias;
        std::unique_ptr<UseLock> lock;
        FileVersion version;
        std::shared_ptr<const ForeignPlace> place; // attached through the foreign file layer (readAsData)
    };
    std::vector<Attached> attached;
    // Every file from elsewhere attached on this connection, also after it was detached to make
    // room: its path names it for the connection's life, and reaches it through its resolution.
    std::vector<std::shared_ptr<const ForeignPlace>> resolved;
    int aliasCounter = 0;
    int transactionDepth = 0;
    int savepointCounter = 0;
    StatementCache statements;
    QHash<QString, std::shared_ptr<CachedTranslation>> translations;
    // Moves on whenever the schema of a file of the connection changed (its own DDL, or a change
    // by another connection that SQLite noticed when it prepared a statement again): what the
    // layer learned of tables and columns before then is read anew.
    std::uint64_t schemaGeneration = 0;
    // Waiting for the file's lock: the queue of the file, this connection's place in it (0: none)
    // and since when it waits.
    std::shared_ptr<FileQueue> queue;
    std::uint64_t ticket = 0;
    FileQueue::Clock::time_point waitingSince;
    int busyTimeoutMs = BusyTimeoutMs;
    // A table of the connection's own file, named in the write that takes the file's lock alone
    // (see beginOnOwnFile), as found under one schema generation.
    QString lockingTable;
    std::uint64_t lockingTableGeneration = ~std::uint64_t(0);
    // What the layer's aggregate shop_keys(rowid) gathered in the statement that ran it last: a
    // whole table's rowids in one step instead of one step a row.
    std::vector<std::int64_t> gatheredKeys;
    // Files from another station are read on this connection (Database::readAsData): no trigger or
    // view runs on it, and the layer rounds on its own write path.
    bool dataOnly = false;

    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The handle; ObjectClosed (3420) when the connection was closed.
    sqlite3 *handle() const;
    void close();
    // Runs SQL without values and without result rows (pragmas, DDL the layer writes itself).
    void exec(const QString &sql);
    // Counts a write on this connection's file and every file attached to it.
    void wrote();
    // The write count of the file under a schema name.
    FileVersion versionOf(const QString &schema) const;
    // Before a write that takes the file's lock from nothing: waits behind the connections of this
    // process that wait already; RecordLocked (3218) when the wait runs out.
    void awaitTurn();
    // The call that waited is over, whatever it gave: the next in the queue goes.
    void doneWaiting();
    // Begins a transaction holding the write lock of the connection's own file only (see
    // TransactionLocks::OwnFile).
    void beginOnOwnFile();
    // The connection's own DDL ran: statements prepared before it are dropped.
    void schemaChanged();
    // The translation of a statement (see sql::translate), from the cache when it holds one.
    std::shared_ptr<CachedTranslation> translate(const QString &jetSql);
    // The translation of a criteria expression whose parameters start at ?firstParam.
    std::shared_ptr<CachedTranslation> translateExpression(const QString &jetExpression, int firstParam);
    // The schema name under which a database file is reachable from this connection: "main" for
    // its own file, otherwise an alias of an ATTACH made on first use and kept for the connection's
    // life (a DETACH is impossible inside a transaction). The path is resolved against the current
    // folder. A path that a file from elsewhere on this connection was resolved under names that
    // file, without being looked up again; another name of such a file (a link to it) is refused
    // (General, 3000).
    QString schemaFor(const QString &fileSpec);
    // The schema name of a file from elsewhere, attached through the foreign file layer by its
    // resolution on first use. General (3000) when the file is reached on this connection as this
    // system's own already; UnfinishedElsewhere (3734) when the connection reads another file
    // under the same path.
    QString schemaForForeign(const ForeignFile &file);

private:
    QString schemaForForeign(const std::shared_ptr<const ForeignPlace> &file);
    QString attachForeign(const std::shared_ptr<const ForeignPlace> &file);
};

enum class LockUse { None, Shared, Exclusive };

// Opens (or creates) a connection to an absolute path that was checked to exist; configures the
// journal, busy timeout and the layer's SQL functions. An existing file must be a database
// (UnrecognizedFormat, 3343, before any lock file is made). extraFlags: more SQLITE_OPEN_ flags.
std::shared_ptr<Connection> openConnection(const QString &absolutePath, OpenMode mode, LockUse lock, bool create, int extraFlags = 0);
// Opens a connection to a file from elsewhere through the foreign file layer, by its resolution,
// holding its use lock shared: UnrecognizedFormat (3343) for a file that is no database,
// UnfinishedElsewhere (3734) for one in WAL mode or refused by the layer.
std::shared_ptr<Connection> openForeignConnection(const ForeignFile &file, OpenMode mode);

// The file layer through which files from another station, a disk or a typed folder are opened
// (see ForeignVfs.cpp): no journal or write-ahead log of such a file is played back or deleted
// here, and its files are reached by the one resolution of the run, never by a path.
const char *foreignVfsName();
// What the foreign file layer refused first on this thread since the last call began, taken once:
// the error to report in place of SQLite's (UnfinishedElsewhere, 3734, or General for a file
// opened past its resolution).
std::optional<Error> takeForeignRefusal();
// A call into SQLite begins: what the layer refused in an earlier one, which SQLite passed over, is
// not this call's reason.
void forgetForeignRefusal();
// What every SQLite database file starts with.
constexpr char DatabaseHeader[16] = "SQLite format 3";
// Whether a file starts as an SQLite database does.
bool isDatabaseFile(const QString &absolute);
void checkDatabaseFile(const QString &absolute);

// An absolute, resolved path for a path as the forms give it (see resolvePath).
QString absolutePath(const QString &path);
// Checks that a path names an existing database file; throws BadFileName, BadPath or the given
// number for a missing file.
void checkExistingFile(const QString &absolute, int missingFileNumber);
// Checks that the folder of a new file exists and that its name is valid.
void checkNewFile(const QString &absolute);

// A prepared statement. Values bind to ?1, ?2, ... in order. It comes from the connection's cache
// of statements when one of the same text is idle there, and goes back to it reset.
class Statement {
public:
    Statement() = default;
    Statement(Connection &c, const QString &sql);
    ~Statement();
    Statement(Statement &&o) noexcept
        : c_(o.c_), s_(std::exchange(o.s_, nullptr)), sql_(std::move(o.sql_)), reprepares_(o.reprepares_), held_(std::move(o.held_))
    {
    }
    Statement &operator=(Statement &&o) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return s_ != nullptr; }
    sqlite3_stmt *get() const { return s_; }
    void bind(int index, const Value &v);
    // Binds params to ?first, ?first+1, ...
    void bindAll(const Params &params, int first = 1);
    // Steps once; true when a row is there. Throws the mapped Error (and resets) on failure.
    bool step();
    // Steps to the end; returns the rows changed.
    int run();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString declaredType(int i) const; // empty for an expression
    QString originDatabase(int i) const;
    QString originTable(int i) const;
    QString originColumn(int i) const;
    Value raw(int i) const;

private:
    void release();
    void noticeReprepare();
    Connection *c_ = nullptr;
    sqlite3_stmt *s_ = nullptr;
    QString sql_;
    int reprepares_ = 0;
    std::vector<QByteArray> held_; // by parameter: texts bound without a copy, kept while bound
};

// A result column's value as SQLite holds it.
Value columnValue(sqlite3_stmt *s, int column);

// The connection behind a handle; ObjectClosed (3420) when there is none or it was closed. A
// connection used from another thread than the one that opened it is a fault of the caller:
// General (3000) says so instead of letting two threads share SQLite's handle and the caches.
Connection &live(const std::shared_ptr<Connection> &c);

// Throws TooFewParameters (3061) or InvalidArgument (3001) when the values do not match the '?'s.
void checkParamCount(int expected, const Params &params);

// A savepoint around one logical write of the layer, so that a failure leaves nothing half done.
class Savepoint {
public:
    explicit Savepoint(Connection &c);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    void release();

private:
    Connection &c_;
    bool done_ = false;
};

// The Error for a failed SQLite call on a connection (extended code and message of the handle).
Error sqliteError(sqlite3 *db, int rc);
// The Jet number for an SQLite extended result code and message.
int jetNumberFor(int extendedCode, const QString &message);

QString quoteIdentifier(const QString &name);
QString quoteText(const QString &text);

} // namespace db
