#include "platform/db/Types_p.h"

#include "platform/db/Connection_p.h"

#include <QRegularExpression>

namespace db {

// The name is trimmed and upper-cased, so matching ignores case and surrounding spaces. The size
// matters only for text, where it is clamped to 255: ("varchar", 300) gives Text 255 and ("text",
// 0) gives Text 255.
std::optional<DeclaredType> jetDdlType(const QString &name, int size)
{
    const QString n = name.trimmed().toUpper();
    // Each spelling must match the whole normalised name exactly; there is no prefix matching.
    auto is = [&](std::initializer_list<const char *> names) {
        for (const char *s : names)
            if (n == QLatin1String(s))
                return true;
        return false;
    };
    if (is({"TEXT", "CHAR", "VARCHAR", "STRING", "ALPHANUMERIC", "NVARCHAR", "NCHAR", "CHARACTER"})) {
        // Jet's TEXT without a size is a memo in DDL only when written LONGTEXT; a bare TEXT is 255.
        return DeclaredType{ColumnType::Text, size > 0 ? std::min(size, 255) : 255};
    }
    if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"}))
        return DeclaredType{ColumnType::Memo, 0};
    if (is({"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"}))
        return DeclaredType{ColumnType::YesNo, 0};
    if (is({"BYTE", "INTEGER1", "TINYINT"}))
        return DeclaredType{ColumnType::Byte, 0};
    if (is({"SHORT", "SMALLINT", "INTEGER2"}))
        return DeclaredType{ColumnType::Integer, 0};
    if (is({"LONG", "INT", "INTEGER", "INTEGER4"}))
        return DeclaredType{ColumnType::Long, 0};
    if (is({"COUNTER", "AUTOINCREMENT", "IDENTITY"}))
        return DeclaredType{ColumnType::Counter, 0};
    if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"}))
        return DeclaredType{ColumnType::Single, 0};
    // DECIMAL and NUMERIC read as Double here. parseDeclaredType adds their scale afterwards.
    if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL"}))
        return DeclaredType{ColumnType::Double, 0};
    if (is({"CURRENCY", "MONEY"}))
        return DeclaredType{ColumnType::Currency, 0};
    if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"}))
        return DeclaredType{ColumnType::DateTime, 0};
    if (is({"BINARY", "VARBINARY", "LONGBINARY", "GENERAL", "OLEOBJECT", "OLE", "IMAGE", "BLOB"}))
        return DeclaredType{ColumnType::Binary, 0};
    return std::nullopt;
}

// The regex takes a leading identifier and an optional "(n)" or "(n, m)", and ignores whatever
// follows, so "TEXT(20) NOT NULL" reads as Text 20. For "DECIMAL(10, 2)", group 2 is 10 and group
// 3 is 2, which gives Double with scale 2. Input that does not start with an identifier, including
// an empty string, gives nullopt.
std::optional<DeclaredType> parseDeclaredType(const QString &declared, bool integerPrimaryKey)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"));
    const auto m = re.match(declared);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(1).toUpper();
    // SQLite numbers an INTEGER key itself, so such a column reads as Counter rather than Long.
    if (name == QLatin1String("INTEGER") && integerPrimaryKey)
        return DeclaredType{ColumnType::Counter, 0};
    // Here a bare TEXT reads as Memo, whereas jetDdlType gives a bare TEXT a width of 255.
    // "TEXT(20)" still goes on to jetDdlType with width 20.
    if (name == QLatin1String("TEXT") && m.captured(2).isEmpty())
        return DeclaredType{ColumnType::Memo, 0}; // SQLite's own TEXT: no width
    // A missing size group converts to 0, which jetDdlType reads as "no size".
    auto type = jetDdlType(name, m.captured(2).toInt());
    // A decimal keeps its declared scale, so that readers can show its digits as declared.
    if (type && (name == QLatin1String("DECIMAL") || name == QLatin1String("NUMERIC")))
        type->scale = m.captured(3).toInt();
    return type;
}

