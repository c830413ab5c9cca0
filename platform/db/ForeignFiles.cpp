// Files from another station read as data: their schema's triggers and views never run here, and
// a file whose tables hold more than this system lays out is refused before anything of it is written.
#include "platform/db/Database.h"

#include "platform/db/Connection_p.h"
#include "platform/db/Types_p.h"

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

// A CREATE TABLE statement as SQLite keeps it, cut at its own parentheses: the text up to and with
// the opening one, each definition between them (a column or a table constraint) without the
// blanks around it, and the text from the closing one on. Quoted names and texts and comments are
// passed over as SQLite's tokenizer passes over them, so a comma or a parenthesis in them cuts
// nothing. Nothing when the statement does not close.
struct TableText {
    QString head;
    QStringList definitions;
    QString tail;
};

std::optional<TableText> cutTableSql(const QString &sql)
{
    TableText t;
    int depth = 0;
    qsizetype from = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (ch == u'\'' || ch == u'"' || ch == u'`' || ch == u'[') {
            const QChar close = ch == u'[' ? QChar(u']') : ch;
            qsizetype end = i + 1;
            for (;;) {
                end = sql.indexOf(close, end);
                if (end < 0)
                    return std::nullopt;
                // A quote written twice stands for itself inside the quotes; brackets have no such form.
                if (close == u']' || end + 1 >= n || sql.at(end + 1) != close)
                    break;
                end += 2;
            }
            i = end;
        } else if (ch == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (ch == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (ch == u'(') {
            if (depth++ == 0) {
                t.head = sql.left(i + 1);
                from = i + 1;
            }
        } else if (ch == u')') {
            if (--depth == 0) {
                t.definitions << sql.mid(from, i - from).trimmed();
                t.tail = sql.mid(i);
                return t;
            }
            if (depth < 0)
                return std::nullopt;
        } else if (ch == u',' && depth == 1) {
            t.definitions << sql.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    return std::nullopt;
}

// The first name of a definition: a quoted one without its quotes, or the word up to a blank or
// a parenthesis.
QString leadingName(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QChar open = text.at(0);
    if (open == u'"' || open == u'`' || open == u'[') {
        const QChar close = open == u'[' ? QChar(u']') : open;
        QString name;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text.at(i) == close) {
                if (close == u']' || i + 1 >= text.size() || text.at(i + 1) != close)
                    return name;
                ++i;
            }
            name += text.at(i);
        }
        return name;
    }
    qsizetype end = 0;
    while (end < text.size() && !text.at(end).isSpace() && text.at(end) != u'(')
        ++end;
    return text.left(end);
}

// How a definition is named to the operator: its column, the name its constraint was given, or
// (a constraint without a name) its first words.
QString definitionName(const QString &definition)
{
    const QString first = leadingName(definition);
    if (first.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0)
        return leadingName(definition.mid(first.size()).trimmed());
    for (const char *keyword : {"CHECK", "PRIMARY", "UNIQUE", "FOREIGN"})
        if (first.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return definition.size() > 40 ? definition.left(40) + QStringLiteral("…") : definition;
    return first;
}

// The statement of an object of a schema; empty when there is none.
QString objectSql(Connection &c, const QString &schema, const char *type, const QString &name)
{
    Statement st(c, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = ?1 AND name = ?2 COLLATE NOCASE").arg(quoteIdentifier(schema)));
    st.bind(1, Value(QString::fromLatin1(type)));
    st.bind(2, Value(name));
    return st.step() ? st.raw(0).toString() : QString();
}

// What of the file's table `ours` (the layout's statement for it) lacks: a definition the layout
// does not write, or a head or options of its own.
std::optional<ForeignCode> tableAdds(Connection &layout, const QString &table, const QString &ours, const QString &theirs)
{
    const ForeignCode whole{ForeignCode::Kind::Definition, table, table};
    const std::optional<TableText> mine = cutTableSql(ours);
    const std::optional<TableText> file = cutTableSql(theirs);
    if (!mine || !file || file->head != mine->head || file->tail != mine->tail)
        return whole;
    QStringList accepted = mine->definitions;
    for (const ColumnInfo &column : tableColumns(layout, QStringLiteral("main"), table)) {
        if (column.type != ColumnType::Text)
            continue;
        const QString name = quoteIdentifier(column.name);
        const QString now = widthCheckSql(name, column.width);
        for (const QString &definition : mine->definitions)
            if (definition.startsWith(name + QLatin1Char(' ')) && definition.contains(now))
                accepted << QString(definition).replace(now, earlierWidthCheckSql(name, column.width));
    }
    for (const QString &definition : file->definitions)
        if (!accepted.contains(definition))
            return ForeignCode{ForeignCode::Kind::Definition, definitionName(definition), table};
    return std::nullopt;
}

// The first index on the file's table that the layout does not give it by that name and statement.
// An index SQLite makes for a key or a UNIQUE of the table (it has no statement) came with the
// table's definitions, which tableAdds compares.
std::optional<ForeignCode> indexAdds(Connection &c, const QString &schema, Connection &layout, const QString &table)
{
    Statement st(c, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE "
                                   "AND sql IS NOT NULL ORDER BY rowid")
                        .arg(quoteIdentifier(schema)));
    st.bind(1, Value(table));
    while (st.step()) {
        const QString name = st.raw(0).toString();
        if (objectSql(layout, QStringLiteral("main"), "index", name) != st.raw(1).toString())
            return ForeignCode{ForeignCode::Kind::Index, name, table};
    }
    return std::nullopt;
}

} // namespace

std::optional<ForeignCode> Database::readAsData(const ForeignFile &file, const QStringList &tables, const Database &layout)
{
    Connection &c = live(c_);
    Connection &reference = live(layout.c_);
    const QString schema = c.schemaForForeign(file);
    keepToData(c);
    {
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
    }
    for (const QString &table : tables) {
        const QString ours = objectSql(reference, QStringLiteral("main"), "table", table);
        const QString theirs = objectSql(c, schema, "table", table);
        if (ours.isEmpty() || theirs.isEmpty())
            continue; // no layout to hold it to, or a table the file lacks (its statements fail)
        if (std::optional<ForeignCode> added = tableAdds(reference, table, ours, theirs))
            return added;
        if (std::optional<ForeignCode> added = indexAdds(c, schema, reference, table))
            return added;
    }
    return std::nullopt;
}

} // namespace db
