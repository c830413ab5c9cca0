// A connection to one database file, in the manner of a DAO Database: opened by a path with a
// bare file name, it runs statements (Jet forms translated in one place) and opens recordsets.
//
// Threads: a Database, its recordsets and its transactions belong to the thread that opened it.
// A worker (a report fill, the till's background copy) opens a Database of its own; recordset
// models are fed on the GUI thread. The connection records its thread, and any use from another
// one fails with General (3000) instead of sharing SQLite's handle and the layer's caches.
#pragma once

#include "platform/db/Error.h"
#include "platform/db/ForeignFile.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace db {

class Recordset;
class Transaction;

// What an outermost transaction locks as it begins. AllFiles: its own file and every file attached
// to the connection through "in 'path'", so that it may write any of them. OwnFile: its own file
// only; a file it names through "in" is read without that file's write lock (another program may
// write it meanwhile), and one it writes all the same is locked at that write. A transaction that
// writes one file then commits that file alone: SQLite writes a super-journal (with a sync of it
// and of its folder, and a file left behind when a stop cuts the commit short) only for a
// transaction whose files are all write-locked.
enum class TransactionLocks { AllFiles, OwnFile };
struct Connection; // private state, shared with recordsets and transactions

enum class OpenMode { Shared, ReadOnly, Exclusive };

// What a file from another station carries beyond the layout this system gives the tables it is
// read for: a trigger on one of them or a view in the place of one, which would run as code on a
// connection reading it; an index the layout does not give the table, or a definition in the table
// (a column, a CHECK or another constraint, the table's own options) that the layout's table does
// not have, whose expressions SQLite works out on every write of a row, in the writer's locks.
struct ForeignCode {
    enum class Kind { Trigger, View, Index, Definition };
    Kind kind = Kind::Trigger;
    // The trigger's, view's or index's name; a definition's column or constraint name, or its text
    // when it has none (the table's name for its head or options).
    QString name;
    QString table; // the table it stands on, or in whose place it stands
};

// How a recordset holds its rows (see Recordset.h): a Dynaset reads them again as they change; a
// Snapshot takes them and their values once, when it opens.
enum class RecordsetType { Dynaset, Snapshot };

// What the layer knows of a column from its declared type.
enum class ColumnType { Text, Memo, YesNo, Byte, Integer, Long, Counter, Single, Double, Currency, DateTime, Binary };

struct ColumnInfo {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0; // Text: the width in display columns (GBK bytes); 0 for the other types
    int scale = -1; // DECIMAL/NUMERIC(p, s): the digits after the point, s (0 without); -1 for other types
    bool required = false;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(Database &&) noexcept;
    Database &operator=(Database &&) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file. The path may use "\" or "/", may be relative to the current folder,
    // may end in a dot ("Mis." names the file "Mis") and may be a stored network path
    // ("\\server\share\..", see resolvePath). Errors: BadPath (3044) when the folder does not
    // exist, CannotFindFile (3024) when the file does not, UnrecognizedFormat (3343) when it is no
    // database, InUse (3356) when Exclusive is asked and another connection has it open.
    static Database open(const QString &path, OpenMode mode = OpenMode::Shared);
    // Opens a file from another station, a disk or a typed folder (Shared or ReadOnly), which is
    // never recovered here: SQLite's own program plays back a journal it finds beside a file, and
    // a journal made elsewhere may name any file, which that play-back deletes. Such a file is
    // opened through a file layer that plays back and deletes nothing of it: a journal beside it
    // that SQLite would play back (no live writer holds the file, and its header was completed), a
    // write-ahead log beside it or WAL mode is refused, whenever it is met, with
    // UnfinishedElsewhere (3734); the program that left it recovers it when it next opens the file.
    // A live writer's journal is left to that writer, and what the file holds is read as it stands.
    // The file is reached by its resolution (see ForeignFile): a link, a pipe, a folder or a second
    // hard link under its name or its journal's, log's or lock file's, or another file than the one
    // resolved, is refused with UnfinishedElsewhere (3734) as well, with the reason. Errors besides:
    // UnrecognizedFormat (3343) for no database, InUse (3356) while another program has it
    // exclusively, CannotFindFile (3024) when it went away. Read it through readAsData.
    static Database openForeign(const ForeignFile &file, OpenMode mode = OpenMode::Shared);
    // Creates a new, empty database file and opens it; DatabaseExists (3204) when the file exists
    // already, BadPath (3044) when its folder does not.
    static Database create(const QString &path);
    // A new, empty database that no file holds and no other connection sees (a layout to compare
    // a file from another station with, see readAsData). It goes when it is closed.
    static Database inMemory();

    bool isOpen() const { return bool(c_); }
    // Closes the connection for every recordset opened on it as well (they then answer
    // ObjectClosed, 3420). Destroying a Database without close() leaves the connection open while
    // recordsets of it live.
    void close();
    // The file's path on this system (absolute, "/" separated, no trailing dot).
    QString path() const;
    // The folder of the file. (A relative name in SQL, "in Mis", resolves against the current
    // folder, not this one: the till runs in its program folder and reads its own Mis that way.)
    QString folder() const;