namespace {

// Every name written here reads back through parseDeclaredType as the same ColumnType. For
// example, SHORT reads back as Integer and TEXT(20) as Text 20. A text width of 0 is written as
// TEXT(255).
QString declaredTypeName(ColumnType type, int width)
{
    switch (type) {
    case ColumnType::Text:
        return QStringLiteral("TEXT(%1)").arg(width > 0 ? width : 255);
    case ColumnType::Memo:
        return QStringLiteral("LONGTEXT"); // Jet's name for a memo; SQLite gives it text affinity
    case ColumnType::YesNo:
        return QStringLiteral("YESNO");
    case ColumnType::Byte:
        return QStringLiteral("BYTE");
    case ColumnType::Integer:
        return QStringLiteral("SHORT");
    case ColumnType::Long:
        return QStringLiteral("LONG");
    case ColumnType::Counter:
        return QStringLiteral("COUNTER");
    case ColumnType::Single:
        return QStringLiteral("SINGLE");
    case ColumnType::Double:
        return QStringLiteral("DOUBLE");
    case ColumnType::Currency:
        return QStringLiteral("CURRENCY");
    case ColumnType::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnType::Binary:
        return QStringLiteral("BINARY");
    }
    return QString();
}

} // namespace

// Bool is written as 1 or 0, which matches how Yes/No is stored, and a blob becomes an X'..' hex
// literal. Integer, Double and Currency fall through to toString, which for a Double gives
// numberText's '.'-pointed digits with no exponent.
QString literalSql(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("NULL");
    case Value::Type::Text:
        return quoteText(v.toString());
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Value::Type::Blob:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(v.toBytes().toHex()));
    default:
        return v.toString();
    }
}

// For width 10, the CHECK reads length(CAST(name AS BLOB)) <= 10 OR displaywidth(name) <= 10.
// "abc" is 3 bytes and passes on the first test; a 12-byte text has its display width counted.
QString widthCheckSql(const QString &quotedName, int width)
{
    // A text takes at most as many columns as its UTF-8 bytes, so SQLite's own length decides the
    // usual case and the display width is counted only for a long text. (Names go in by
    // concatenation: a "%1" in a name stays as it is.)
    const QString limit = QString::number(width);
    return QStringLiteral("CHECK (length(CAST(") + quotedName + QStringLiteral(" AS BLOB)) <= ") + limit + QStringLiteral(" OR displaywidth(")
         + quotedName + QStringLiteral(") <= ") + limit + QLatin1Char(')');
}

// This form counts display width for every value, without the byte-length test.
QString earlierWidthCheckSql(const QString &quotedName, int width)
{
    return QStringLiteral("CHECK (displaywidth(") + quotedName + QStringLiteral(") <= ") + QString::number(width) + QLatin1Char(')');
}

// A counter key returns early with neither NOT NULL nor DEFAULT, because SQLite fills the rowid
// itself. Otherwise clauses come in this order: type, collation, width constraint, NOT NULL,
// DEFAULT. A required Text of width 20 gives TEXT(20) COLLATE NOCASE, the width_ constraint and
// NOT NULL.
QString columnSql(const ColumnDef &def, bool counterIsKey, bool impliedDefault)
{
    const QString name = quoteIdentifier(def.name);
    if (def.type == ColumnType::Counter && counterIsKey)
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString sql = name + QLatin1Char(' ') + declaredTypeName(def.type, def.width);
    if (def.type == ColumnType::Text || def.type == ColumnType::Memo)
        sql += QStringLiteral(" COLLATE NOCASE");
    if (def.type == ColumnType::Text) {
        // A width of 0 means 255, as in declaredTypeName, so TEXT(n) and the CHECK agree.
        const int width = def.width > 0 ? def.width : 255;
        // The CHECK's name carries "width_", which the error mapping turns into FieldTooSmall.
        sql += QStringLiteral(" CONSTRAINT ") + quoteIdentifier(QStringLiteral("width_") + def.name) + QLatin1Char(' ') + widthCheckSql(name, width);
    }
    if (def.required)
        sql += QStringLiteral(" NOT NULL");
    // A null default counts as none. The default passes through valueForColumn first: a text "yes"
    // default on a Yes/No becomes Bool true, which literalSql writes as 1.
    if (def.defaultValue && !def.defaultValue->isNull())
        sql += QStringLiteral(" DEFAULT ") + literalSql(valueForColumn(*def.defaultValue, def.type));
    else if (def.type == ColumnType::YesNo && impliedDefault)
        sql += QStringLiteral(" DEFAULT 0"); // Jet's Yes/No is never null
    return sql;
}

