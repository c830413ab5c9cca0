/*
 * Implements a DAO-style recordset over SQLite in two forms chosen by load(). A snapshot reads
 * every row's values into one RowBlock at open. A dynaset captures only each row's rowids (one per
 * joined table, in keys) and a bookmark (in marks), then reads values on demand, by windows or
 * rowid ranges, into a small cache of blocks. freshen() drops that cache when a table file's
 * version moves or CacheMs passes, and currentBlock keeps the row being read alive across
 * evictions. Moves all go through moveTo. Edits gather pending values per field, collectWrites
 * groups them by table, and update writes them through cached INSERT or UPDATE statements.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Query_p.h"
#include "platform/db/Recordset_p.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace db {

namespace {

// Each helper throws one jet error with its message; [[noreturn]] lets a caller end a branch with
// it.
[[noreturn]] void noCurrentRecord()
{
    throw Error(jet::NoCurrentRecord, QStringLiteral("No current record."));
}

[[noreturn]] void recordDeleted()
{
    throw Error(jet::RecordDeleted, QStringLiteral("Record is deleted."));
}

[[noreturn]] void updateWithoutEdit()
{
    throw Error(jet::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

// Tells a bare table name from a statement. "Orders" and "[Order Details]" are names. "Order
// Details" without brackets is not (it has a blank), and neither is the lone word select.
bool isTableName(const QString &source)
{
    // A statement has blanks between its words: it is told at once, without reading its tokens. A
    // bare name has none; a name in brackets may.
    const QString name = source.trimmed();
    if (!name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char('`')))
        for (QChar ch : name)
            if (ch.isSpace())
                return false;
    const sql::Tokens t = sql::tokenize(name);
    return t.size() == 1 && t[0].isName() && !t[0].isWord("select");
}

// Column names of a recordset: a name that occurs twice (a join over "*") is given as table.column.
void nameFields(std::vector<FieldMeta> &fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        bool twice = false;
        for (size_t k = 0; k < fields.size(); ++k)
            twice = twice || (k != i && fields[k].info.name.compare(fields[i].info.name, Qt::CaseInsensitive) == 0);
        // A column with no origin table, such as an expression, keeps its name even when the name
        // is repeated.
        if (twice && !fields[i].table.isEmpty())
            fields[i].info.name = fields[i].table + QLatin1Char('.') + fields[i].info.name;
    }
}

// Turns a described result column into field metadata. The type carries over, width is kept only
// for Text, and required comes from the NOT NULL flag of the origin column.
FieldMeta fieldFrom(Connection &c, const ResultColumn &col)
{
    FieldMeta f;
    f.info.name = col.name;
    f.type = col.type;
    f.table = col.originTable;
    f.column = col.originColumn;
    if (col.type) {
        f.info.type = col.type->type;
        f.info.width = col.type->type == ColumnType::Text ? col.type->width : 0;
        f.info.scale = col.type->scale;
    }
    if (!col.originTable.isEmpty()) {
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        const char *declared = nullptr, *collation = nullptr;
        // Asks SQLite for the origin column's metadata; when the call fails, required keeps its
        // default.
        if (sqlite3_table_column_metadata(c.db, col.originDatabase.toUtf8().constData(), col.originTable.toUtf8().constData(),
                                          col.originColumn.toUtf8().constData(), &declared, &collation, &notNull,
                                          &primaryKey, &autoIncrement)
            == SQLITE_OK)
            f.info.required = notNull != 0;
    }
    return f;
}

// Lists each table's rowid, in table order, for appending after a select list. With named, they
// become __r0, __r1 and so on, so that findSql's outer query can tell them apart.
QString rowidColumns(const std::vector<TableMeta> &tables, bool named)
{
    QString s;
    for (size_t t = 0; t < tables.size(); ++t) {
        s += QStringLiteral(", %1.rowid").arg(tables[t].sqlName);
        if (named)
            s += QStringLiteral(" AS __r%1").arg(t);
    }
    return s;
}

// The query that reads a window of rows by their rowids: a VALUES list numbers the rows and holds
// the rowids of each table, and every table is joined by its rowid alone. The rows come back
// whatever they hold now (a row edited out of the recordset's WHERE stays in it, as in a dynaset),
// and a join reads the partner it had, not a cross product.
QString windowQuery(const sql::Tokens &tokens, const sql::SelectParts &parts, const std::vector<TableMeta> &tables, int paramCount,
                    int slotCount)
{
    // With k tables there are k key columns per slot. The result holds the select list, then the k
    // rowids, then __slot: m + k + 1 columns, which readWindow checks.
    const int k = int(tables.size());
    QStringList everyTable;
    for (const TableMeta &t : tables)
        everyTable << t.alias + QStringLiteral(".*");
    // A bare "*" means every table of the FROM clause, not the list of rowids as well.
    QString list;
    int depth = 0;
    for (size_t i = parts.listBegin; i < parts.listEnd; ++i) {
        // A star counts as alone only at depth 0 between commas or list ends, so count(*) and a.*
        // stay as written.
        const bool alone = tokens[i].isOp("*") && depth == 0 && (i == parts.listBegin || tokens[i - 1].isOp(","))
                        && (i + 1 == parts.listEnd || tokens[i + 1].isOp(","));
        if (tokens[i].isOp("("))
            ++depth;
        else if (tokens[i].isOp(")"))
            --depth;
        // Each token keeps the blanks before it, so the list reads as the statement wrote it.
        list += tokens[i].space + (alone ? everyTable.join(QStringLiteral(", ")) : tokens[i].text);
    }
    QStringList keyColumns{QStringLiteral("__slot")};
    for (int t = 0; t < k; ++t)
        keyColumns << QStringLiteral("__k%1").arg(t);
    QStringList rows;
    // Slot s and table t bind parameter paramCount + 1 + s*k + t. With two statement parameters
    // and two tables, slot 0 reads ?3 and ?4 and slot 1 reads ?5 and ?6.
    for (int slot = 0; slot < slotCount; ++slot) {
        QStringList row{QString::number(slot)};
        for (int t = 0; t < k; ++t)
            row << QStringLiteral("?%1").arg(paramCount + 1 + slot * k + t);
        rows << QLatin1Char('(') + row.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // A row whose first table's row is gone is deleted; under a right join the first table may
    // have had no row at all, and the row stands on its partners.
    QString from = QStringLiteral("__keys");
    QStringList ids, partnerKeys;
    for (int t = 0; t < k; ++t) {
        const TableMeta &m = tables[size_t(t)];
        // A single table is joined inner, so a slot whose row is gone yields nothing. A join LEFT
        // JOINs every table and lets the WHERE below decide.
        from += (t == 0 && k == 1 ? QStringLiteral(" JOIN ") : QStringLiteral(" LEFT JOIN ")) + m.sqlTarget() + QStringLiteral(" AS ")
              + m.alias + QStringLiteral(" ON ") + m.alias + QStringLiteral(".rowid = __keys.__k") + QString::number(t);
        ids << m.alias + QStringLiteral(".rowid");
        if (t > 0)
            partnerKeys << QStringLiteral("__keys.__k%1 IS NOT NULL").arg(t);
    }
    // A slot whose first-table rowid finds no row drops out. A slot with __k0 NULL survives when
    // any partner key is bound.
    if (k > 1)
        from += QStringLiteral(" WHERE %1.rowid IS NOT NULL OR (__keys.__k0 IS NULL AND (%2))")
                    .arg(tables[0].alias, partnerKeys.join(QStringLiteral(" OR ")));
    return QStringLiteral("WITH __keys(%1) AS (VALUES %2) SELECT%3, %4, __keys.__slot FROM %5")
        .arg(keyColumns.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")), list, ids.join(QStringLiteral(", ")), from);
}

} // namespace

// ---- rows as read

namespace {
} // namespace

// Fills cell c from one result column. Text and blobs go into this block's shared bytes buffer,
// and the cell holds their offset in integer and their length in size.
void RowBlock::read(Cell &c, sqlite3_stmt *s, int column, const std::optional<DeclaredType> &type)
{
    // The column's value itself: its parts come without the checks of a column call each (the
    // connection belongs to this thread, so SQLite's lock is not needed around them).
    sqlite3_value *v = sqlite3_column_value(s, column);
    // The cell is cleared first, so a NULL leaves it of kind Null.
    c = Cell();
    const int stored = sqlite3_value_type(v);
    if (stored == SQLITE_NULL)
        return;
    // The usual pairs of stored kind and column type straight from SQLite; the rest as readTyped
    // converts them.
    const ColumnType t = type ? type->type : ColumnType::Binary;
    if (stored == SQLITE_TEXT && (!type || t == ColumnType::Text || t == ColumnType::Memo || t == ColumnType::DateTime)) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        c.kind = Cell::Text;
        // A text's offset is the buffer's size before the append; the bytes stay the UTF-8 that
        // SQLite hands over.
        c.integer = std::int64_t(bytes.size());
        c.size = std::uint32_t(n);
        bytes.append(text, size_t(n));
        return;
    }
    if (stored == SQLITE_INTEGER) {
        const std::int64_t whole = sqlite3_value_int64(v);
        // An untyped integer is read as a Long.
        switch (type ? t : ColumnType::Long) {
        case ColumnType::YesNo:
            c.kind = Cell::Bool;
            c.integer = whole != 0;
            return;
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::Long:
        case ColumnType::Counter:
            c.kind = Cell::Integer;
            c.integer = whole;
            return;
        case ColumnType::Single:
        case ColumnType::Double:
            c.kind = Cell::Double;
            c.real = double(whole);
            return;
        case ColumnType::Currency:
            // A whole number inside ±MaxWhole becomes ten-thousandths by Currency::Scale; a larger
            // one takes the general path at the end.
            if (whole > -Currency::MaxWhole && whole < Currency::MaxWhole) {
                c.kind = Cell::Currency;
                c.integer = whole * Currency::Scale;
                return;
            }
            break;
        default:
            break;
        }
    } else if (stored == SQLITE_FLOAT) {
        const double real = sqlite3_value_double(v);
        // An untyped float stays a Double.
        if (!type || t == ColumnType::Single || t == ColumnType::Double) {
            c.kind = Cell::Double;
            c.real = real;
            return;
        }
        if (t == ColumnType::Currency) {
            // Stored as the double nearest its four decimals.
            c.kind = Cell::Currency;
            c.integer = Currency::fromDouble(real).tenThousandths();
            return;
        }
    }
    // Every other pair goes through readTyped into a Value, then into the cell by store. Examples
    // are a float in a YesNo column, text in a number column, and any blob.
    store(c, readTyped(s, column, type));
}

// Writes a Value into a cell. Text is kept as its UTF-8 bytes, which value() decodes again.
void RowBlock::store(Cell &c, const Value &v)
{
    c = Cell();
    switch (v.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Integer:
        c.kind = Cell::Integer;
        c.integer = v.toInt();
        break;
    case Value::Type::Double:
        c.kind = Cell::Double;
        c.real = v.toDouble();
        break;
    case Value::Type::Currency:
        c.kind = Cell::Currency;
        c.integer = v.toCurrency().tenThousandths();
        break;
    case Value::Type::Bool:
        c.kind = Cell::Bool;
        c.integer = v.toBool();
        break;
    case Value::Type::Text:
    case Value::Type::Blob: {
        const QByteArray b = v.type() == Value::Type::Text ? v.toString().toUtf8() : v.toBytes();
        c.kind = v.type() == Value::Type::Text ? Cell::Text : Cell::Blob;
        // As in read, integer holds the offset of the bytes in this block's buffer.
        c.integer = std::int64_t(bytes.size());
        c.size = std::uint32_t(b.size());
        bytes.append(b.constData(), size_t(b.size()));
        break;
    }
    }
}

// Rebuilds the Value of a cell. A text or blob cell points into this block's bytes, so the cell
// must belong to this block.
Value RowBlock::value(const Cell &c) const
{
    switch (c.kind) {
    case Cell::Null:
        break;
    case Cell::Integer:
        return Value(c.integer);
    case Cell::Double:
        return Value(c.real);
    case Cell::Currency:
        return Value(Currency::fromTenThousandths(c.integer));
    case Cell::Text:
        return Value(QString::fromUtf8(bytes.data() + c.integer, qsizetype(c.size)));
    case Cell::Bool:
        return Value(c.integer != 0);
    case Cell::Blob:
        return Value(QByteArray(bytes.data() + c.integer, qsizetype(c.size)));
    }
    return Value();
}

// ---- state

int RecordsetState::rowOfMark(Bookmark b) const
{
    // A snapshot's bookmark is its row index, valid in 0..rowCount-1. A dynaset's marks ascend
    // (nextMark only grows and removal keeps the order), so a binary search finds the row. Marks
    // 3, 5, 9 give row 1 for bookmark 5 and -1 for bookmark 4.
    if (!dynaset)
        return b >= 0 && b < Bookmark(rowCount) ? int(b) : -1;
    const auto it = std::lower_bound(marks.begin(), marks.end(), b);
    return it != marks.end() && *it == b ? int(it - marks.begin()) : -1;
}

// Lookup order is: the field after the one last found, then the exact-name hash, then a scan that
// ignores case, then table.column against each field's origin. The first guess lets a form that
// reads its fields in order pay one string compare per field.
int RecordsetState::fieldIndex(const QString &name) const
{
    const size_t next = nextField < fields.size() ? nextField : 0;
    // Only the first field of a name may be guessed, so the guess returns what the hash would.
    if (next < fields.size() && firstOfName[next] && fields[next].info.name == name) {
        nextField = next + 1;
        return int(next);
    }
    if (const auto it = fieldByName.constFind(name); it != fieldByName.cend()) {
        nextField = size_t(*it) + 1;
        return *it;
    }
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].info.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    // A dotted name such as Orders.id splits at its first dot into table Orders and column id. A
    // name that starts with a dot is not split.
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (dot > 0) {
        const QString table = name.left(dot), column = name.mid(dot + 1);
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].table.compare(table, Qt::CaseInsensitive) == 0 && fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
                return int(i);
    }
    return -1;
}

// A linear search, since pending holds only the fields set in this edit.
const Value *RecordsetState::pendingValue(int field) const
{
    for (const auto &[f, v] : pending)
        if (f == field)
            return &v;
    return nullptr;
}

void RecordsetState::setPending(int field, Value value)
{
    // pending stays sorted by field index and holds each field once; setting a field again
    // replaces its value.
    auto it = std::lower_bound(pending.begin(), pending.end(), field, [](const auto &p, int f) { return p.first < f; });
    if (it != pending.end() && it->first == field)
        it->second = std::move(value);
    else
        pending.insert(it, {field, std::move(value)});
}

// Returns the prepared statement cached for this table, kind and column list, preparing it on
// first use. Parameters ?1..?n take the columns, and an update adds ?n+1 for the rowid. Fields x
// and y give SET x = ?1, y = ?2 WHERE rowid = ?3.
Statement &RecordsetState::writeStatement(int table, bool insert, const std::vector<int> &columns)
{
    for (const WriteStatement &w : writeStatements)
        if (w.table == table && w.insert == insert && w.fields == columns)
            return *w.statement;
    // Names go in by concatenation only: a name may hold "%1" and must stay as it is.
    const TableMeta &t = tables[size_t(table)];
    QString sql;
    // An insert that sets no column, such as a join's first table in AddNew, inserts the table's
    // defaults.
    if (insert && columns.empty()) {
        sql = QStringLiteral("INSERT INTO ") + t.sqlTarget() + QStringLiteral(" DEFAULT VALUES");
    } else if (insert) {
        QString names, marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) {
                names += QStringLiteral(", ");
                marks += QStringLiteral(", ");
            }
            names += quoteIdentifier(fields[size_t(columns[i])].column);
            marks += QLatin1Char('?') + QString::number(i + 1);
        }
        sql = QStringLiteral("INSERT INTO ") + t.sqlTarget() + QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks
            + QLatin1Char(')');
    } else {
        QString sets;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                sets += QStringLiteral(", ");
            sets += quoteIdentifier(fields[size_t(columns[i])].column) + QStringLiteral(" = ?") + QString::number(i + 1);
        }
        sql = QStringLiteral("UPDATE ") + t.sqlTarget() + QStringLiteral(" SET ") + sets + QStringLiteral(" WHERE rowid = ?")
            + QString::number(columns.size() + 1);
    }
    // The statement belongs to writeStatements and lives until load clears the list.
    auto statement = std::make_unique<Statement>(live(c), sql);
    writeStatements.push_back(WriteStatement{table, insert, columns, std::move(statement)});
    return *writeStatements.back().statement;
}

// Groups the pending values by their field's table into writes. Entries are reused so their
// vectors keep their capacity. values point into pending, so writes holds only until pending next
// changes.
void RecordsetState::collectWrites()
{
    for (TableWrite &w : writes) {
        w.fields.clear();
        w.values.clear();
    }
    size_t used = 0;
    for (const auto &[field, value] : pending) {
        // ref is the index of the field's table; setValue has already refused fields without one.
        const int table = fields[size_t(field)].ref;
        size_t w = 0;
        // Finds this table's entry among those met so far, or opens the next one.
        while (w < used && writes[w].table != table)
            ++w;
        if (w == used) {
            if (used == writes.size())
                writes.emplace_back();
            writes[used++].table = table;
        }
        writes[w].fields.push_back(field);
        writes[w].values.push_back(&value);
    }
    writes.resize(used);
    // Ascending table order puts table 0 first, which update's AddNew relies on.
    std::sort(writes.begin(), writes.end(), [](const TableWrite &a, const TableWrite &b) { return a.table < b.table; });
}

// Opens or reopens the recordset. A bare table name becomes SELECT * FROM it, the text is
// translated through the connection's cache, and every piece of row, cache, position and edit
// state is reset before the rows are read.
void RecordsetState::load()
{
    Connection &conn = live(c);
    const QString text = isTableName(source) ? QStringLiteral("SELECT * FROM ") + source.trimmed() : source;
    const std::shared_ptr<CachedTranslation> cached = conn.translate(text);
    const sql::Translation &tr = cached->tr;
    // Only a SELECT opens a recordset. Anything else, or a wrong parameter count, throws before
    // any state changes.
    if (tr.kind != sql::Kind::Select)
        throw Error(jet::SyntaxError, QStringLiteral("A recordset opens on a SELECT or a table name: %1").arg(source));
    checkParamCount(tr.paramCount, params);
    paramCount = tr.paramCount;

    marks.clear();
    keys.clear();
    rows.clear();
    rowCount = 0;
    for (auto &st : windowStatement)
        st.reset();
    rangeStatement.reset();
    findSqls.clear();
    keyIndex.clear();
    keysIndexed = false;
    versions.clear();
    dropCache();
    currentRow = -1;
    currentBlock.reset();
    nextWindow = -1;
    walkWindow = LargeWindow;
    writeStatements.clear();
    writes.clear();
    nextField = 0;
    setOrder.clear(); // the fields may have changed
    setCount = 0;
    mode = Recordset::EditMode::None;
    pending.clear();
    deleted = false;

    // The query's shape as learned before under this schema, or learned now. Should another program
    // have changed the tables meanwhile (SQLite notices it as the query runs), it is learned again.
    std::shared_ptr<const RecordsetShape> &known = cached->shapes[type == RecordsetType::Snapshot ? 1 : 0];
    // At most two passes. The first may reuse a shape learned earlier. If reading finds the
    // columns changed, or the schema generation moved meanwhile, the shape is learned again and
    // read once more, and a second failure throws.
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<Statement> query; // the capture or snapshot query, when learning prepared it
        // A shape is relearned when there is none or it was learned under an older schema
        // generation. Learning may leave its prepared statement in query for the read to reuse.
        if (!known || known->generation != conn.schemaGeneration) {
            auto learned = std::make_shared<RecordsetShape>(learnShape(conn, tr, cached->select(), query));
            learned->generation = conn.schemaGeneration;
            known = std::move(learned);
        }
        // The state copies the shape's fields, because readSnapshot may set the type of an untyped
        // field on its own copy.
        shape = known;
        dynaset = shape->dynaset;
        fields = shape->fields;
        fieldByName = shape->fieldByName;
        firstOfName = shape->firstOfName;
        tables = shape->tables;
        // One file version per table, summed later by versionStamp to tell when cached rows may be
        // stale.
        versions.clear();
        for (const TableMeta &t : tables)
            versions.push_back(conn.versionOf(t.schema));
        marks.clear();
        keys.clear();
        rows.clear();
        rowCount = 0;
        // A false read means sameColumns found the column count changed and bumped the generation,
        // so the next pass relearns.
        const bool read = dynaset ? captureKeys(conn, *shape, query) : readSnapshot(conn, tr.sql(), query);
        if (read && (conn.schemaGeneration == shape->generation || attempt > 0))
            break;
        if (attempt > 0)
            throw Error(jet::General, QStringLiteral("The tables of the query keep changing under it: %1").arg(source));
    }
    nextWindow = 0; // the first rows are read as a walk would read them
    // An empty recordset starts at -1, where BOF and EOF both hold.
    pos = count() > 0 ? 0 : -1;
}

// A dynaset needs the Dynaset type, rows that are table rows, and tables that learnDynaset
// accepts. Otherwise the SQL is prepared as written and described as a snapshot.
RecordsetShape RecordsetState::learnShape(Connection &conn, const sql::Translation &tr, const sql::SelectParts &parts,
                                          std::unique_ptr<Statement> &query) const
{
    RecordsetShape shape;
    shape.dynaset = type == RecordsetType::Dynaset && parts.rowsAreTableRows() && learnDynaset(conn, tr, parts, shape, query);
    if (!shape.dynaset) {
        // Drops any tables learnDynaset pushed before it gave up.
        shape = RecordsetShape();
        query = std::make_unique<Statement>(conn, tr.sql());
        for (const ResultColumn &col : describeResult(conn, *query, query->columnCount(), tr.tokens, parts))
            shape.fields.push_back(fieldFrom(conn, col));
    }
    nameFields(shape.fields);
    for (size_t i = shape.fields.size(); i-- > 0;)
        shape.fieldByName.insert(shape.fields[i].info.name, int(i)); // the first of a name wins
    // firstOfName[i] is 1 where field i is the one the hash gives for its name. If fields 1 and 2
    // share a name, it is 1 for field 1 and 0 for field 2.
    shape.firstOfName.assign(shape.fields.size(), 0);
    for (size_t i = 0; i < shape.fields.size(); ++i)
        shape.firstOfName[i] = shape.fieldByName.value(shape.fields[i].info.name) == int(i);
    return shape;
}

// Fills shape for a dynaset and prepares the capture query into capture. Each FROM table must
// resolve to a table, not a view. Its TableMeta keeps the schema, the name, the statement's name
// for it, and the quoted alias, which is the table name when there is no alias.
bool RecordsetState::learnDynaset(Connection &conn, const sql::Translation &tr, const sql::SelectParts &parts, RecordsetShape &shape,
                                  std::unique_ptr<Statement> &capture) const
{
    std::vector<TableMeta> &refs = shape.tables;
    for (const sql::TableRef &ref : parts.refs) {
        const ResolvedTable t = resolveTable(conn, ref.schema, ref.table);
        if (t.schema.isEmpty() || t.isView)
            return false;
        refs.push_back(TableMeta{t.schema, t.table, ref.sqlName, quoteIdentifier(ref.alias.isEmpty() ? ref.table : ref.alias)});
    }
    shape.selectList = sql::join(tr.tokens, parts.listBegin, parts.listEnd);
    shape.fromClause = sql::join(tr.tokens, parts.fromBegin, parts.fromEnd);
    // The capture query is the statement itself with each table's rowid added after the select
    // list. It therefore keeps its WHERE, its ORDER BY and the plan they give.
    shape.captureSql = QStringLiteral("SELECT") + shape.selectList + rowidColumns(refs, false) + QStringLiteral(" FROM") + shape.fromClause
                     + sql::join(tr.tokens, parts.fromEnd);
    try {
        capture = std::make_unique<Statement>(conn, shape.captureSql);
    } catch (const Error &e) {
        // A table without rowids (WITHOUT ROWID) is read as a snapshot; any other failure (a busy
        // file, a fault in the statement) is the caller's to hear, not a puzzling 3027 later.
        if (e.sqliteCode() == SQLITE_ERROR && e.message().startsWith(QLatin1String("no such column"))
            && e.message().contains(QLatin1String("rowid"), Qt::CaseInsensitive))
            return false;
        throw;
    }
    const int k = int(refs.size());
    // The last k columns are the rowids; only the first m are the recordset's fields.
    const int m = capture->columnCount() - k;
    for (const ResultColumn &col : describeResult(conn, *capture, m, tr.tokens, parts)) {
        FieldMeta f = fieldFrom(conn, col);
        // A field is written into the one table whose schema and name equal its origin. No origin
        // (an expression) or two matches leave ref at -1, which makes the field read-only.
        int matches = 0;
        for (int t = 0; t < k; ++t)
            if (!col.originTable.isEmpty() && refs[size_t(t)].schema.compare(col.originDatabase, Qt::CaseInsensitive) == 0
                && refs[size_t(t)].table.compare(col.originTable, Qt::CaseInsensitive) == 0) {
                f.ref = t;
                ++matches;
            }
        if (matches != 1)
            f.ref = -1; // a table read twice: which one is written is unclear, so neither is
        shape.fields.push_back(f);
    }
    // The keys come from the query itself, so that the rows keep the order of its plan (a query
    // of the rowids alone would run over another index); their values are read by windows. A
    // whole table (a form's recordset on a table name) is the table in its own order: its rowids
    // are read from the table alone, without the fields.
    shape.wholeTable = k == 1 && parts.refs.size() == 1 && parts.whereBegin == parts.whereEnd && parts.fromEnd == tr.tokens.size()
                    && tr.paramCount == 0;
    // A small window for jumps and a large one for walks; the slot count is fixed in each SQL
    // text.
    shape.windowSql[0] = windowQuery(tr.tokens, parts, refs, tr.paramCount, SmallWindow);
    shape.windowSql[1] = windowQuery(tr.tokens, parts, refs, tr.paramCount, LargeWindow);
    // Rows of one table whose rowids lie close together are read by one range of rowids: SQLite
    // then steps through the table instead of looking up each row.
    const QString afterParams = QString::number(tr.paramCount + 1), lastParam = QString::number(tr.paramCount + 2);
    // The range query drops the WHERE. readRange keeps only the rowids the recordset captured, so
    // a row edited out of the condition still reads, as it does in a window.
    if (k == 1)
        shape.rangeSql = QStringLiteral("SELECT") + shape.selectList + QStringLiteral(", ") + refs[0].alias + QStringLiteral(".rowid FROM ")
                       + refs[0].sqlTarget() + QStringLiteral(" AS ") + refs[0].alias + QStringLiteral(" WHERE ") + refs[0].alias
                       + QStringLiteral(".rowid BETWEEN ?") + afterParams + QStringLiteral(" AND ?") + lastParam;
    if (k > 1) {
        QStringList partners;
        for (int t = 1; t < k; ++t)
            partners << refs[size_t(t)].sqlName + QStringLiteral(".rowid");
        // Given the first table's rowid as the parameter after the statement's own, this finds the
        // partners' rowids through the FROM joins. partnerSql adds the WHERE; the loose form
        // leaves it out.
        shape.loosePartnerSql = QStringLiteral("SELECT ") + partners.join(QStringLiteral(", ")) + QStringLiteral(" FROM") + shape.fromClause
                              + QStringLiteral(" WHERE ") + refs[0].sqlName + QStringLiteral(".rowid = ?") + afterParams;
        shape.partnerSql = shape.loosePartnerSql;
        if (parts.whereEnd > parts.whereBegin)
            shape.partnerSql += QStringLiteral(" AND (") + sql::join(tr.tokens, parts.whereBegin, parts.whereEnd) + QLatin1Char(')');
        // Without the WHERE clause only JOIN ... ON pairs the tables; a comma join would pair all.
        bool commaJoin = false;
        int depth = 0;
        for (size_t i = parts.fromBegin; i < parts.fromEnd; ++i) {
            depth += tr.tokens[i].isOp("(") ? 1 : tr.tokens[i].isOp(")") ? -1 : 0;
            commaJoin = commaJoin || (depth == 0 && tr.tokens[i].isOp(","));
        }
        // The loose form is kept only when it differs from the strict one and the FROM has no
        // top-level comma.
        if (parts.whereEnd == parts.whereBegin || commaJoin)
            shape.loosePartnerSql.clear();
    }
    return true;
}

namespace {

// Whether a query (stepped once: SQLite prepares it again then when the schema changed) still has
// the columns learned. When it has not, another program changed the tables: the schema generation
// moves on, so that they are learned anew.
bool sameColumns(Connection &conn, Statement &st, size_t expected)
{
    if (size_t(st.columnCount()) == expected)
        return true;
    st.reset();
    // Bumping the generation makes load relearn the shape on its next pass.
    ++conn.schemaGeneration;
    return false;
}

} // namespace

// For statements run after load. The recordset cannot relearn its shape in place, so a changed
// column count throws and the caller must reopen.
void RecordsetState::expectColumns(Connection &conn, Statement &st, size_t expected)
{
    if (!sameColumns(conn, st, expected))
        throw Error(jet::General, QStringLiteral("The tables of the recordset were changed by another program; it must be opened again."));
}

// Fills keys (k rowids per row, NoRow where an outer join gave NULL) and marks by running the
// capture query. Returns false when the column count no longer matches, so that load relearns.
bool RecordsetState::captureKeys(Connection &conn, const RecordsetShape &shape, std::unique_ptr<Statement> &capture)
{
    if (shape.wholeTable) {
        captureTable(conn);
        return true;
    }
    if (!capture)
        capture = std::make_unique<Statement>(conn, shape.captureSql);
    const int k = int(tables.size());
    const int m = int(fields.size());
    capture->bindAll(params);
    sqlite3_stmt *st = capture->get();
    for (bool first = true; capture->step(); first = false) {
        // Checked at the first step, since SQLite prepares a statement again at step when the
        // schema changed.
        if (first && !sameColumns(conn, *capture, fields.size() + tables.size()))
            return false;
        for (int t = 0; t < k; ++t)
            keys.push_back(sqlite3_column_type(st, m + t) == SQLITE_NULL ? NoRow : sqlite3_column_int64(st, m + t));
        // nextMark is not reset by load, so marks keep growing across requery and a bookmark from
        // before never names a new row.
        marks.push_back(nextMark++);
    }
    capture->reset();
    return true;
}

// Keys of a whole table: the rowids from min to max when they run without a gap, otherwise every
// rowid in ascending order.
void RecordsetState::captureTable(Connection &conn)
{
    if (!captureRowidSpan(conn)) {
        // Rowids in the table's order are rowids in ascending order: gathered by one step of an
        // aggregate, and put in order should the scan have gone another way.
        const QString sql = QStringLiteral("SELECT shop_keys(rowid) FROM ") + tables[0].sqlTarget() + QStringLiteral(" NOT INDEXED");
        // gatheredKeys is emptied before the step and taken after it, once the inner scope has
        // destroyed the statement.
        conn.gatheredKeys.clear();
        {
            Statement gather(conn, sql);
            gather.step();
        }
        keys.swap(conn.gatheredKeys);
        // Leaves the connection a fresh empty vector instead of the storage that keys held before
        // the swap.
        conn.gatheredKeys = std::vector<std::int64_t>();
        if (!std::is_sorted(keys.begin(), keys.end()))
            std::sort(keys.begin(), keys.end());
        // Marks are consecutive from nextMark, one per key.
        marks.resize(keys.size());
        std::iota(marks.begin(), marks.end(), nextMark);
        nextMark += std::int64_t(keys.size());
    }
}

// Works when the rowids have no gap. Count 5, min 10 and max 14 give 14 - 10 = 4 = 5 - 1, so the
// keys are 10 to 14 with no scan. An empty table has count 0 and passes with no keys.
bool RecordsetState::captureRowidSpan(Connection &conn)
{
    // One statement, so that the three answers come from one reading of the file.
    const QString t = tables[0].sqlTarget();
    Statement span(conn, QStringLiteral("SELECT (SELECT count(*) FROM ") + t + QStringLiteral("), (SELECT min(rowid) FROM ") + t
                             + QStringLiteral("), (SELECT max(rowid) FROM ") + t + QStringLiteral(")"));
    if (!span.step())
        return false;
    const std::int64_t n = sqlite3_column_int64(span.get(), 0);
    const std::int64_t low = sqlite3_column_int64(span.get(), 1);
    const std::int64_t high = sqlite3_column_int64(span.get(), 2);
    span.reset();
    // The difference is taken unsigned, so rowids near both ends of the 64-bit range cannot
    // overflow it; high < low is refused first.
    if (n > 0 && (high < low || std::uint64_t(high) - std::uint64_t(low) != std::uint64_t(n - 1)))
        return false;
    keys.resize(size_t(n));
    std::iota(keys.begin(), keys.end(), low);
    marks.resize(size_t(n));
    std::iota(marks.begin(), marks.end(), nextMark);
    nextMark += n;
    return true;
}

namespace {

// The memory of the largest snapshot closed lately, kept for the next one: a report reads its rows
// into stores of megabytes, which the allocator would hand back to the system at close and the
// next report would take afresh, a page fault at a time. One store, of a bounded size.
constexpr size_t SpareRowsLimit = size_t(32) << 20;
// The spare store is shared by every recordset in the process, so each access takes this mutex.
std::mutex spareRowsMutex;
RowBlock spareRows; // guarded by spareRowsMutex

// Takes the kept store and leaves an empty one, so two snapshots never share it.
RowBlock takeSpareRows()
{
    std::lock_guard<std::mutex> g(spareRowsMutex);
    return std::exchange(spareRows, RowBlock());
}

// Keeps the store of a closing snapshot when it ever held cells and is at most SpareRowsLimit, 32
// MiB.
void keepSpareRows(RowBlock &&rows)
{
    const size_t size = rows.capacityBytes();
    if (rows.cells.capacity() == 0 || size > SpareRowsLimit)
        return;
    rows.clear();
    std::lock_guard<std::mutex> g(spareRowsMutex);
    // Of the kept store and this one, the larger stays. The other stays in rows and is freed with
    // its owner.
    if (size > spareRows.capacityBytes())
        std::swap(spareRows, rows);
}

} // namespace

// Offers its row store to the next snapshot.
RecordsetState::~RecordsetState()
{
    keepSpareRows(std::move(rows));
}

// Reads every row of a snapshot into rows, field after field, so row r field f is cell r*m + f.
// Returns false when the columns changed under the statement.
bool RecordsetState::readSnapshot(Connection &conn, const QString &sql, std::unique_ptr<Statement> &st)
{
    // A state with no store yet takes the spare one.
    if (rows.cells.capacity() == 0)
        rows = takeSpareRows();
    if (!st)
        st = std::make_unique<Statement>(conn, sql);
    const int m = int(fields.size());
    st->bindAll(params);
    for (bool first = true; st->step(); first = false) {
        if (first && !sameColumns(conn, *st, fields.size()))
            return false;
        for (int i = 0; i < m; ++i)
            rows.append(st->get(), i, fields[size_t(i)].type);
        ++rowCount;
    }
    st->reset();
    // An untyped expression takes the type of its first value, for the grid and for finds.
    for (size_t i = 0; i < fields.size(); ++i) {
        // Only untyped fields are guessed. The guess sets info.type, while type stays empty and
        // the values keep SQLite's kinds.
        if (fields[i].type)
            continue;
        // Walks the field's column with stride m to its first non-null cell. Text gives Memo,
        // integer gives Long, blob gives Binary, and any other kind gives Double. An all-null
        // column is left as it was.
        for (size_t cell = i; cell < rows.cells.size(); cell += fields.size()) {
            const RowBlock::Cell::Kind kind = rows.cells[cell].kind;
            if (kind == RowBlock::Cell::Null)
                continue;
            fields[i].info.type = kind == RowBlock::Cell::Text    ? ColumnType::Memo
                                : kind == RowBlock::Cell::Integer ? ColumnType::Long
                                : kind == RowBlock::Cell::Blob    ? ColumnType::Binary
                                                                  : ColumnType::Double;
            break;
        }
    }
    return true;
}

// Sums the current versions of the files the tables live in; freshen and valuesAt compare the sum
// with cacheStamp.
std::uint64_t RecordsetState::versionStamp() const
{
    std::uint64_t stamp = 0;
    for (const FileVersion &v : versions)
        stamp += v->load();
    return stamp;
}

// Tries to read rows first..last-1 of a one-table dynaset with one rowid range. It refuses, and a
// window is read instead, when there is no range query, the keys do not strictly ascend, or the
// span is too sparse.
bool RecordsetState::readRange(int first, int last)
{
    if (shape->rangeSql.isEmpty())
        return false;
    for (int i = first + 1; i < last; ++i)
        if (key(i, 0) <= key(i - 1, 0))
            return false;
    const std::int64_t low = key(first, 0), high = key(last - 1, 0);
    // For example, 100 rows with keys 1000..1149 span 149 < 200 and are read by range; keys
    // 1000..1300 span 300 and are not.
    if (high - low >= 2 * std::int64_t(last - first))
        return false; // too many rows between them belong to no row of the recordset
    if (!rangeStatement)
        rangeStatement = std::make_unique<Statement>(live(c), shape->rangeSql);
    Statement &st = *rangeStatement;
    const int m = int(fields.size());
    // Reset before binding, since the statement is kept between calls.
    st.reset();
    st.bindAll(params);
    sqlite3_bind_int64(st.get(), paramCount + 1, low);
    sqlite3_bind_int64(st.get(), paramCount + 2, high);
    const std::shared_ptr<Block> fresh = newBlock();
    Block &block = *fresh;
    block.marks.assign(marks.begin() + first, marks.begin() + last);
    // present marks which slots were found; a slot left at 0 reads as a deleted row.
    block.present.assign(size_t(last - first), 0);
    block.cells.reserve(size_t(last - first) * size_t(m));
    int slot = 0;
    for (bool firstRow = true; st.step(); firstRow = false) {
        if (firstRow)
            expectColumns(live(c), st, size_t(m) + 1);
        // Both ascend: a rowid in the range that no row of the recordset has is passed over.
        const std::int64_t id = sqlite3_column_int64(st.get(), m);
        // Passes over recordset rows whose rowid is below this result, which are rows no longer in
        // the table.
        while (slot < last - first && key(first + slot, 0) < id)
            ++slot;
        // Every row of the range has been placed, so the remaining results are not needed.
        if (slot == last - first)
            break;
        // A rowid in the span that no recordset row has is skipped.
        if (key(first + slot, 0) != id)
            continue;
        // Pads the cells of skipped slots, so this row's cells start at slot * m.
        block.cells.resize(size_t(slot) * size_t(m)); // rows not found stay empty (deleted)
        for (int f = 0; f < m; ++f)
            block.append(st.get(), f, fields[size_t(f)].type);
        block.present[size_t(slot)] = 1;
        ++slot;
    }
    // Pads the cells after the last row found, so the block has m cells for every slot.
    block.cells.resize(size_t(last - first) * size_t(m));
    st.reset();
    addBlock(fresh);
    return true;
}

// Reads the cache block holding row. A walk (row is where the last read ended) tries a rowid range
// and grows walkWindow, then falls back to a large window from row. A jump reads a small window
// around row.
void RecordsetState::readWindow(int row)
{
    Connection &conn = live(c);
    const bool walk = row == nextWindow;
    const int size = walk ? LargeWindow : SmallWindow;
    if (walk) {
        // The further a walk goes, the more rows each window reads: fewer statements and reads
        // of the file's header for a long walk, few rows for a short one.
        const int last = std::min(count(), row + walkWindow);
        if (readRange(row, last)) {
            nextWindow = last;
            // Doubling: a walk reads LargeWindow rows, then twice that, and so on up to
            // LongestWalk.
            walkWindow = std::min(walkWindow * 2, LongestWalk);
            return;
        }
    } else {
        // A jump ends the walk, so the next walk starts small again.
        walkWindow = LargeWindow;
    }
    std::unique_ptr<Statement> &statement = windowStatement[walk ? 1 : 0];
    if (!statement)
        statement = std::make_unique<Statement>(conn, shape->windowSql[walk ? 1 : 0]);
    const int n = count();
    // A jump puts row a quarter of the way into its window and stays inside 0..n. With a size of
    // 40 and 1000 rows, row 100 reads 90..129, row 990 reads 960..999, and row 5 reads 0..39.
    const int first = walk ? row : std::max(0, std::min(row - size / 4, n - size));
    const int last = std::min(n, first + size);
    const int k = int(tables.size());
    const int m = int(fields.size());
    Statement &st = *statement;
    st.reset();
    st.bindAll(params);
    for (int i = first; i < last; ++i)
        for (int t = 0; t < k; ++t) {
            const std::int64_t id = key(i, t);
            // A missing partner binds NULL, which the LEFT JOIN answers with a NULL partner.
            st.bind(paramCount + 1 + (i - first) * k + t, id == NoRow ? Value() : Value(id));
        }
    const std::shared_ptr<Block> fresh = newBlock();
    Block &block = *fresh;
    block.marks.assign(marks.begin() + first, marks.begin() + last);
    block.present.assign(size_t(last - first), 0);
    // Cells for every slot are made up front, since results come back by __slot in any order and
    // missing slots stay empty.
    block.cells.resize(size_t(last - first) * size_t(m));
    for (bool firstRow = true; st.step(); firstRow = false) {
        if (firstRow)
            expectColumns(conn, st, size_t(m + k) + 1);
        // __slot, the last column, names the row within the window.
        const int slot = sqlite3_column_int(st.get(), m + k);
        const int i = first + slot;
        for (int f = 0; f < m; ++f)
            block.read(block.cells[size_t(slot) * size_t(m) + size_t(f)], st.get(), f, fields[size_t(f)].type);
        block.present[size_t(slot)] = 1;
        // Table 0's key is what found the row. The partners' keys are refreshed, and become NoRow
        // when a partner is gone.
        for (int t = 1; t < k; ++t) {
            const Value id = st.raw(m + t);
            keys[size_t(i) * size_t(k) + size_t(t)] = id.isNull() ? NoRow : id.toInt(); // a partner may be gone
        }
    }
    st.reset();
    addBlock(fresh);
    // A later read at last counts as a walk.
    nextWindow = last;
}

// Returns the query of a find, cached for the last 16 criteria with the oldest dropped when full.
// The select list with named rowids becomes a subquery, and the criteria filter it by its column
// names.
const QString &RecordsetState::findSql(const QString &criteria)
{
    for (const auto &[c, sql] : findSqls)
        if (c == criteria)
            return sql;
    if (findSqls.size() >= 16)
        findSqls.erase(findSqls.begin());
    // The criteria names the recordset's own fields, so it runs over the recordset's select list.
    findSqls.emplace_back(criteria, QStringLiteral("SELECT * FROM (SELECT") + shape->selectList + rowidColumns(tables, true)
                                        + QStringLiteral(" FROM") + shape->fromClause + QStringLiteral(") WHERE (") + criteria + QLatin1Char(')'));
    return findSqls.back().second;
}

// Builds once, on demand, a multimap from each row's first-table rowid to its mark; in a join one
// rowid may map to several rows. Once it is built, update and remove keep it current.
void RecordsetState::indexKeys()
{
    if (keysIndexed)
        return;
    keyIndex.clear();
    keyIndex.reserve(marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
        keyIndex.emplace(key(int(i), 0), marks[i]);
    keysIndexed = true;
}

// Drops the block cache when a file version changed or more than CacheMs passed since the last
// drop, and returns whether it did. Time is in milliseconds: seconds times 1000 plus nanoseconds
// divided by 1000000.
bool RecordsetState::freshen()
{
    const std::uint64_t stamp = versionStamp();
    // The coarse clock is enough for a second's timeout and costs a fraction of the fine one.
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    const std::int64_t now = std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    if (stamp == cacheStamp && now - cacheTime <= CacheMs)
        return false;
    dropCache();
    cacheStamp = stamp;
    cacheTime = now;
    return true;
}

// lastRow and lastValues point into cached blocks, so they are cleared with them.
void RecordsetState::dropCache()
{
    cache.clear();
    lastRow = -1;
    lastValues = RowValues();
}

// Appends a block, dropping the oldest when CachedBlocks are held. An evicted block is kept as
// spare only if nothing else, such as currentBlock, still shares it.
void RecordsetState::addBlock(std::shared_ptr<Block> block)
{
    if (block->marks.empty())
        return;
    if (cache.size() >= CachedBlocks) {
        if (cache.front().use_count() == 1)
            spare = std::move(cache.front());
        cache.erase(cache.begin());
    }
    cache.push_back(std::move(block));
    // The remembered last row may have pointed into the evicted block.
    lastRow = -1;
    lastValues = RowValues();
}

// Reuses the spare block after emptying it, so its vectors keep their capacity; otherwise makes a
// new one.
std::shared_ptr<RecordsetState::Block> RecordsetState::newBlock()
{
    if (!spare)
        return std::make_shared<Block>();
    std::shared_ptr<Block> b = std::move(spare);
    b->marks.clear();
    b->present.clear();
    b->cells.clear();
    b->bytes.clear();
    return b;
}

// Finds the row of mark in the cache, newest block first, and returns its block and first cell.
// When given, block and index receive the holding block and the row's slot. A slot that is not
// present is passed over, and an empty RowValues means the row is not cached.
RowValues RecordsetState::cachedValues(Bookmark mark, std::shared_ptr<Block> *block, size_t *index) const
{
    const size_t m = fields.size();
    for (auto b = cache.rbegin(); b != cache.rend(); ++b) {
        const Block &x = **b;
        // Marks in a block ascend, so the first and last bound it.
        if (mark < x.marks.front() || mark > x.marks.back())
            continue;
        const auto it = std::lower_bound(x.marks.begin(), x.marks.end(), mark);
        if (it != x.marks.end() && *it == mark) {
            const size_t i = size_t(it - x.marks.begin());
            if (!x.present[i])
                continue;
            if (block)
                *block = *b;
            if (index)
                *index = i;
            return RowValues{&x, x.cells.data() + i * m};
        }
    }
    return RowValues();
}

// Marks the row as not present in every cached block, so the next read fetches it from the file.
// The row is also dropped as last row and as current row.
void RecordsetState::forget(int row)
{
    const Bookmark mark = markAt(row);
    for (const std::shared_ptr<Block> &b : cache) {
        const auto it = std::lower_bound(b->marks.begin(), b->marks.end(), mark);
        if (it != b->marks.end() && *it == mark)
            b->present[size_t(it - b->marks.begin())] = 0;
    }
    lastRow = -1;
    lastValues = RowValues();
    if (row == currentRow)
        currentRow = -1;
}

// After an edit or addition on a join, finds the row's partner rowids again; table 0's rowid
// stays. The strict query goes first, and the loose one runs only when a partner is unknown. A new
// row that fails the WHERE is then paired by the joins alone. When neither query finds a pair, the
// keys stay as they were.
void RecordsetState::resolvePartners(int row)
{
    const int k = int(tables.size());
    if (k < 2)
        return;
    Connection &conn = live(c);
    bool known = true;
    for (int t = 1; t < k; ++t)
        known = known && key(row, t) != NoRow;
    // The pairing under the recordset's own conditions; failing that (the row no longer meets
    // them) the one it had, or for a new row the one its joins alone give.
    for (const QString &sql : {shape->partnerSql, known ? QString() : shape->loosePartnerSql}) {
        if (sql.isEmpty())
            continue;
        Statement st(conn, sql);
        st.bindAll(params);
        // The first table's rowid goes after the recordset's parameters, where both partner
        // queries expect it.
        st.bind(paramCount + 1, Value(key(row, 0)));
        if (st.step()) {
            for (int t = 1; t < k; ++t) {
                const Value id = st.raw(t - 1);
                keys[size_t(row) * size_t(k) + size_t(t)] = id.isNull() ? NoRow : id.toInt();
            }
            break;
        }
    }
    // The row's cached values belong to the old pairing.
    forget(row);
}

// Values of a row for finds. A snapshot answers from rows directly. A dynaset reuses the last row
// while the file versions are unchanged; otherwise it checks freshness, looks in the cache, reads
// a window, and throws RecordDeleted when the row is still missing.
RowValues RecordsetState::valuesAt(int row)
{
    if (!dynaset)
        return RowValues{&rows, rows.cells.data() + size_t(row) * fields.size()};
    if (row == lastRow && versionStamp() == cacheStamp)
        return lastValues;
    freshen();
    const Bookmark mark = marks[size_t(row)];
    RowValues values = cachedValues(mark);
    if (!values.block) {
        readWindow(row);
        values = cachedValues(mark);
        if (!values.block)
            recordDeleted();
    }
    lastRow = row;
    lastValues = values;
    return values;
}

RowValues RecordsetState::currentValues()
{
    // The current row's values, throwing RecordDeleted after remove and NoCurrentRecord at BOF or
    // EOF.
    if (deleted)
        recordDeleted();
    if (pos < 0 || pos >= count())
        noCurrentRecord();
    if (!dynaset)
        return RowValues{&rows, rows.cells.data() + size_t(pos) * fields.size()};
    // The held block answers the same row again without a freshness check; currentBlock keeps it
    // alive even after the cache evicted it.
    if (pos == currentRow && currentBlock)
        return RowValues{currentBlock.get(), currentBlock->cells.data() + currentIndex * fields.size()};
    // A dropped cache also drops the held block, so stale values are not read.
    if (freshen())
        currentBlock.reset();
    const Bookmark mark = marks[size_t(pos)];
    // A walk's next row is most often the next one of the same block.
    if (currentBlock && currentIndex + 1 < currentBlock->marks.size() && currentBlock->marks[currentIndex + 1] == mark
        && currentBlock->present[currentIndex + 1]) {
        currentRow = pos;
        return RowValues{currentBlock.get(), currentBlock->cells.data() + ++currentIndex * fields.size()};
    }
    // Finds and holds the row's block for the reads that follow.
    RowValues values = cachedValues(mark, &currentBlock, &currentIndex);
    if (!values.block) {
        readWindow(pos);
        values = cachedValues(mark, &currentBlock, &currentIndex);
        if (!values.block)
            recordDeleted();
    }
    currentRow = pos;
    return values;
}

// Every move lands here. pos is clamped to -1 (BOF) .. count (EOF), any deleted mark and pending
// edit are dropped, and listeners hear the new row, or -1 when off the rows.
void RecordsetState::moveTo(int row)
{
    currentRow = -1; // the block stays: a walk finds the next row beside it
    pos = std::clamp(row, -1, count());
    deleted = false;
    mode = Recordset::EditMode::None;
    pending.clear();
    const int shown = pos >= 0 && pos < count() ? pos : -1;
    notify([shown](RecordsetListener &l) { l.currentChanged(shown); });
}

// Creates and loads the state; a failed load throws and returns nothing.
std::shared_ptr<RecordsetState> openRecordsetState(const std::shared_ptr<Connection> &c, const QString &source,
                                                   const Params &params, RecordsetType type)
{
    auto s = std::make_shared<RecordsetState>();
    s->c = c;
    s->source = source;
    s->params = params;
    s->type = type;
    s->load();
    return s;
}

// ---- Recordset

Recordset::Recordset(std::shared_ptr<RecordsetState> s) : s_(std::move(s)) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

namespace {
// Every Recordset call goes through this. A closed or moved-from recordset has no state and throws
// ObjectClosed.
RecordsetState &open(const std::shared_ptr<RecordsetState> &s)
{
    if (!s)
        throw Error(jet::ObjectClosed, QStringLiteral("The recordset is not open."));
    return *s;
}
RecordsetState &writable(const std::shared_ptr<RecordsetState> &s)
{
    RecordsetState &state = open(s);
    // Writing needs a dynaset with at least one field that belongs to a single table.
    if (!state.dynaset || std::none_of(state.fields.begin(), state.fields.end(), [](const FieldMeta &f) { return f.ref >= 0; }))
        throw Error(jet::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    return state;
}
} // namespace

// Later calls on this recordset throw ObjectClosed.
void Recordset::close()
{
    s_.reset();
}

// Reloads the rows. Listeners hear didReset after aboutToReset even when load throws. load puts
// pos on the first row or -1, and moveTo announces it.
void Recordset::requery()
{
    RecordsetState &s = open(s_);
    s.notify([](RecordsetListener &l) { l.aboutToReset(); });
    try {
        s.load();
    } catch (...) {
        s.notify([](RecordsetListener &l) { l.didReset(); });
        throw;
    }
    s.notify([](RecordsetListener &l) { l.didReset(); });
    s.moveTo(s.pos);
}

bool Recordset::updatable() const
{
    try {
        writable(s_);
        return true;
    } catch (const Error &e) {
        // Only ReadOnly becomes false; a closed recordset still throws.
        if (e.number() != jet::ReadOnly)
            throw;
        return false;
    }
}

bool Recordset::bof() const
{
    const RecordsetState &s = open(s_);
    // bof and eof are both true for an empty recordset, and both false right after remove,
    // whatever pos is.
    return !s.deleted && (s.pos < 0 || s.count() == 0);
}

bool Recordset::eof() const
{
    const RecordsetState &s = open(s_);
    return !s.deleted && (s.pos >= s.count() || s.count() == 0);
}

void Recordset::moveFirst()
{
    RecordsetState &s = open(s_);
    s.moveTo(s.count() > 0 ? 0 : -1);
}

void Recordset::moveLast()
{
    RecordsetState &s = open(s_);
    s.moveTo(s.count() > 0 ? s.count() - 1 : -1);
}

void Recordset::moveNext()
{
    RecordsetState &s = open(s_);
    // After remove, pos already names the row that followed the deleted one, so moving next lands
    // on it.
    if (s.deleted)
        return s.moveTo(s.pos); // the row after the deleted one now stands at its place
    if (eof())
        noCurrentRecord();
    s.moveTo(s.pos + 1);
}

void Recordset::movePrevious()
{
    RecordsetState &s = open(s_);
    // The row before the deleted one is at pos - 1.
    if (s.deleted)
        return s.moveTo(s.pos - 1);
    if (bof())
        noCurrentRecord();
    s.moveTo(s.pos - 1);
}

void Recordset::move(int rows)
{
    RecordsetState &s = open(s_);
    // Move 0 reads the current row again from the file, and throws when there is none.
    if (rows == 0) {
        s.dropCache(); // DAO: Move 0 reads the current row again
        s.currentRow = -1;
        s.currentBlock.reset();
        s.currentValues();
        return;
    }
    // From a deleted row, the deleted one counts as current. At 5 of rows 0..9, Move 2 lands on
    // index 6 (row 7 before the removal) and Move -2 lands on index 3.
    if (s.deleted)
        return s.moveTo(rows > 0 ? s.pos + rows - 1 : s.pos + rows);
    // Moving from BOF or EOF further in the same direction throws; moveTo clamps anything past the
    // ends.
    if ((rows > 0 && eof()) || (rows < 0 && bof()))
        noCurrentRecord();
    s.moveTo(s.pos + rows);
}

int Recordset::recordCount() const
{
    return open(s_).count();
}

int Recordset::absolutePosition() const
{
    const RecordsetState &s = open(s_);
    return s.deleted || s.pos < 0 || s.pos >= s.count() ? -1 : s.pos;
}

void Recordset::setAbsolutePosition(int position)
{
    RecordsetState &s = open(s_);
    // Only a real row can be chosen; BOF and EOF cannot be set this way.
    if (position < 0 || position >= s.count())
        throw Error(jet::InvalidArgument, QStringLiteral("Invalid argument: position %1 of %2 rows.").arg(position).arg(s.count()));
    s.moveTo(position);
}

int Recordset::fieldCount() const
{
    return int(open(s_).fields.size());
}

QString Recordset::fieldName(int index) const
{
    const RecordsetState &s = open(s_);
    if (index < 0 || index >= int(s.fields.size()))
        throw Error(jet::ItemNotFound, QStringLiteral("Item not found in this collection: field %1.").arg(index));
    return s.fields[size_t(index)].info.name;
}

int Recordset::fieldIndex(const QString &name) const
{
    return open(s_).fieldIndex(name);
}

ColumnInfo Recordset::fieldInfo(int index) const
{
    fieldName(index); // range check
    return open(s_).fields[size_t(index)].info;
}

Value Recordset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(jet::ItemNotFound, QStringLiteral("Item not found in this collection: %1.").arg(name));
    return value(i);
}

Value Recordset::value(int index) const
{
    RecordsetState &s = open(s_);
    // An out-of-range index throws ItemNotFound through fieldName. With no edit pending, the held
    // block then answers the current row without further checks.
    if (index < 0 || index >= int(s.fields.size()))
        fieldName(index); // throws ItemNotFound
    // A form reading the fields of its current row one after the other.
    if (s.pos == s.currentRow && s.currentBlock && s.mode == EditMode::None && !s.deleted)
        return s.currentBlock->value(s.currentBlock->cells[s.currentIndex * s.fields.size() + size_t(index)]);
    // During an edit, a field that was set reads its pending value. In AddNew an unset field is
    // Null; in Edit it is read from the row.
    if (s.mode != EditMode::None) {
        if (const Value *v = s.pendingValue(index))
            return *v;
        if (s.mode == EditMode::Add)
            return Value();
    }
    return s.currentValues()[size_t(index)];
}

Recordset::EditMode Recordset::editMode() const
{
    return open(s_).mode;
}

// Starts an addition. No row is read, and the new row joins the recordset only at update.
void Recordset::addNew()
{
    RecordsetState &s = writable(s_);
    s.mode = EditMode::Add;
    s.pending.clear();
    s.setCount = 0;
}

void Recordset::edit()
{
    RecordsetState &s = writable(s_);
    // The current row is forgotten and read again, so the edit starts from the file's values. A
    // deleted or missing row throws before the mode changes.
    if (s.pos >= 0 && s.pos < s.count() && !s.deleted)
        s.forget(s.pos);
    s.currentValues(); // the row must still be there
    s.mode = EditMode::Edit;
    s.pending.clear();
    s.setCount = 0;
}

void Recordset::setValue(const QString &name, const Value &value)
{
    RecordsetState &s = open(s_);
    if (s.mode == EditMode::None)
        updateWithoutEdit();
    // setOrder remembers which field each position in a run of setValue calls named. A form that
    // sets the same fields in the same order skips the lookup. At most 256 positions are kept, and
    // setCount restarts at each addNew or edit.
    const size_t at = s.setCount++;
    int i = -1;
    if (at < s.setOrder.size() && s.setOrder[at].first == name) {
        i = s.setOrder[at].second;
    } else {
        i = fieldIndex(name);
        if (i < 0)
            throw Error(jet::ItemNotFound, QStringLiteral("Item not found in this collection: %1.").arg(name));
        if (at < s.setOrder.size())
            s.setOrder[at] = {name, i};
        else if (at == s.setOrder.size() && at < 256)
            s.setOrder.emplace_back(name, i);
    }
    const FieldMeta &f = s.fields[size_t(i)];
    // Only a field of one table with an origin column can be written. The value is converted to
    // the column type when the field has one.
    if (f.ref < 0 || f.column.isEmpty())
        throw Error(jet::FieldNotUpdatable, QStringLiteral("Field '%1' cannot be updated.").arg(name));
    s.setPending(i, f.type ? valueForColumn(value, f.type->type) : value);
}

namespace {

using TableWrite = RecordsetState::TableWrite;

// Writes the values of one table: a new row (the id 0), or the values into the row of the id.
void writeRow(RecordsetState &s, const TableWrite &w, bool insert, std::int64_t id = 0)
{
    // Binds the values in the order of w.fields, then for an update the rowid last, matching
    // writeStatement's parameters.
    Statement &st = s.writeStatement(w.table, insert, w.fields);
    for (size_t i = 0; i < w.values.size(); ++i)
        st.bind(int(i) + 1, *w.values[i]);
    if (!insert)
        st.bind(int(w.values.size()) + 1, Value(id));
    st.run();
}

std::int64_t insertRow(RecordsetState &s, Connection &c, const TableWrite &w)
{
    writeRow(s, w, true);
    // The rowid that SQLite gave to the row just inserted on this connection.
    return sqlite3_last_insert_rowid(c.db);
}

} // namespace

// Writes the pending edit or addition. A failure throws with the mode and pending values kept, so
// the caller can correct a value and call again.
void Recordset::update()
{
    RecordsetState &s = open(s_);
    if (s.mode == EditMode::None)
        updateWithoutEdit();
    Connection &c = live(s.c);
    s.collectWrites();
    const std::vector<TableWrite> &writes = s.writes;
    if (s.mode == EditMode::Edit) {
        if (s.deleted || s.pos < 0 || s.pos >= s.count())
            noCurrentRecord();
        const int row = s.pos;
        // One statement is whole or nothing by itself; a row of a join writes several.
        std::optional<Savepoint> sp;
        if (writes.size() > 1)
            sp.emplace(c);
        for (const TableWrite &w : writes) {
            const std::int64_t id = s.key(row, w.table);
            // A table in which the row has no record, such as an outer join's missing side, cannot
            // take an update.
            if (id == RecordsetState::NoRow)
                throw Error(jet::FieldNotUpdatable,
                            QStringLiteral("The row has no record in table '%1' to update.").arg(s.tables[size_t(w.table)].table));
            writeRow(s, w, false, id);
        }
        if (sp)
            sp->release();
        s.resolvePartners(row); // an edited key may pair the row with another
        s.forget(row);
        // lastModified holds the row's bookmark, so the caller can return to it.
        s.lastModified = s.markAt(row);
        s.mode = EditMode::None;
        s.pending.clear();
        s.notify([row](RecordsetListener &l) { l.rowChanged(row); });
        return;
    }
    // AddNew: the first table gets its row even when no field of it was set.
    const int k = int(s.tables.size());
    // The ids of tables that are not written stay NoRow until resolvePartners pairs them.
    std::vector<std::int64_t> ids(size_t(k), RecordsetState::NoRow);
    std::optional<Savepoint> sp;
    // A savepoint is taken when more than one insert runs. Values set only for table 1 insert a
    // default row into table 0 and one into table 1. A single write to table 0 is one statement.
    if (!writes.empty() && (writes.size() > 1 || writes.front().table != 0))
        sp.emplace(c);
    const bool firstSet = !writes.empty() && writes.front().table == 0;
    // Table 0 is written first, with its values or its defaults; writes is sorted by table, so its
    // entry, if any, is at the front.
    ids[0] = insertRow(s, c, firstSet ? writes.front() : TableWrite{});
    for (const TableWrite &w : writes)
        if (w.table > 0)
            ids[size_t(w.table)] = insertRow(s, c, w);
    if (sp)
        sp->release();
    const int newRow = s.count();
    // A cursor at EOF stays at EOF past the new row (not after a remove); otherwise pos is
    // unchanged.
    const bool atEnd = s.pos >= newRow;
    s.notify([newRow](RecordsetListener &l) { l.aboutToAppend(newRow); });
    // The new row is appended at the end, with the next mark, whatever the query's order.
    s.marks.push_back(s.nextMark++);
    s.keys.insert(s.keys.end(), ids.begin(), ids.end());
    // A built index takes the new row's first rowid.
    if (s.keysIndexed)
        s.keyIndex.emplace(ids[0], s.marks.back());
    s.notify([](RecordsetListener &l) { l.didAppend(); });
    if (atEnd && !s.deleted)
        s.pos = s.count();
    s.resolvePartners(newRow);
    s.lastModified = s.marks.back();
    s.mode = EditMode::None;
    s.pending.clear();
}

// Throws UpdateWithoutEdit when nothing is pending, which is why RecordEdit::cancel checks
// editMode first.
void Recordset::cancelUpdate()
{
    RecordsetState &s = open(s_);
    if (s.mode == EditMode::None)
        updateWithoutEdit();
    s.mode = EditMode::None;
    s.pending.clear();
}

void Recordset::remove()
{
    RecordsetState &s = writable(s_);
    if (s.deleted)
        recordDeleted();
    if (s.pos < 0 || s.pos >= s.count())
        noCurrentRecord();
    Connection &c = live(s.c);
    // Any pending edit is dropped first, even when the delete then fails.
    s.mode = EditMode::None;
    s.pending.clear();
    const int row = s.pos;
    // Deletes the row from the first table only; partner rows stay.
    Statement st(c, QStringLiteral("DELETE FROM ") + s.tables[0].sqlTarget() + QStringLiteral(" WHERE rowid = ?1"));
    st.bind(1, Value(s.key(row, 0)));
    st.run();
    // The row leaves the recordset only after the delete has run.
    s.notify([row](RecordsetListener &l) { l.aboutToRemove(row); });
    s.forget(row);
    if (s.keysIndexed) {
        // The row's rowid and mark are read here, before they are erased below. Only the entry
        // with this row's mark goes; other rows on the same rowid stay.
        auto [begin, end] = s.keyIndex.equal_range(s.key(row, 0));
        for (auto it = begin; it != end; ++it)
            if (it->second == s.marks[size_t(row)]) {
                s.keyIndex.erase(it);
                break;
            }
    }
    s.marks.erase(s.marks.begin() + row);
    const auto k = long(s.tables.size());
    s.keys.erase(s.keys.begin() + row * k, s.keys.begin() + (row + 1) * k);
    s.notify([](RecordsetListener &l) { l.didRemove(); });
    // pos is left where it was. It now names the following row, which moveNext and findNext use.
    s.deleted = true;
    s.notify([](RecordsetListener &l) { l.currentChanged(-1); });
}

Recordset::Bookmark Recordset::lastModified() const
{
    return open(s_).lastModified;
}

namespace {

// Finds a row from `start` in steps of `step` whose values meet the criteria.
bool findRow(RecordsetState &s, const QString &criteria, const Params &params, int start, int step)
{
    Connection &c = live(s.c);
    const int n = s.count();
    int hit = -1;
    // A dynaset runs the criteria as SQL over its select list and maps each result to a row by its
    // rowids. A snapshot tests its rows one at a time.
    if (s.dynaset) {
        // The criteria's parameters are numbered after the recordset's, so both sets bind into one
        // statement.
        const std::shared_ptr<CachedTranslation> tr = c.translateExpression(criteria, s.paramCount + 1);
        checkParamCount(tr->tr.paramCount, params);
        const int k = int(s.tables.size());
        const int m = int(s.fields.size());
        Statement st(c, s.findSql(tr->sql));
        st.bindAll(s.params);
        st.bindAll(params, s.paramCount + 1);
        // The rowid index is built on the first find and then kept.
        s.indexKeys();
        // Rows of one table are known by their rowid; rows of a join by all their rowids, where a
        // partner that is missing on either side (an outer join, a partner deleted since) fits any.
        // The found row's values come along, so that reading it costs nothing more.
        std::vector<std::int64_t> found(static_cast<size_t>(k), RecordsetState::NoRow);
        const auto hitBlock = std::make_shared<RecordsetState::Block>();
        RecordsetState::Block &hitValues = *hitBlock;
        // Results come in the query's order, not the recordset's, so each candidate is kept only
        // if nearer to start than the hit so far. Searching forward from row 10, hits on rows 40
        // and then 12 end on 12.
        for (bool firstRow = true; st.step(); firstRow = false) {
            if (firstRow)
                s.expectColumns(c, st, size_t(m + k));
            for (int t = 0; t < k; ++t)
                found[size_t(t)] = sqlite3_column_type(st.get(), m + t) == SQLITE_NULL ? RecordsetState::NoRow
                                                                                       : sqlite3_column_int64(st.get(), m + t);
            const auto [begin, end] = s.keyIndex.equal_range(found[0]);
            for (auto it = begin; it != end; ++it) {
                const int row = s.rowOfMark(it->second);
                // A row behind start in the search direction, or no nearer than the current hit,
                // is skipped.
                if (row < 0 || (step > 0 ? row < start || (hit >= 0 && row >= hit) : row > start || (hit >= 0 && row <= hit)))
                    continue;
                bool fits = true;
                for (int t = 1; t < k && fits; ++t) {
                    const std::int64_t mine = s.key(row, t);
                    fits = mine == found[size_t(t)] || mine == RecordsetState::NoRow || found[size_t(t)] == RecordsetState::NoRow;
                }
                if (!fits)
                    continue;
                hit = row;
                hitValues.marks.assign(1, it->second);
                // For one table the found values fill the block. A join's slot is left not
                // present, so cachedValues passes it over and a window reads the row.
                hitValues.present.assign(1, k == 1 ? 1 : 0); // a join's partner is read as the window reads it
                hitValues.cells.clear();
                hitValues.bytes.clear();
                for (int f = 0; f < m; ++f)
                    hitValues.append(st.get(), f, s.fields[size_t(f)].type);
            }
        }
        st.reset();
        // freshen runs first, so a stale cache is dropped now rather than later together with the
        // found block.
        if (hit >= 0 && n > 0) {
            s.freshen();
            s.addBlock(hitBlock);
        }
    } else {
        const int m = int(s.fields.size());
        // Field values take ?1..?m; the criteria's own parameters follow from ?m+1.
        const sql::Translation tr = sql::translateExpression(criteria, m + 1);
        checkParamCount(tr.paramCount, params);
        // A snapshot's rows live in memory: each is handed to SQLite as one row of values.
        QStringList columns;
        for (int i = 0; i < m; ++i) {
            const ColumnType t = s.fields[size_t(i)].info.type;
            // Text fields carry COLLATE NOCASE, so the criteria compare them without regard to
            // case.
            const bool text = t == ColumnType::Text || t == ColumnType::Memo;
            columns << QStringLiteral("?%1%2 AS %3").arg(i + 1).arg(text ? QStringLiteral(" COLLATE NOCASE") : QString(),
                                                              quoteIdentifier(s.fields[size_t(i)].info.name));
        }
        // Each row is bound into a one-row subquery whose columns carry the field names, so the
        // criteria can name them.
        Statement st(c, QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)").arg(columns.join(QStringLiteral(", ")), tr.sql()));
        // Starts at start and steps toward the end; a start outside 0..n-1 tests nothing.
        for (int row = start; row >= 0 && row < n; row += step) {
            st.reset();
            const RowValues values = s.valuesAt(row);
            for (int i = 0; i < m; ++i)
                st.bind(i + 1, values[size_t(i)]);
            st.bindAll(params, m + 1);
            const bool match = st.step();
            st.reset();
            if (match) {
                hit = row;
                break;
            }
        }
    }
    // On no match the position stays as it was.
    s.noMatch = hit < 0;
    if (hit >= 0)
        s.moveTo(hit);
    return hit >= 0;
}

} // namespace

bool Recordset::findFirst(const QString &criteria, const Params &params)
{
    return findRow(open(s_), criteria, params, 0, 1);
}

bool Recordset::findLast(const QString &criteria, const Params &params)
{
    RecordsetState &s = open(s_);
    return findRow(s, criteria, params, s.count() - 1, -1);
}

bool Recordset::findNext(const QString &criteria, const Params &params)
{
    RecordsetState &s = open(s_);
    // From a deleted row the search starts at pos, the row that followed it; from BOF it starts at
    // row 0.
    const int start = s.deleted ? s.pos : s.pos < 0 ? 0 : s.pos + 1;
    return findRow(s, criteria, params, start, 1);
}

bool Recordset::findPrevious(const QString &criteria, const Params &params)
{
    RecordsetState &s = open(s_);
    // From EOF the search starts at the last row; otherwise at the row before the current one.
    const int start = s.deleted ? s.pos - 1 : s.pos >= s.count() ? s.count() - 1 : s.pos - 1;
    return findRow(s, criteria, params, start, -1);
}

bool Recordset::noMatch() const
{
    return open(s_).noMatch;
}

Recordset::Bookmark Recordset::bookmark() const
{
    RecordsetState &s = open(s_);
    if (s.deleted)
        recordDeleted();
    if (s.pos < 0 || s.pos >= s.count())
        noCurrentRecord();
    return s.markAt(s.pos);
}

void Recordset::setBookmark(Bookmark b)
{
    RecordsetState &s = open(s_);
    // A removed row's mark is gone, so its bookmark is refused as invalid.
    const int row = s.rowOfMark(b);
    if (row < 0)
        throw Error(jet::InvalidBookmark, QStringLiteral("Not a valid bookmark."));
    s.moveTo(row);
}

} // namespace db
