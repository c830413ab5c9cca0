/*
 * Creates tables and saved queries in a database through its connection. createTable writes a
 * CREATE TABLE statement from the column and index definitions, adds the table's other indexes and
 * refreshes its triggers, all inside one savepoint. createView accepts only a parameterless SELECT
 * in Jet syntax and stores its translation as a view. Both tell the connection that the schema
 * changed.
 */
#include "platform/db/Schema.h"

#include "platform/db/Connection_p.h"
#include "platform/db/JetSql_p.h"
#include "platform/db/Types_p.h"

namespace db {

namespace {

QString columnList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteIdentifier(c);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

void createTable(Database &db, const TableDef &table)
{
    Connection &c = live(db.connection());
    // When several indexes are marked primary, the last one is used.
    const IndexDef *primary = nullptr;
    for (const IndexDef &i : table.indexes)
        if (i.primary)
            primary = &i;
    QStringList defs;
    bool keyInColumn = false;
    for (const ColumnDef &col : table.columns) {
        // A counter is the rowid when it is the key or when the table has no other key.
        const bool counterKey = col.type == ColumnType::Counter && !keyInColumn
                             && (!primary || (primary->columns.size() == 1 && primary->columns[0].compare(col.name, Qt::CaseInsensitive) == 0));
        keyInColumn = keyInColumn || counterKey;
        defs << columnSql(col, counterKey);
    }
    // A primary index that no counter column expressed becomes a table constraint.
    if (primary && !keyInColumn)
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(primary->columns));
    const QString schema = table.temporary ? QStringLiteral("temp") : QStringLiteral("main");
    Savepoint sp(c);
    c.exec(QStringLiteral("CREATE %1TABLE %2 (%3)")
               .arg(table.temporary ? QStringLiteral("TEMP ") : QString(), quoteIdentifier(table.name), defs.join(QStringLiteral(", "))));
    for (const IndexDef &i : table.indexes) {
        if (i.primary)
            continue;
        // Each index is named table_index and qualified by the table's schema, so a temporary
        // table's indexes go into temp.
        c.exec(QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                   .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(schema),
                        quoteIdentifier(table.name + QLatin1Char('_') + i.name), quoteIdentifier(table.name),
                        columnList(i.columns)));
    }
    refreshJetTriggers(c, schema, table.name);
    // release() is reached only when the table, every index and the triggers were all created.
    sp.release();
    c.schemaChanged();
}

void createView(Database &db, const QString &name, const QString &select)
{
    Connection &c = live(db.connection());
    const sql::Translation tr = sql::translate(select, nullptr);
    if (tr.kind != sql::Kind::Select)
        throw Error(jet::SyntaxError, QStringLiteral("A saved query is a SELECT: %1").arg(select));
    // A view has no way to bind parameters, so a query that needs any is refused.
    if (tr.paramCount > 0)
        throw Error(jet::SyntaxError, QStringLiteral("A saved query takes no parameters: %1").arg(select));
    c.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteIdentifier(name), tr.sql()));
    c.schemaChanged();
}

} // namespace db