// Null passes through unchanged for every type, including Yes/No. Whole-number types round a
// stored double half to even through toInt, so 2.5 in a Long becomes 2. DateTime stays text.
Value typedValue(const Value &raw, ColumnType type)
{
    if (raw.isNull())
        return raw;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::DateTime:
        return raw.type() == Value::Type::Text ? raw : Value(raw.toString());
    case ColumnType::YesNo:
        return Value(raw.toBool());
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long:
    case ColumnType::Counter:
        return raw.type() == Value::Type::Integer ? raw : Value(raw.toInt());
    case ColumnType::Single:
    case ColumnType::Double:
        return raw.type() == Value::Type::Double ? raw : Value(raw.toDouble());
    case ColumnType::Currency:
        return Value(raw.toCurrency());
    case ColumnType::Binary:
        return raw.type() == Value::Type::Blob ? raw : Value(raw.toBytes());
    }
    return raw;
}

// This differs from typedValue only on null: a null for Yes/No becomes false.
Value valueForColumn(const Value &v, ColumnType type)
{
    if (v.isNull())
        return type == ColumnType::YesNo ? Value(false) : v; // Jet's Yes/No is never null
    return typedValue(v, type);
}

// The rowid flag is set only when the declared type is exactly INTEGER (any case, no size or
// trailing words) and the column is in the key. settleRowidAlias may still clear it.
RawColumn rawColumn(const QString &name, const QString &declared, bool notNull, bool primaryKey)
{
    RawColumn col;
    col.info.name = name;
    col.rowidAlias = primaryKey && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    col.info.required = notNull;
    // parseDeclaredType is called without integerPrimaryKey, so INTEGER reads as Long until
    // settleRowidAlias decides. An unknown or empty declared type falls back to Double. A width is
    // kept only for Text.
    if (auto t = parseDeclaredType(declared)) {
        col.info.type = t->type;
        col.info.width = t->type == ColumnType::Text ? t->width : 0;
        col.info.scale = t->scale;
    } else {
        col.info.type = ColumnType::Double;
    }
    return col;
}

// With a composite key, keyColumns is above 1 and no column stays an alias. For PRIMARY KEY(a, b)
// with a INTEGER, a stays Long. A sole INTEGER key becomes a required Counter.
void settleRowidAlias(std::vector<RawColumn> &columns, int keyColumns)
{
    for (RawColumn &col : columns) {
        col.rowidAlias = col.rowidAlias && keyColumns == 1;
        if (col.rowidAlias) {
            col.info.type = ColumnType::Counter;
            col.info.required = true;
        }
    }
}

namespace {

std::vector<RawColumn> rawColumns(Connection &c, const QString &schema, const QString &table)
{
    Statement st(c, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1, ?2) ORDER BY cid"));
    st.bind(1, Value(table));
    st.bind(2, Value(schema));
    std::vector<RawColumn> out;
    int keyColumns = 0;
    while (st.step()) {
        const bool pk = st.raw(3).toInt() > 0;
        keyColumns += pk ? 1 : 0;
        out.push_back(rawColumn(st.raw(0).toString(), st.raw(1).toString(), st.raw(2).toBool(), pk));
    }
    settleRowidAlias(out, keyColumns);
    return out;
}

// The prefix is joined to the unquoted table name before quoting, so the name matches what
// roundsByTriggers binds.
QString triggerName(const char *kind, const QString &table)
{
    return quoteIdentifier(QLatin1String(kind) + table);
}

} // namespace

// The rowidAlias flag is dropped; its effect stays in the Counter type and the required flag.
std::vector<ColumnInfo> tableColumns(Connection &c, const QString &schema, const QString &table)
{
    std::vector<ColumnInfo> out;
    for (const RawColumn &col : rawColumns(c, schema, table))
        out.push_back(col.info);
    return out;
}

