// Files from another station read as data: their schema's triggers and views never run here.
#include "platform/db/Database.h"

#include "platform/db/Connection_p.h"

#include <sqlite3.h>

namespace db {
namespace {

// The names of the triggers this layer gives a table (see jetTriggerSql). Such a trigger does not
// run on a connection that reads data only either; it is no sign of a file made elsewhere.
bool layerTrigger(const QString &name, const QString &table)
{
    for (const char *kind : {"jet_insert_", "jet_update_", "jet_counter_"})
        if (name.compare(QLatin1String(kind) + table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void keepToData(Connection &c)
{
    if (c.dataOnly)
        return;
    int now = 1;
    // Views and triggers of the main and the attached files; SQLite still runs TEMP ones, which
    // only this connection could make.
    if (sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &now) != SQLITE_OK || now != 0
        || sqlite3_db_config(c.handle(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, &now) != SQLITE_OK || now != 0)
        throw Error(jet::General, QStringLiteral("The database '%1' cannot be kept from running triggers and views.").arg(c.path));
    c.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    c.dataOnly = true;
    // What the layer decided about writes so far counted on rounding triggers.
    c.schemaChanged();
}

} // namespace

std::optional<ForeignCode> Database::readAsData(const QString &file, const QStringList &tables)
{
    Connection &c = live(c_);
    keepToData(c);
    const QString schema = c.schemaFor(file);
    Statement st(c, QStringLiteral("SELECT type, name, tbl_name FROM %1.sqlite_master WHERE type IN ('trigger', 'view') ORDER BY rowid")
                        .arg(quoteIdentifier(schema)));
    while (st.step()) {
        const bool trigger = st.raw(0).toString() == QLatin1String("trigger");
        const QString name = st.raw(1).toString();
        const QString on = st.raw(2).toString();
        for (const QString &table : tables) {
            if (trigger && on.compare(table, Qt::CaseInsensitive) == 0 && !layerTrigger(name, table))
                return ForeignCode{ForeignCode::Kind::Trigger, name, table};
            if (!trigger && name.compare(table, Qt::CaseInsensitive) == 0)
                return ForeignCode{ForeignCode::Kind::View, name, table};
        }
    }
    return std::nullopt;
}

} // namespace db
