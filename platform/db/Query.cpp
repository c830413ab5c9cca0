/*
 * Answers what the recordset layer needs to know about a SELECT. resolveTable finds which schema
 * holds a table or view, and describeResult gives each result column its origin and a type.
 * readTyped reads a value as that type. A declared type from SQLite is kept as it is. An
 * expression is matched to its select item and typed by inferType from the columns it reads, which
 * ColumnTypes looks up and caches per table.
 */
#include "platform/db/Query_p.h"

#include <sqlite3.h>

#include <map>

namespace db {

// With a schema other than main it looks in that schema alone. For main it looks in temp, then
// main. With no schema it also looks in each attached alias, in the order of c.attached. The first
// table or view whose name matches without regard to case wins.
ResolvedTable resolveTable(Connection &c, const QString &schema, const QString &table)
{
    QStringList schemas;
    if (!schema.isEmpty() && schema != QLatin1String("main")) {
        schemas << schema;
    } else {
        schemas << QStringLiteral("temp") << QStringLiteral("main");
        if (schema.isEmpty())
            for (const auto &a : c.attached)
                schemas << a.alias;
    }
    for (const QString &s : schemas) {
        Statement st(c, QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE")
                            .arg(quoteIdentifier(s)));
        st.bind(1, Value(table));
        if (st.step())
            return ResolvedTable{s, st.raw(0).toString(), st.raw(1).toString() == QLatin1String("view")};
    }
    // An unknown name gives a ResolvedTable whose schema is empty.
    return ResolvedTable{};
}

namespace {

// Declared types of table columns by name; each table's column list is read at most once per
// instance.
class ColumnTypes {
public:
    explicit ColumnTypes(Connection &c) : c_(c) {}

    std::optional<DeclaredType> find(const sql::TableRef &ref, const QString &column)
    {
        const auto &columns = of(ref);
        for (const ColumnInfo &info : columns)
            if (info.name.compare(column, Qt::CaseInsensitive) == 0)
                return DeclaredType{info.type, info.width};
        return std::nullopt;
    }

private:
    const std::vector<ColumnInfo> &of(const sql::TableRef &ref)
    {
        // Table names fold case, so Orders and ORDERS share an entry. An unknown table caches an
        // empty list, so resolveTable is not asked about it again.
        const QString key = ref.schema + QLatin1Char('.') + ref.table.toLower();
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            const ResolvedTable t = resolveTable(c_, ref.schema, ref.table);
            it = cache_.emplace(key, t.schema.isEmpty() ? std::vector<ColumnInfo>() : tableColumns(c_, t.schema, t.table)).first;
        }
        return it->second;
    }

    Connection &c_;
    std::map<QString, std::vector<ColumnInfo>> cache_;
};

// Types one select item from what expressionTypes found in it. Concatenation gives Memo, an opaque
// expression gives no type, and a bare count gives a Long. Otherwise the types of the columns it
// reads decide, then its literals.
std::optional<DeclaredType> inferType(const sql::Tokens &tokens, const sql::SelectItem &item, const sql::SelectParts &parts,
                                      ColumnTypes &types)
{
    const sql::ExpressionTypes e = sql::expressionTypes(tokens, item.begin, item.end, parts);
    if (e.concatenation)
        return DeclaredType{ColumnType::Memo, 0};
    if (e.opaque)
        return std::nullopt;
    // A count over no column and without division, such as count(*), is a Long.
    if (e.count && e.columns.empty() && !e.division)
        return DeclaredType{ColumnType::Long, 0};
    bool text = false, real = false, money = false, whole = false;
    for (const auto &[ref, column] : e.columns) {
        std::optional<DeclaredType> t;
        // A qualified column is looked up in its own table. A bare one is tried in each FROM table
        // in turn, and the first that has it wins.
        if (ref) {
            t = types.find(*ref, column);
        } else {
            for (const sql::TableRef &r : parts.refs)
                if ((t = types.find(r, column)))
                    break;
        }
        // A column found in no table does not count.
        if (!t)
            continue;
        switch (t->type) {
        case ColumnType::Text:
        case ColumnType::Memo:
        case ColumnType::DateTime:
            text = true;
            break;
        case ColumnType::Single:
        case ColumnType::Double:
            real = true;
            break;
        case ColumnType::Currency:
            money = true;
            break;
        // A Binary column leaves the whole expression untyped.
        case ColumnType::Binary:
            return std::nullopt;
        // YesNo, Byte, Integer, Long, Counter and any other type count as whole numbers.
        default:
            whole = true;
            break;
        }
    }
    const bool numeric = real || money || whole;
    // When no column is known, literals decide: 'a' gives Memo, 1.5 or 1/2 gives Double, and 7
    // gives Long. With no literal there is no type.
    if (!text && !numeric) {
        if (e.textLiteral && !e.integerLiteral && !e.realLiteral)
            return DeclaredType{ColumnType::Memo, 0};
        if (e.realLiteral || (e.integerLiteral && e.division))
            return DeclaredType{ColumnType::Double, 0};
        if (e.integerLiteral)
            return DeclaredType{ColumnType::Long, 0};
        return std::nullopt;
    }
    // Text mixed with numbers keeps SQLite's own types.
    if (text)
        return numeric ? std::nullopt : std::optional<DeclaredType>(DeclaredType{ColumnType::Memo, 0});
    // For example, avg(qty) or price / 2 is a Double, even when price is Currency.
    if (real || e.division || e.average)
        return DeclaredType{ColumnType::Double, 0};
    // For example, price * qty mixes money with a whole number and stays Currency.
    if (money)
        return DeclaredType{ColumnType::Currency, 0};
    // Whole numbers alone give Long, or Double with a real literal: qty * 2 is a Long, qty * 1.5 a
    // Double.
    return DeclaredType{e.realLiteral ? ColumnType::Double : ColumnType::Long, 0};
}

} // namespace

