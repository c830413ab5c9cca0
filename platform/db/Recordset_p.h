// The state behind a Recordset: a dynaset that keeps the rowids of its rows and reads each row
// again when it is needed, or a snapshot held in memory for queries whose rows are no table rows.
#pragma once

#include "platform/db/Connection_p.h"
#include "platform/db/JetSql_p.h"
#include "platform/db/Recordset.h"
#include "platform/db/Types_p.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace db {

// Told of every change of a recordset's rows and position (the grid model listens).
class RecordsetListener {
public:
    virtual ~RecordsetListener() = default;
    virtual void aboutToReset() {}
    virtual void didReset() {}
    virtual void aboutToAppend(int /*row*/) {}
    virtual void didAppend() {}
    virtual void aboutToRemove(int /*row*/) {}
    virtual void didRemove() {}
    virtual void rowChanged(int /*row*/) {}
    virtual void currentChanged(int /*row*/) {}
};

struct FieldMeta {
    ColumnInfo info;
    std::optional<DeclaredType> type; // nullopt: values as SQLite holds them
    int ref = -1;                     // the table it comes from (dynaset), -1 for an expression
    QString table, column;            // its origin
};

struct TableMeta {
    QString schema;  // "main" or an attached alias
    QString table;
    QString sqlName; // how the query names it
    QString alias;   // the name it bears when the layer reads rows by rowid (quoted)
    // The table as a statement of the layer names it: "schema"."table".
    QString sqlTarget() const { return quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(table); }
};

// Rows as one read gave them, kept compact: each field a cell holding its number as it is or the
// place of its text in one byte store of the block. A value is made only when a field is asked
// for, so that a walk over many rows allocates about what the caller keeps.
struct RowBlock {
    struct Cell {
        enum Kind : std::uint8_t { Null, Integer, Double, Currency, Text, Bool, Blob };
        union {
            std::int64_t integer = 0; // Integer, Bool, Currency (ten-thousandths); Text, Blob: the offset
            double real;
        };
        std::uint32_t size = 0; // Text, Blob: the byte count
        Kind kind = Null;
    };
    std::vector<Recordset::Bookmark> marks; // ascending
    std::vector<char> present;               // 0 for a row found deleted or forgotten since
    std::vector<Cell> cells;                 // one per field and row
    std::string bytes;                       // texts as UTF-8, and byte values

    // Reads a result column into a cell in its field's type, its text or bytes added to the store.
    // (Written in place: a cell handed back by value is read back in halves, which stalls.)
    void read(Cell &c, sqlite3_stmt *s, int column, const std::optional<DeclaredType> &type);
    void append(sqlite3_stmt *s, int column, const std::optional<DeclaredType> &type) { read(cells.emplace_back(), s, column, type); }
    void store(Cell &c, const Value &v);
    Value value(const Cell &c) const;
    // Empty, the memory kept for the next rows.
    void clear()
    {
        marks.clear();
        present.clear();
        cells.clear();
        bytes.clear();
    }
    size_t capacityBytes() const
    {
        return marks.capacity() * sizeof(Recordset::Bookmark) + present.capacity() + cells.capacity() * sizeof(Cell)
            + bytes.capacity();
    }
};

// The fields of one row of a block.
struct RowValues {
    const RowBlock *block = nullptr;
    const RowBlock::Cell *cells = nullptr;
    Value operator[](size_t field) const { return block->value(cells[field]); }
};

// What a recordset learns of its query from the schema: its fields, the tables it reads and the
// statements it reads them with. It is kept with the query's translation for the schema as it
// stands, so that a form opening the same query again (the till looks up every code scanned)
// learns it once.
struct RecordsetShape {
    std::uint64_t generation = 0;
    bool dynaset = false;
    std::vector<FieldMeta> fields;
    // Field names as given, for the lookups of a form that reads and sets fields by name.
    QHash<QString, int> fieldByName;
    std::vector<char> firstOfName; // by field: the first of its name
    // Dynaset: the tables, and the statements that take the rows' keys and read rows by them.
    std::vector<TableMeta> tables;
    bool wholeTable = false; // a table's rows in its own order: their keys come from the table alone
    QString selectList, fromClause, captureSql, partnerSql, loosePartnerSql;
    QString windowSql[2]; // small, large
    QString rangeSql;     // one table: its rows between two rowids
};

