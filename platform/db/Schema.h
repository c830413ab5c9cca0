// Table definitions in the declared types the layer understands, and their creation.
#pragma once

#include "platform/db/Database.h"

#include <optional>

namespace db {

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0; // Text: width in display columns (GBK bytes), 1..255
    bool required = false;
    std::optional<Value> defaultValue;
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
    bool primary = false; // the table's primary key (at most one)
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns; // in this order: positional INSERT ... SELECT * relies on it
    std::vector<IndexDef> indexes;
    // A temporary table of the connection: no other connection sees it, it is never written to
    // the file, and it vanishes when the connection closes. Unqualified names find it first.
    bool temporary = false;
};

// Creates the table and its indexes. Text columns compare case-insensitively, as Jet does; a text
// wider than its column is refused with FieldTooSmall (3163) on every write, also by SQL.
void createTable(Database &db, const TableDef &table);
// Creates a view (a saved query of Jet) from a SELECT in Jet syntax.
void createView(Database &db, const QString &name, const QString &select);

} // namespace db
