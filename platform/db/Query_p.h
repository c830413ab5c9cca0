// What the layer learns about a SELECT from SQLite and from the tables it reads: where each table
// lives, and the type of each result column, declared or inferred from the columns it uses.
#pragma once

#include "platform/db/Connection_p.h"
#include "platform/db/JetSql_p.h"
#include "platform/db/Types_p.h"

#include <optional>

namespace db {

struct ResolvedTable {
    QString schema; // "main", "temp" or an attached alias; empty when no such table or view
    QString table;  // its name as the schema writes it
    bool isView = false;
};
ResolvedTable resolveTable(Connection &c, const QString &schema, const QString &table);

struct ResultColumn {
    QString name;
    std::optional<DeclaredType> type; // nullopt: values keep SQLite's own types
    QString originDatabase, originTable, originColumn; // empty for an expression
};

// Describes the result columns of a prepared SELECT (the first `count` of them). An expression
// gets a type from the columns it reads: all currency gives currency (so sum(实收) stays money),
// any double gives double, text gives memo, count(...) a long.
std::vector<ResultColumn> describeResult(Connection &c, const Statement &st, int count, const sql::Tokens &tokens,
                                         const sql::SelectParts &parts);

// Hands "in 'path'" and "in Mis" of a statement to the connection's attach cache.
sql::SchemaResolver schemaResolver(Connection &c);

// Reads a result column into the value its type gives.
Value readTyped(sqlite3_stmt *s, int column, const std::optional<DeclaredType> &type);
inline Value readTyped(const Statement &st, int column, const std::optional<DeclaredType> &type)
{
    return readTyped(st.get(), column, type);
}

} // namespace db
