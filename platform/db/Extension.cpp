// The layer's SQL functions and storage rules as a loadable SQLite extension, for the standard
// sqlite3 shell (sqlite3 -cmd '.load build/platform/db/libshopsql' data/Mis): the width checks of
// a shop's tables call displaywidth(), and the tables leave rounding to their writers, so the
// shell's connection gets the functions and, for the tables of the file it opened, temporary
// triggers that store currency rounded to ten-thousandths and Yes/No as 0 or 1 as the layer does.
#include "platform/db/Connection_p.h"
#include "platform/db/Functions_p.h"
#include "platform/db/Types_p.h"

#include <sqlite3.h>

namespace {

// The rows of a query without parameters, each as texts; false with the error in `error`.
bool rowsOf(sqlite3 *db, const QString &sql, std::vector<QStringList> &rows, QString &error)
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)));
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

// Temporary rounding triggers for every table of the main file that has no rounding triggers of
// its own (a file made before has them).
bool addRoundingTriggers(sqlite3 *db, QString &error)
{
    std::vector<QStringList> tables;
    if (!rowsOf(db, QStringLiteral("SELECT name FROM main.sqlite_master t WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                   "AND NOT EXISTS (SELECT 1 FROM main.sqlite_master g WHERE g.type = 'trigger' AND g.tbl_name = t.name "
                                   "AND (g.name = 'jet_insert_' || t.name OR g.name = 'jet_update_' || t.name))"),
                tables, error))
        return false;
    for (const QStringList &table : tables) {
        const QString name = table.front();
        std::vector<QStringList> info;
        if (!rowsOf(db, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(%1, 'main') ORDER BY cid").arg(db::quoteText(name)),
                    info, error))
            return false;
        std::vector<db::RawColumn> columns;
        int keyColumns = 0;
        for (const QStringList &row : info) {
            const bool pk = row[3].toInt() > 0;
            keyColumns += pk ? 1 : 0;
            columns.push_back(db::rawColumn(row[0], row[1], row[2].toInt() != 0, pk));
        }
        db::settleRowidAlias(columns, keyColumns);
        const QString on = QStringLiteral("\"main\".") + db::quoteIdentifier(name);
        for (const QString &sql : db::jetTriggerSql(QStringLiteral("CREATE TEMP TRIGGER "), on, name, columns, true, false)) {
            char *message = nullptr;
            if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
                error = QString::fromUtf8(message);
                sqlite3_free(message);
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The shell runs against the system's SQLite library, which this module links as well, so the
// functions are registered through its ordinary API rather than the extension routine table.
extern "C" __attribute__((visibility("default"))) int sqlite3_shopsql_init(sqlite3 *db, char **errorMessage, const void *)
{
    db::registerFunctions(db);
    QString error;
    if (!addRoundingTriggers(db, error)) {
        if (errorMessage)
            *errorMessage = sqlite3_mprintf("shopsql: the rounding triggers could not be made: %s", error.toUtf8().constData());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}