// With rounding and counters both on, the counter conditions join the jet_insert_ trigger instead
// of getting a jet_counter_ trigger of their own. With rounding off, no update trigger is built.
QStringList jetTriggerSql(const QString &create, const QString &on, const QString &table, const std::vector<RawColumn> &columns,
                          bool rounding, bool counters)
{
    QStringList fixInsert, fixUpdate, setInsert, setUpdate, updatedColumns;
    for (const RawColumn &raw : columns) {
        const ColumnInfo &col = raw.info;
        const QString q = quoteIdentifier(col.name);
        // Currency example: 1.23456 gives 12345.6 + 0.5, cast to 12346, which is 1.2346 and
        // differs, so the trigger fires. For 1.5 the result is 1.5 again and it does not fire. A
        // null amount makes the comparison null, so that column does not fire it.
        if (rounding && (col.type == ColumnType::Currency || col.type == ColumnType::YesNo)) {
            const QString fn = col.type == ColumnType::Currency ? QStringLiteral("curround") : QStringLiteral("jetbool");
            // The test uses comparisons only: a function call or an IN list in a trigger's
            // condition costs more than the insert itself. An amount needs rounding exactly when it differs from its
            // ten-thousandths taken back to a double (a text or blob always differs, and the
            // function then refuses it); a Yes/No when it is not 0 or 1.
            const QString test = col.type == ColumnType::Currency
                                   ? QStringLiteral("NEW.%1 <> CAST(NEW.%1 * 10000 + (CASE WHEN NEW.%1 < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER) / 10000.0")
                                         .arg(q)
                                   : QStringLiteral("(NEW.%1 IS NULL OR (NEW.%1 <> 0 AND NEW.%1 <> 1))").arg(q);
            const QString set = QStringLiteral("%1 = %2(%1)").arg(q, fn);
            fixInsert << test;
            fixUpdate << test;
            setInsert << set;
            setUpdate << set;
            updatedColumns << q;
        } else if (counters && col.type == ColumnType::Counter && !raw.rowidAlias) {
            fixInsert << QStringLiteral("NEW.%1 IS NULL").arg(q);
            // The counter takes the table's highest value plus 1, or 1 on an empty table. The
            // coalesce keeps a value already given, because in the merged insert trigger a
            // Currency test may fire the trigger for a row whose counter is set.
            setInsert << QStringLiteral("%1 = coalesce(%1, (SELECT coalesce(max(%1), 0) + 1 FROM %2))").arg(q, quoteIdentifier(table));
        }
    }
    // Names go in by concatenation only: a name may hold "%1".
    const QString t = quoteIdentifier(table);
    const QString update = QStringLiteral(" BEGIN UPDATE ") + t + QStringLiteral(" SET ");
    // The trigger finds the new row by its rowid.
    const QString end = QStringLiteral(" WHERE rowid = NEW.rowid; END");
    QStringList out;
    if (!fixInsert.isEmpty())
        out << create + triggerName(rounding ? "jet_insert_" : "jet_counter_", table) + QStringLiteral(" AFTER INSERT ON ") + on
                   + QStringLiteral(" WHEN ") + fixInsert.join(QLatin1String(" OR ")) + update + setInsert.join(QLatin1String(", ")) + end;
    // The trigger watches only the rounded columns, so updates to other columns never fire it and
    // counters are never renumbered.
    if (!fixUpdate.isEmpty())
        out << create + triggerName("jet_update_", table) + QStringLiteral(" AFTER UPDATE OF ") + updatedColumns.join(QLatin1String(", "))
                   + QStringLiteral(" ON ") + on + QStringLiteral(" WHEN ") + fixUpdate.join(QLatin1String(" OR ")) + update
                   + setUpdate.join(QLatin1String(", ")) + end;
    return out;
}

// Either trigger name in the schema is enough. The result is false when the count yields no row.
bool roundsByTriggers(Connection &c, const QString &schema, const QString &table)
{
    Statement st(c, QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'trigger' AND name IN (?1, ?2)").arg(quoteIdentifier(schema)));
    st.bind(1, Value(QStringLiteral("jet_insert_") + table));
    st.bind(2, Value(QStringLiteral("jet_update_") + table));
    return st.step() && st.raw(0).toInt() > 0;
}

// IF EXISTS lets a table that lacks any of the three triggers pass. The schema change is reported
// to the connection afterwards.
void dropJetTriggers(Connection &c, const QString &schema, const QString &table)
{
    const QString s = quoteIdentifier(schema) + QLatin1Char('.');
    c.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + s + triggerName("jet_insert_", table) + QStringLiteral("; DROP TRIGGER IF EXISTS ") + s
           + triggerName("jet_update_", table) + QStringLiteral("; DROP TRIGGER IF EXISTS ") + s + triggerName("jet_counter_", table));
    c.schemaChanged();
}

// Dropping first lets the triggers be created again under the same names, and conditions for
// columns that no longer exist disappear. Columns are read fresh, and counters are always
// included.
void refreshJetTriggers(Connection &c, const QString &schema, const QString &table, bool rounding)
{
    dropJetTriggers(c, schema, table);
    const QString create = QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(schema) + QLatin1Char('.');
    for (const QString &sql : jetTriggerSql(create, quoteIdentifier(table), table, rawColumns(c, schema, table), rounding, true))
        c.exec(sql);
    c.schemaChanged();
}

} // namespace db
