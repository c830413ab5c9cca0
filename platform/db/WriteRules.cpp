#include "platform/db/WriteRules_p.h"

#include "platform/db/Query_p.h"
#include "platform/db/Value_p.h"

#include <algorithm>

namespace db {

namespace {

using sql::Token;
using sql::Tokens;

// The function that stores a value of the type by its rule; null for a type without one.
const char *ruleOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Currency:
        return "curround";
    case ColumnType::YesNo:
        return "jetbool";
    default:
        return nullptr;
    }
}

// The table a statement writes, at `i`; returns the index after its name.
size_t readTarget(const Tokens &t, size_t i, QString &schema, QString &table)
{
    if (i >= t.size() || !t[i].isName())
        return i;
    if (i + 2 < t.size() && t[i + 1].isOp(".") && t[i + 2].isName()) {
        schema = t[i].name();
        table = t[i + 2].name();
        return i + 3;
    }
    schema.clear(); // unqualified: SQLite looks in temp, main and the attached files in turn
    table = t[i].name();
    return i + 1;
}

// The end of the expression that starts at `begin`: the first top-level comma, closing
// parenthesis or one of the words that end it.
size_t expressionEnd(const Tokens &t, size_t begin, size_t end, std::initializer_list<const char *> words = {})
{
    int depth = 0;
    for (size_t i = begin; i < end; ++i) {
        if (t[i].isOp("(")) {
            ++depth;
        } else if (t[i].isOp(")")) {
            if (depth-- == 0)
                return i;
        } else if (depth == 0) {
            if (t[i].isOp(","))
                return i;
            for (const char *w : words)
                if (t[i].isWord(w))
                    return i;
        }
    }
    return end;
}

// Collects what a statement's values need: a bare parameter gets a rule, anything else is wrapped.
class Rules {
public:
    void value(const Tokens &t, size_t begin, size_t end, ColumnType type)
    {
        const char *fn = ruleOf(type);
        if (!fn || begin >= end)
            return;
        if (end - begin == 1 && t[begin].kind == Token::Param)
            params.push_back({t[begin].text.mid(1).toInt(), type});
        else
            wraps.push_back({begin, end, fn});
    }

    QString apply(Tokens t) const
    {
        // From the last to the first, so that the places still hold.
        for (auto w = wraps.rbegin(); w != wraps.rend(); ++w) {
            t.insert(t.begin() + long(w->end), Token{Token::Op, QStringLiteral(")"), QString()});
            const QString space = t[w->begin].space;
            t[w->begin].space.clear();
            t.insert(t.begin() + long(w->begin), {Token{Token::Word, QString::fromLatin1(w->fn), space}, Token{Token::Op, QStringLiteral("("), QString()}});
        }
        return sql::join(t);
    }

    bool any() const { return !params.empty() || !wraps.empty(); }

    std::vector<ParamRule> params;

private:
    struct Wrap {
        size_t begin, end;
        const char *fn;
    };
    std::vector<Wrap> wraps; // in the order of the statement
};

// The columns of the table a statement writes; empty when it is no table of the layer's kind or
// one whose triggers round (on a connection that runs them).
std::vector<ColumnInfo> ruledColumns(Connection &c, const QString &schema, const QString &table)
{
    const ResolvedTable t = resolveTable(c, schema, table);
    if (t.schema.isEmpty() || t.isView || (!c.dataOnly && roundsByTriggers(c, t.schema, t.table)))
        return {};
    return tableColumns(c, t.schema, t.table);
}

ColumnType typeOf(const std::vector<ColumnInfo> &columns, const QString &name)
{
    for (const ColumnInfo &col : columns)
        if (col.name.compare(name, Qt::CaseInsensitive) == 0)
            return col.type;
    return ColumnType::Text; // unknown here: SQLite will say so
}

bool anyRuled(const std::vector<ColumnType> &types)
{
    for (ColumnType t : types)
        if (ruleOf(t))
            return true;
    return false;
}

WriteRules insertRules(Connection &c, const sql::Translation &tr)
{
    const Tokens &t = tr.tokens;
    WriteRules out{tr.sql(), {}};
    size_t i = 1;
    if (i < t.size() && t[i].isWord("or"))
        i += 2;
    if (i >= t.size() || !t[i].isWord("into"))
        return out;
    QString schema, table;
    const size_t nameEnd = readTarget(t, i + 1, schema, table);
    const std::vector<ColumnInfo> columns = ruledColumns(c, schema, table);
    if (columns.empty())
        return out;
    // The columns written, by the statement's list or all of the table's in their order.
    size_t at = nameEnd;
    std::vector<ColumnType> types;
    QStringList names;
    if (at < t.size() && t[at].isOp("(") && !(at + 1 < t.size() && t[at + 1].isWord("select"))) {
        const size_t close = sql::afterParens(t, at) - 1;
        for (size_t k = at + 1; k < close; ++k)
            if (t[k].isName()) {
                types.push_back(typeOf(columns, t[k].name()));
                names << t[k].text;
            }
        at = close + 1;
    } else {
        for (const ColumnInfo &col : columns) {
            types.push_back(col.type);
            names << quoteIdentifier(col.name);
        }
    }
    if (!anyRuled(types) || at >= t.size())
        return out;
    if (t[at].isWord("select")) {
        out.sql = ruledInsertSelect(sql::join(t, 0, nameEnd) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                    types, sql::join(t, at));
        return out;
    }
    if (!t[at].isWord("values"))
        return out; // DEFAULT VALUES: the defaults keep the rules
    Rules rules;
    for (size_t open = at + 1; open < t.size() && t[open].isOp("(");) {
        const size_t close = sql::afterParens(t, open) - 1;
        size_t begin = open + 1;
        for (size_t k = 0; begin <= close; ++k) {
            const size_t end = expressionEnd(t, begin, close);
            if (k < types.size())
                rules.value(t, begin, end, types[k]);
            begin = end + 1;
        }
        open = close + 1;
        if (open + 1 < t.size() && t[open].isOp(","))
            ++open;
    }
    out.sql = rules.apply(t);
    out.params = rules.params;
    return out;
}