    // Runs one statement. Returns the number of rows it changed. Values travel only as bound
    // parameters ('?'). Jet's forms are translated here, once for every form:
    //   "delete * from t", "delete t.* from t"      -> delete from t
    //   "t in 'D:\x\Mis'", "t in Mis"              -> the file attached for the connection's life
    //                                                 (a relative name against the current folder)
    //   "select ... into t [in 'path'] from ..."    -> a new table with the declared types of the
    //                                                 columns it is made from (no keys), then the rows
    //   "insert into t select * from s"             -> by position, as Jet (column order matters)
    //   True / False                                -> 1 / 0; #2003-5-20# -> '2003-05-20'
    //   "x"  (Jet's double-quoted text)             -> 'x'; a & b -> a || b
    //   select top n ...                            -> ... limit n; distinctrow -> distinct
    //   like with * ? # [a-z] [!a] (and % _)        -> Jet's LIKE, without regard to case
    //   iif, isnull, left, right, mid, len, int, val, cstr, ccur, cdbl, clng, ucase, lcase
    //   create table / alter table ... add column with Jet types (text(n), currency, bit, ...)
    //                                               -> the declared types of createTable
    // A SELECT without INTO is refused (CannotExecuteSelect, 3065).
    int execute(const QString &sql, const Params &params = {});
    // Runs a query and returns the first column of its first row (null when there is none),
    // typed by its column (sum(实收) of a currency column is a Currency).
    Value scalar(const QString &sql, const Params &params = {});
    // Opens a dynaset on a SELECT or on a table name (see Recordset); a Snapshot for a reader that
    // only reads what the query gives as it opens (a report fill walking it once).
    Recordset openRecordset(const QString &sqlOrTable, const Params &params = {}, RecordsetType type = RecordsetType::Dynaset);
    // Begins a transaction (nested calls become savepoints). It takes the file's write lock at
    // once, waiting up to a few seconds for another writer (RecordLocked, 3218, after that).
    // Several connections (a till's file and the server's) each need their own; commit them in
    // turn. A file attached through "in 'path'" is covered by the connection's transaction.
    Transaction transaction(TransactionLocks locks = TransactionLocks::AllFiles);

    // Tables of the file (saved queries, createView, are no tables).
    bool tableExists(const QString &table) const;
    QStringList tableNames() const;
    // The columns of a table or saved query in their order; TableNotFound (3078) when none.
    std::vector<ColumnInfo> columns(const QString &table) const;
    // Whether the table or saved query has a column of the name (names compare without case, as
    // Jet's do); false when there is no such table: an older file may lack either.
    bool hasColumn(const QString &table, const QString &column) const;
    // The columns of a table of `file` (the connection's own file, or one named as in "in '...'")
    // in their order; TableNotFound (3078) when it has none.
    std::vector<ColumnInfo> columns(const QString &table, const QString &file) const;

    // Reads `file` (this connection's own file, or another, attached) as data that another station
    // wrote, whose schema this system did not make. It is attached through the file layer of
    // openForeign, by its resolution, and from then on "in '<its path>'" on this connection names it
    // without the path being looked up again. This connection's own file must have been opened so
    // (General, 3000, when it is reached here as this system's own already). From then on no
    // trigger or view of any file runs on this connection (a statement that would read a view
    // fails), the schemas' other expressions may call only the functions known to be harmless, and
    // the layer rounds amounts and Yes/No values itself instead of leaving that to an older file's
    // rounding triggers.
    //
    // `layout` holds the tables as this system lays them out (a fresh layout, see inMemory). Of
    // each of `tables` the file may hold what the layout's table of that name holds, or less (a
    // file of an earlier version lacks later columns and indexes), and nothing more: the table's
    // statement as SQLite keeps it (compared definition by definition, as written), and each index
    // on it by name and statement. Returns the first thing of the file that is more: a trigger on
    // one of `tables` (the layer's own rounding and counting triggers aside), a view in the place
    // of one, an index or a definition that the layout lacks. Such a file is to be refused.
    // Nothing for a file of plain data. A table that the layout does not hold is not compared.
    std::optional<ForeignCode> readAsData(const ForeignFile &file, const QStringList &tables, const Database &layout);

    // The private state; used by the layer's own classes.
    const std::shared_ptr<Connection> &connection() const { return c_; }

private:
    explicit Database(std::shared_ptr<Connection> c);
    std::shared_ptr<Connection> c_;
};

// A transaction that rolls back in its destructor unless committed. Covers every file attached to
// the connection for the statement that names it.
class Transaction {
public:
    explicit Transaction(Database &db, TransactionLocks locks = TransactionLocks::AllFiles);
    ~Transaction();
    Transaction(Transaction &&) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    Transaction &operator=(Transaction &&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return active_; }

private:
    std::shared_ptr<Connection> c_;
    QString savepoint_; // empty for the outermost transaction
    bool active_ = false;
};

} // namespace db
