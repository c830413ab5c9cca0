// The state behind a Recordset: a dynaset that keeps the rowids of its rows and reads each row
// again when it is needed, or a snapshot held in memory for queries whose rows are no table rows.
#pragma once

#include "platform/db/Connection_p.h"
#include "platform/db/Recordset.h"
#include "platform/db/Types_p.h"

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
    QString schema; // "main" or an attached alias
    QString table;
    QString sqlName; // how the query names it
};

struct RecordsetState {
    using Bookmark = Recordset::Bookmark;
    static constexpr std::int64_t NoRow = std::numeric_limits<std::int64_t>::min();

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
    QString selectList, fromClause, captureSql, readSql;
    std::unique_ptr<Statement> readStatement;

    // Snapshot rows.
    std::vector<std::vector<Value>> rows;

    // Position: -1 is BOF, count() is EOF; `deleted` after remove() until the next move.
    int pos = -1;
    bool deleted = false;
    std::optional<std::vector<Value>> current;
    std::unordered_map<Bookmark, std::vector<Value>> cache; // rows the grid asked for

    Recordset::EditMode mode = Recordset::EditMode::None;
    std::map<int, Value> pending;
    Bookmark lastModified = -1;
    bool noMatch = false;

    std::vector<RecordsetListener *> listeners;

    int count() const { return dynaset ? int(marks.size()) : int(rows.size()); }
    Bookmark markAt(int row) const { return dynaset ? marks[size_t(row)] : Bookmark(row); }
    int rowOfMark(Bookmark b) const;
    std::int64_t key(int row, int table) const { return keys[size_t(row) * tables.size() + size_t(table)]; }

    void load();
    // Values of a row; nullopt when a dynaset row is gone from its table.
    std::optional<std::vector<Value>> readRow(int row);
    const std::vector<Value> &valuesAt(int row); // throws RecordDeleted
    const std::vector<Value> &currentValues();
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
