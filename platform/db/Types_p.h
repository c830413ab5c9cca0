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
// The CHECK that keeps a text column to its width (in display columns), as columnSql writes it;
// and as the layer wrote it in files made before SQLite's own length decided the usual case.
QString widthCheckSql(const QString &quotedName, int width);
QString earlierWidthCheckSql(const QString &quotedName, int width);
QString literalSql(const Value &v);

// Converts a value as SQLite stores it into the value the column's type gives the forms.
Value typedValue(const Value &raw, ColumnType type);
// Converts a value that a form writes into the column's type (Currency rounded, Yes/No as Bool).
Value valueForColumn(const Value &v, ColumnType type);

// The columns of a table in a schema ("main" or an attached alias) as the layer knows them.
std::vector<ColumnInfo> tableColumns(Connection &c, const QString &schema, const QString &table);
// A column as the table declares it.
struct RawColumn {
    ColumnInfo info;
    bool rowidAlias = false; // the INTEGER key that SQLite keeps as the rowid
};
// One row of pragma_table_info read as the layer knows it; settleRowidAlias then decides, from the
// number of key columns, whether an INTEGER key is the rowid.
RawColumn rawColumn(const QString &name, const QString &declared, bool notNull, bool primaryKey);
void settleRowidAlias(std::vector<RawColumn> &columns, int keyColumns);

// The layer stores currency rounded to ten-thousandths and Yes/No as 0 or 1 on its own write path
// (see WriteRules_p.h): a table carries no trigger for it, so that writing a row costs SQLite no
// more than the row. Counters that are not the key are numbered by a trigger "jet_counter_<table>".
// Files made before keep their triggers "jet_insert_<table>" and "jet_update_<table>", which round
// as well (rounding: true), for their tables as long as they live.
//
// The statements that create those triggers, rounding ones or counting ones or both; `create`
// starts them ("CREATE TRIGGER "main"."), `on` names the table they watch.
QStringList jetTriggerSql(const QString &create, const QString &on, const QString &table, const std::vector<RawColumn> &columns,
                          bool rounding, bool counters);
// Whether a table has the rounding triggers of a file made before.
bool roundsByTriggers(Connection &c, const QString &schema, const QString &table);
// (Re)creates a table's triggers for its columns as they are now.
void refreshJetTriggers(Connection &c, const QString &schema, const QString &table, bool rounding);
void dropJetTriggers(Connection &c, const QString &schema, const QString &table);

} // namespace db