struct RecordsetState {
    using Bookmark = Recordset::Bookmark;
    RecordsetState() = default;
    RecordsetState(const RecordsetState &) = delete;
    RecordsetState &operator=(const RecordsetState &) = delete;
    ~RecordsetState();
    static constexpr std::int64_t NoRow = std::numeric_limits<std::int64_t>::min();
    // Rows read in one statement: a few around a row reached by a jump (a find, a bookmark, the
    // grid scrolled), many ahead of a walk.
    static constexpr int SmallWindow = 32;
    static constexpr int LargeWindow = 256;
    static constexpr int LongestWalk = 1024; // a walk's windows of one table double up to this
    static constexpr size_t CachedBlocks = 6;
    static constexpr int CacheMs = 1000; // how long rows read stay without a write of this process

    std::shared_ptr<Connection> c;
    QString source;
    Params params;
    int paramCount = 0;
    RecordsetType type = RecordsetType::Dynaset; // as asked; a query whose rows are no table rows is a snapshot anyway
    bool dynaset = false;
    std::vector<FieldMeta> fields;

    std::shared_ptr<const RecordsetShape> shape;
    // Dynaset: the tables, the rowids of each row (tables.size() per row) and the statements.
    std::vector<TableMeta> tables;
    std::vector<Bookmark> marks; // ascending
    std::vector<std::int64_t> keys;
    Bookmark nextMark = 0;
    std::unique_ptr<Statement> windowStatement[2];
    std::unique_ptr<Statement> rangeStatement;
    std::vector<FileVersion> versions; // of the files its tables are in

    // Snapshot rows, fields.size() cells each. Their memory goes to the next snapshot read once
    // this one is gone (see ~RecordsetState).
    RowBlock rows;
    int rowCount = 0;

    // Position: -1 is BOF, count() is EOF; `deleted` after remove() until the next move.
    int pos = -1;
    bool deleted = false;
    // Rows read lately, a window at a time: SQLite takes and drops its file lock for every read,
    // which costs a network round trip or more on a shared folder. They stay until this process
    // writes to one of the files or they grow older than a moment (as Jet's page timeout).
    using Block = RowBlock;
    std::vector<std::shared_ptr<Block>> cache; // the newest last
    std::shared_ptr<Block> spare;
    std::uint64_t cacheStamp = 0;
    std::int64_t cacheTime = 0; // ms of the monotonic clock
    // The row read last and its values, until the cache changes: a grid reads a row's cells one
    // after the other, and only another row looks at the clock.
    int lastRow = -1;
    RowValues lastValues;
    // The current row as it was read when it became current: a form reading one field after the
    // other gets them all from one reading of the row (its block stays while it is current). A
    // move, an edit of the row or Move 0 reads it again.
    int currentRow = -1;
    std::shared_ptr<Block> currentBlock;
    size_t currentIndex = 0;
    int nextWindow = -1; // the row after the last window: reading it is a walk
    int walkWindow = LargeWindow; // the rows the next window of a walk reads

    Recordset::EditMode mode = Recordset::EditMode::None;
    // The values set since addNew() or edit(), by field index in ascending order.
    std::vector<std::pair<int, Value>> pending;
    Bookmark lastModified = -1;
    bool noMatch = false;

    std::vector<RecordsetListener *> listeners;

    // Field names (see RecordsetShape). A form names the fields in the same order row after row:
    // the one after the field found last is tried first (when it is the first field of its name).
    QHash<QString, int> fieldByName;
    std::vector<char> firstOfName;
    mutable size_t nextField = 0;
    // The fields an edit or an add set, in the order it set them: the next row's sets them in the
    // same order, whatever the columns' own, and finds each by a compare instead of a hash.
    std::vector<std::pair<QString, int>> setOrder;
    size_t setCount = 0; // the fields set since addNew() or edit()
    // The writes made through the recordset, prepared once by table and the fields they set: a
    // form sets the same fields row after row.
    struct WriteStatement {
        int table = 0;
        bool insert = false;
        std::vector<int> fields;
        std::unique_ptr<Statement> statement;
    };
    std::vector<WriteStatement> writeStatements;
    // The pending values of one table (pointers into `pending`), kept for the next update.
    struct TableWrite {
        int table = 0;
        std::vector<int> fields;
        std::vector<const Value *> values;
    };
    std::vector<TableWrite> writes;
    // Groups the pending values by table, in the order of the tables and of the fields.
    void collectWrites();