// Names and origins come from the prepared statement. A column with a declared type parses it, and
// an expression is matched to its select item and inferred. ColumnTypes lives for this call only,
// so each table's columns are read once per call.
std::vector<ResultColumn> describeResult(Connection &c, const Statement &st, int count, const sql::Tokens &tokens,
                                         const sql::SelectParts &parts)
{
    ColumnTypes types(c);
    std::vector<ResultColumn> out;
    for (int i = 0; i < count; ++i) {
        ResultColumn col;
        col.name = st.columnName(i);
        col.originDatabase = st.originDatabase(i);
        col.originTable = st.originTable(i);
        col.originColumn = st.originColumn(i);
        const QString declared = st.declaredType(i);
        if (!declared.isEmpty()) {
            col.type = parseDeclaredType(declared);
        } else if (parts.valid) {
            for (const sql::SelectItem &item : parts.items) {
                if (item.star)
                    continue;
                // An alias matches without regard to case. An unaliased item matches only when its
                // text equals the column name exactly. Star items never match, and the first match
                // wins.
                if (item.alias.compare(col.name, Qt::CaseInsensitive) == 0
                    || (item.alias.isEmpty() && item.text == col.name)) {
                    col.type = inferType(tokens, item, parts, types);
                    break;
                }
            }
        }
        out.push_back(col);
    }
    return out;
}

// The lambda holds c by reference, so the connection must outlive the returned resolver.
sql::SchemaResolver schemaResolver(Connection &c)
{
    return [&c](const QString &file) { return c.schemaFor(file); };
}

namespace {
} // namespace

Value readTyped(sqlite3_stmt *s, int column, const std::optional<DeclaredType> &type)
{
    // An untyped column keeps SQLite's own kind.
    if (!type)
        return columnValue(s, column);
    // The usual pairs of stored kind and column type straight from SQLite, without an interim value.
    const int stored = sqlite3_column_type(s, column);
    switch (type->type) {
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::DateTime:
        if (stored == SQLITE_TEXT)
            return Value(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column)));
        break;
    case ColumnType::YesNo:
        if (stored == SQLITE_INTEGER)
            return Value(sqlite3_column_int64(s, column) != 0);
        break;
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long:
    case ColumnType::Counter:
        // Whole-number types take only stored integers directly; a float or text takes the general
        // path below.
        if (stored == SQLITE_INTEGER)
            return Value(std::int64_t(sqlite3_column_int64(s, column)));
        break;
    case ColumnType::Single:
    case ColumnType::Double:
        if (stored == SQLITE_FLOAT)
            return Value(sqlite3_column_double(s, column));
        // A stored integer in a floating column is widened to double.
        if (stored == SQLITE_INTEGER)
            return Value(double(sqlite3_column_int64(s, column)));
        break;
    case ColumnType::Currency:
        // Stored as a whole number or as the double nearest its four decimals.
        if (stored == SQLITE_FLOAT)
            return Value(Currency::fromDouble(sqlite3_column_double(s, column)));
        if (stored == SQLITE_INTEGER) {
            const std::int64_t whole = sqlite3_column_int64(s, column);
            // A whole number inside ±MaxWhole is scaled by Currency::Scale into ten-thousandths;
            // any other takes the general path.
            if (whole > -Currency::MaxWhole && whole < Currency::MaxWhole)
                return Value(Currency::fromTenThousandths(whole * Currency::Scale));
        }
        break;
    case ColumnType::Binary:
        break;
    }
    // NULL stays Null in every column type instead of being converted.
    if (stored == SQLITE_NULL)
        return Value();
    // Any other pairing, such as text in a number column or anything in a Binary column, converts
    // through columnValue and typedValue.
    return typedValue(columnValue(s, column), type->type);
}

} // namespace db
