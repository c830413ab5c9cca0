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

struct RecordsetState {
    using Bookmark = Recordset::Bookmark;
    static constexpr std::int64_t NoRow = std::numeric_limits<std::int64_t>::min();
    // Rows read in one statement: a few around a row reached by a jump (a find, a bookmark, the
    // grid scrolled), many ahead of a walk.
    static constexpr int SmallWindow = 32;
    static constexpr int LargeWindow = 256;
    static constexpr size_t CachedBlocks = 6;
    static constexpr int CacheMs = 1000; // how long rows read stay without a write of this process

    std::shared_ptr<Connection> c;
    QString source;
    Params params;
    int paramCount = 0;
    bool dynaset = false;
    std::vector<FieldMeta> fields;

    // Dynaset: the tables, the rowids of each row (tables.size() per row) and the statements.
    std::vector<TableMeta> tables;
    std::vector<Bookmark> marks; // ascending
    std::vector<std::int64_t> keys;
    Bookmark nextMark = 0;
    QString selectList, fromClause, captureSql, partnerSql, loosePartnerSql;
    QString windowSql[2];                       // small, large
    std::unique_ptr<Statement> windowStatement[2];
    QString rangeSql;                           // one table: its rows between two rowids
    std::unique_ptr<Statement> rangeStatement;
    std::vector<FileVersion> versions; // of the files its tables are in

    // Snapshot rows.
    std::vector<std::vector<Value>> rows;

    // Position: -1 is BOF, count() is EOF; `deleted` after remove() until the next move.
    int pos = -1;
    bool deleted = false;
    // Rows read lately, a window at a time: SQLite takes and drops its file lock for every read,
    // which costs a network round trip or more on a shared folder. They stay until this process
    // writes to one of the files or they grow older than a moment (as Jet's page timeout).
    struct Block {
        std::vector<Bookmark> marks;  // ascending
        std::vector<char> present;    // 0 for a row found deleted or forgotten since
        std::vector<Value> values;    // fields.size() per row
    };
    std::vector<std::shared_ptr<Block>> cache; // the newest last
    std::uint64_t cacheStamp = 0;
    std::int64_t cacheTime = 0; // ms of the monotonic clock
    // The row read last and its values, until the cache changes: a grid reads a row's cells one
    // after the other, and only another row looks at the clock.
    int lastRow = -1;
    const Value *lastValues = nullptr;
    // The current row as it was read when it became current: a form reading one field after the
    // other gets them all from one reading of the row (its block stays while it is current). A
    // move, an edit of the row or Move 0 reads it again.
    int currentRow = -1;
    std::shared_ptr<Block> currentBlock;
    size_t currentIndex = 0;
    int nextWindow = -1; // the row after the last window: reading it is a walk

    Recordset::EditMode mode = Recordset::EditMode::None;
    // The values set since addNew() or edit(), by field index in ascending order.
    std::vector<std::pair<int, Value>> pending;
    Bookmark lastModified = -1;
    bool noMatch = false;

    std::vector<RecordsetListener *> listeners;

    // Field names as given, for the lookups of a form that reads and sets fields by name.
    QHash<QString, int> fieldByName;
    // The SQL of the writes made through the recordset, by table and the fields they set: a form
    // sets the same fields row after row.
    struct WriteSql {
        int table = 0;
        bool insert = false;
        std::vector<int> fields;
        QString sql;
    };
    std::vector<WriteSql> writeSqls;

    // Finds: their SQL by criteria, and the rows by the rowid of their first table.
    std::vector<std::pair<QString, QString>> findSqls;
    std::unordered_multimap<std::int64_t, Bookmark> keyIndex;
    bool keysIndexed = false;
    const QString &findSql(const QString &criteria);
    void indexKeys();

    int fieldIndex(const QString &name) const; // -1 when unknown
    const Value *pendingValue(int field) const;
    void setPending(int field, Value value);
    const QString &writeSql(int table, bool insert, const std::vector<int> &fields);

    int count() const { return dynaset ? int(marks.size()) : int(rows.size()); }
    Bookmark markAt(int row) const { return dynaset ? marks[size_t(row)] : Bookmark(row); }
    int rowOfMark(Bookmark b) const;
    std::int64_t key(int row, int table) const { return keys[size_t(row) * tables.size() + size_t(table)]; }

    void load();
    bool loadDynaset(const sql::Translation &tr, const sql::SelectParts &parts); // false: not one
    void loadSnapshot(const sql::Translation &tr, const sql::SelectParts &parts);
    // Reads the rows around `row` into the cache.
    void readWindow(int row);
    // Reads rows [first, last) of one table by the range of their rowids; false when they lie
    // too far apart for it.
    bool readRange(int first, int last);
    // Finds again the rows a join pairs with the first table's row (after an add or an edit).
    void resolvePartners(int row);
    std::uint64_t versionStamp() const;
    // The values of a row, fields.size() of them; throws RecordDeleted.
    const Value *valuesAt(int row);
    const Value *currentValues();
    // Drops the cached values of a row, so that it is read again.
    void forget(int row);
    void dropCache();
    // Drops the rows read when this process wrote to a file of the recordset or a moment passed;
    // true when it did.
    bool freshen();
    void addBlock(Block block);
    // The values of a mark and the block they are in.
    const Value *cachedValues(Bookmark mark, std::shared_ptr<Block> *block = nullptr, size_t *index = nullptr) const;
    void moveTo(int row);

    template <typename F> void notify(F f)
    {
        for (RecordsetListener *l : std::vector<RecordsetListener *>(listeners))
            f(*l);
    }
};

std::shared_ptr<RecordsetState> openRecordsetState(const std::shared_ptr<Connection> &c, const QString &source,
                                                   const Params &params);

} // namespace db