    // Finds: their SQL by criteria, and the rows by the rowid of their first table.
    std::vector<std::pair<QString, QString>> findSqls;
    std::unordered_multimap<std::int64_t, Bookmark> keyIndex;
    bool keysIndexed = false;
    const QString &findSql(const QString &criteria);
    void indexKeys();

    int fieldIndex(const QString &name) const; // -1 when unknown
    const Value *pendingValue(int field) const;
    void setPending(int field, Value value);
    Statement &writeStatement(int table, bool insert, const std::vector<int> &fields);

    int count() const { return dynaset ? int(marks.size()) : rowCount; }
    Bookmark markAt(int row) const { return dynaset ? marks[size_t(row)] : Bookmark(row); }
    int rowOfMark(Bookmark b) const;
    std::int64_t key(int row, int table) const { return keys[size_t(row) * tables.size() + size_t(table)]; }

    void load();
    // The shape of the query; `query` gets the statement prepared to learn it, for the first read.
    RecordsetShape learnShape(Connection &conn, const sql::Translation &tr, const sql::SelectParts &parts,
                              std::unique_ptr<Statement> &query) const;
    bool learnDynaset(Connection &conn, const sql::Translation &tr, const sql::SelectParts &parts, RecordsetShape &shape,
                      std::unique_ptr<Statement> &capture) const; // false: no dynaset
    // Takes the keys of the dynaset's rows; false when the query's columns are no longer those
    // learned (another program changed a table).
    bool captureKeys(Connection &conn, const RecordsetShape &shape, std::unique_ptr<Statement> &capture);
    // The keys of a whole table, in its order.
    void captureTable(Connection &conn);
    // A whole table whose rowids run without a gap (a work table filled at once, a table no row
    // was deleted from) is taken as that range, without a walk over its rows; false otherwise.
    bool captureRowidSpan(Connection &conn);
    // Takes a snapshot's rows; false as captureKeys.
    bool readSnapshot(Connection &conn, const QString &sql, std::unique_ptr<Statement> &st);
    // Throws when a window's query no longer has the columns learned.
    void expectColumns(Connection &conn, Statement &st, size_t expected);
    // Reads the rows around `row` into the cache.
    void readWindow(int row);
    // Reads rows [first, last) of one table by the range of their rowids; false when they lie
    // too far apart for it.
    bool readRange(int first, int last);
    // Finds again the rows a join pairs with the first table's row (after an add or an edit).
    void resolvePartners(int row);
    std::uint64_t versionStamp() const;
    // The values of a row, fields.size() of them; throws RecordDeleted.
    RowValues valuesAt(int row);
    RowValues currentValues();
    // Drops the cached values of a row, so that it is read again.
    void forget(int row);
    void dropCache();
    // Drops the rows read when this process wrote to a file of the recordset or a moment passed;
    // true when it did.
    bool freshen();
    void addBlock(std::shared_ptr<Block> block);
    // An empty block to read into: the storage of one the cache let go of when it is free, so that
    // a long walk writes into memory it wrote before instead of fresh pages.
    std::shared_ptr<Block> newBlock();
    // The values of a mark and the block they are in.
    RowValues cachedValues(Bookmark mark, std::shared_ptr<Block> *block = nullptr, size_t *index = nullptr) const;
    void moveTo(int row);

    template <typename F> void notify(F f)
    {
        if (listeners.empty())
            return; // a recordset without a view: no copy of the list for each row added
        for (RecordsetListener *l : std::vector<RecordsetListener *>(listeners))
            f(*l);
    }
};

std::shared_ptr<RecordsetState> openRecordsetState(const std::shared_ptr<Connection> &c, const QString &source,
                                                   const Params &params, RecordsetType type);

} // namespace db