WriteRules updateRules(Connection &c, const sql::Translation &tr)
{
    const Tokens &t = tr.tokens;
    WriteRules out{tr.sql(), {}};
    size_t i = 1;
    if (i < t.size() && t[i].isWord("or"))
        i += 2;
    QString schema, table;
    size_t at = readTarget(t, i, schema, table);
    if (at < t.size() && t[at].isWord("as"))
        at += 2;
    else if (at < t.size() && t[at].isName() && !t[at].isWord("set"))
        ++at; // an alias
    if (at >= t.size() || !t[at].isWord("set"))
        return out;
    const std::vector<ColumnInfo> columns = ruledColumns(c, schema, table);
    if (columns.empty())
        return out;
    Rules rules;
    for (size_t k = at + 1; k + 2 < t.size();) {
        const size_t end = expressionEnd(t, k, t.size(), {"from", "where", "order", "limit", "returning"});
        // "column = value"; a list of columns set from a row value is left to SQLite as it is.
        if (t[k].isName() && t[k + 1].isOp("="))
            rules.value(t, k + 2, end, typeOf(columns, t[k].name()));
        if (end >= t.size() || !t[end].isOp(","))
            break;
        k = end + 1;
    }
    if (!rules.any())
        return out;
    out.sql = rules.apply(t);
    out.params = rules.params;
    return out;
}

} // namespace

WriteRules writeRules(Connection &c, const sql::Translation &tr)
{
    switch (tr.kind) {
    case sql::Kind::Insert:
        return insertRules(c, tr);
    case sql::Kind::Update:
        return updateRules(c, tr);
    default:
        return WriteRules{tr.sql(), {}};
    }
}

QString ruledInsertSelect(const QString &head, const std::vector<ColumnType> &types, const QString &select)
{
    if (!anyRuled(types))
        return head + QLatin1Char(' ') + select;
    // The rows come by position from a named result whatever names the SELECT gives its columns.
    QStringList names, values;
    for (size_t k = 0; k < types.size(); ++k) {
        const QString name = QStringLiteral("__v%1").arg(k + 1);
        names << name;
        const char *fn = ruleOf(types[k]);
        values << (fn ? QString::fromLatin1(fn) + QLatin1Char('(') + name + QLatin1Char(')') : name);
    }
    return QStringLiteral("WITH __rows(") + names.join(QStringLiteral(", ")) + QStringLiteral(") AS (") + select + QStringLiteral(") ") + head
         + QStringLiteral(" SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM __rows");
}

Value storedValue(const Value &v, ColumnType type)
{
    if (type == ColumnType::YesNo)
        return Value(v.toBool()); // null is No: Jet's Yes/No is never null
    if (type != ColumnType::Currency || v.isNull() || v.type() == Value::Type::Currency)
        return v;
    if (v.type() == Value::Type::Text) {
        const QString text = v.toString();
        if (Currency::parse(text) || parseNumber(text))
            return Value(v.toCurrency());
    } else if (v.type() != Value::Type::Blob) {
        return Value(v.toCurrency());
    }
    throw Error(jet::TypeMismatch, describeFailure(jet::TypeMismatch) + QStringLiteral("：“%1”不是金额。").arg(v.toString()));
}

const Params &ruledParams(const Params &params, const std::vector<ParamRule> &rules, Params &ruled)
{
    const auto keeps = [&](const ParamRule &r) {
        if (r.index < 1 || size_t(r.index) > params.size())
            return true;
        const Value::Type t = params[size_t(r.index - 1)].type();
        return r.type == ColumnType::YesNo ? t == Value::Type::Bool : t == Value::Type::Currency || t == Value::Type::Null;
    };
    if (std::all_of(rules.begin(), rules.end(), keeps))
        return params;
    ruled = params;
    for (const ParamRule &r : rules)
        if (!keeps(r))
            ruled[size_t(r.index - 1)] = storedValue(ruled[size_t(r.index - 1)], r.type);
    return ruled;
}

} // namespace db
