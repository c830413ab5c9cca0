// Declared column types: how the layer writes them, reads them back and converts values by them.
#pragma once

#include "platform/db/Schema.h"

#include <optional>

namespace db {

struct Connection;

struct DeclaredType {
    ColumnType type = ColumnType::Text;
    int width = 0;
    int scale = -1; // see ColumnInfo::scale
};

// The layer's reading of a declared type ("TEXT(20)", "CURRENCY", "YESNO", ... and the Jet DDL
// names); nullopt for a type it does not know (an expression, a foreign schema).
std::optional<DeclaredType> parseDeclaredType(const QString &declared, bool integerPrimaryKey = false);
// The type of a Jet DDL data type name with its optional size ("text", 20), nullopt when unknown.
std::optional<DeclaredType> jetDdlType(const QString &name, int size);

// The SQL of one column: declared type, NOCASE for text, the width CHECK, NOT NULL, DEFAULT (a
// Yes/No column defaults to 0 unless impliedDefault is false). A counter that is the table's key
// becomes SQLite's INTEGER PRIMARY KEY AUTOINCREMENT.
QString columnSql(const ColumnDef &def, bool counterIsKey = false, bool impliedDefault = true);
QString literalSql(const Value &v);

// Converts a value as SQLite stores it into the value the column's type gives the forms.
Value typedValue(const Value &raw, ColumnType type);
// Converts a value that a form writes into the column's type (Currency rounded, Yes/No as Bool).
Value valueForColumn(const Value &v, ColumnType type);

// The columns of a table in a schema ("main" or an attached alias) as the layer knows them.
std::vector<ColumnInfo> tableColumns(Connection &c, const QString &schema, const QString &table);
// (Re)creates the triggers that store currency rounded to four decimals, Yes/No as 0/1 and number
// counters that are not the key; drops them when the table has no such column.
void refreshJetTriggers(Connection &c, const QString &schema, const QString &table);
void dropJetTriggers(Connection &c, const QString &schema, const QString &table);

} // namespace db
