/*
 * Translates Jet SQL into SQLite's dialect by tokenizing the text once and rewriting the token
 * list, then reads the parts of a SELECT. Each token keeps the blanks that preceded it, so join
 * rebuilds the text with its spacing after tokens are erased, inserted or replaced. translate
 * strips trailing semicolons, numbers the parameters and rewrites Jet's words and operators, then
 * handles TOP and tables of other files, then the statement's own form (SELECT ... INTO, CREATE
 * TABLE, ALTER TABLE, indexes), recording the kind and target. analyzeSelect marks the token
 * ranges of a SELECT's list, FROM and WHERE and fills its table references and items;
 * expressionTypes reads one item's range against those references. Syntax problems throw Error
 * through syntaxError.
 */
#include "platform/db/JetSql_p.h"

#include "platform/db/Connection_p.h"
#include "platform/db/Error.h"
#include "platform/db/Types_p.h"

#include <QRegularExpression>

namespace db::sql {

// Only Word tokens compare, and without regard to case, so a bracketed [select] is never taken for
// the keyword.
bool Token::isWord(const char *word) const
{
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::isOp(const char *op) const
{
    return kind == Op && text == QLatin1String(op);
}

// Strips the first and last character of a Bracket token; tokenize stores backtick names in
// brackets too, so one rule serves both.
QString Token::name() const
{
    if (kind == Bracket)
        return text.mid(1, text.size() - 2);
    return text;
}

// Expects text in the form quoted() builds: the outer apostrophes go and doubled ones are undone,
// e.g. 'it''s' gives it's.
QString Token::stringValue() const
{
    QString s = text.mid(1, text.size() - 2);
    s.replace(QLatin1String("''"), QLatin1String("'"));
    return s;
}

namespace {

// Declared noreturn so that callers such as afterParens can end with it and return no value.
[[noreturn]] void syntaxError(const QString &what)
{
    throw Error(jet::SyntaxError, QStringLiteral("Syntax error: %1").arg(what));
}

// Every character above 0x80 counts as part of a name, so names written in other scripts tokenize
// as single words.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

// Doubles each apostrophe and wraps the value, e.g. it's becomes 'it''s'.
QString quoted(const QString &value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// A Jet date literal's content as the system's date text: "2003-5-20" becomes "2003-05-20", a US
// "5/20/2003" too; a time part is kept after one blank.
QString dateText(const QString &content)
{
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})\\s*(.*)$"));
    static const QRegularExpression us(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*(.*)$"));
    // Turns a one-digit month or day into two digits, e.g. "5" becomes "05".
    auto pad = [](const QString &n) { return n.size() == 1 ? QLatin1Char('0') + n : n; };
    QString year, month, day, time;
    if (auto m = iso.match(content); m.hasMatch()) {
        year = m.captured(1), month = m.captured(2), day = m.captured(3), time = m.captured(4);
    } else if (auto u = us.match(content); u.hasMatch()) {
        // The US form is month/day/year: "5/20/2003 10:00" gives year 2003, month 5, day 20 and
        // yields "2003-05-20 10:00".
        year = u.captured(3), month = u.captured(1), day = u.captured(2), time = u.captured(4);
    } else {
        // Any other form, such as a month written as a word, passes through only trimmed.
        return content.trimmed();
    }
    QString text = year + QLatin1Char('-') + pad(month) + QLatin1Char('-') + pad(day);
    // The time is appended only when it is not blank, so a plain date gets no trailing blank.
    if (!time.trimmed().isEmpty())
        text += QLatin1Char(' ') + time.trimmed();
    return text;
}

// Words that isKeyword reports, so that clause words are not taken for table names, aliases or
// file names.
const char *const keywords[] = {
    "select", "from", "where", "group", "order", "by", "having", "limit", "offset", "union", "except", "intersect",
    "inner", "left", "right", "full", "outer", "cross", "join", "natural", "on", "using", "as", "and", "or", "not",
    "null", "is", "in", "like", "between", "case", "when", "then", "else", "end", "distinct", "all", "exists",
    "into", "values", "set", "insert", "update", "delete", "asc", "desc", "escape", "collate", "window", "over",
};

} // namespace

bool isKeyword(const Token &t)
{
    if (t.kind != Token::Word)
        return false;
    for (const char *k : keywords)
        if (t.isWord(k))
            return true;
    return false;
}

// Blanks collect in `space` and go to the next token pushed; blanks after the last token are
// dropped.
Tokens tokenize(const QString &sql)
{
    Tokens out;
    QString space;
    const int n = int(sql.size());
    int i = 0;
    auto push = [&](Token::Kind kind, const QString &text) {
        out.push_back(Token{kind, text, space});
        space.clear();
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            space += c;
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Jet takes both quotes for texts; SQLite gets apostrophes.
            QString value;
            // Inside a text, a doubled quote of the opening kind is one literal quote, e.g. "say
            // ""hi""" yields say "hi". A quote of the other kind is kept as it is.
            int j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    syntaxError(QStringLiteral("unterminated text in %1").arg(sql));
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        value += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                value += sql[j];
            }
            // Re-quoted with apostrophes, because SQLite would take a double-quoted text for an
            // identifier.
            push(Token::String, quoted(value));
            i = j + 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            // A name runs to the first closing character with no escape, so a bracketed name
            // cannot contain ']'.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const int j = sql.indexOf(close, i + 1);
            if (j < 0)
                syntaxError(QStringLiteral("unterminated name in %1").arg(sql));
            push(Token::Bracket, QLatin1Char('[') + sql.mid(i + 1, j - i - 1) + QLatin1Char(']'));
            i = j + 1;
        } else if (c == QLatin1Char('#') && sql.indexOf(QLatin1Char('#'), i + 1) > i) {
            const int j = sql.indexOf(QLatin1Char('#'), i + 1);
            // The date becomes an ordinary text literal, e.g. #5/20/2003# gives '2003-05-20'.
            push(Token::String, quoted(dateText(sql.mid(i + 1, j - i - 1))));
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit()
                                   && (out.empty() || !(out.back().isName() && space.isEmpty())))) {
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            // The exponent is taken only when a digit follows its optional sign: "2e+5" is one
            // number, while "2ex" gives the number "2" and the word "ex".
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            push(Token::Number, sql.mid(i, j - i));
            i = j;
        } else if (isNameChar(c)) {
            int j = i;
            while (j < n && isNameChar(sql[j]))
                ++j;
            push(Token::Word, sql.mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char('?')) {
            push(Token::Param, QStringLiteral("?"));
            ++i;
        } else {
            // These pairs are one operator token, e.g. "<>"; every other character becomes a
            // one-character Op.
            static const char *const twoChar[] = {"<=", ">=", "<>", "!=", "||", "==", "<<", ">>"};
            QString op(c);
            if (i + 1 < n)
                for (const char *t : twoChar)
                    if (sql.mid(i, 2) == QLatin1String(t)) {
                        op = sql.mid(i, 2);
                        break;
                    }
            push(Token::Op, op);
            i += int(op.size());
        }
    }
    return out;
}

// Concatenates each token's leading blanks and text. `end` is clamped, so the default reaches the
// last token.
QString join(const Tokens &tokens, size_t begin, size_t end)
{
    QString s;
    end = std::min(end, tokens.size());
    for (size_t i = begin; i < end; ++i)
        s += tokens[i].space + tokens[i].text;
    return s;
}

namespace {
// Follows the parenthesis depth; true for a token outside every parenthesis (and no parenthesis).
bool atTopLevel(const Token &t, int &depth)
{
    // Parentheses never count as top level. `depth` lives with the caller, who must feed tokens in
    // order, starting from 0.
    if (t.isOp("(")) {
        ++depth;
        return false;
    }
    if (t.isOp(")")) {
        --depth;
        return false;
    }
    return depth == 0;
}
} // namespace

// `open` must index a "(": for the tokens ( a ( b ) ) at 0 to 5 it returns 6. If no ")" closes it,
// it throws.
size_t afterParens(const Tokens &tokens, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].isOp("("))
            ++depth;
        else if (tokens[i].isOp(")") && --depth == 0)
            return i + 1;
    }
    syntaxError(QStringLiteral("a parenthesis is not closed"));
}

namespace {

// Raw SQL wrapped as one Word; the rewrites use it to insert whole fragments such as "ADD COLUMN"
// or a list of column definitions.
Token word(const QString &text, const QString &space = QStringLiteral(" "))
{
    return Token{Token::Word, text, space};
}

// Token-level rewrites that hold anywhere in a statement.
int rewriteTokens(Tokens &t, int firstParam)
{
    int param = firstParam;
    for (size_t i = 0; i < t.size(); ++i) {
        Token &tk = t[i];
        // A word after '.' is a column name, so a column named true or left keeps its name.
        const bool afterDot = i > 0 && t[i - 1].isOp(".");
        const bool beforeParen = i + 1 < t.size() && t[i + 1].isOp("(");
        if (tk.kind == Token::Param) {
            tk.text = QStringLiteral("?%1").arg(param++);
        } else if (tk.kind == Token::Word && !afterDot) {
            // true and false become 1 and 0 unless they are called as functions.
            if ((tk.isWord("true") || tk.isWord("false")) && !beforeParen) {
                tk.text = tk.isWord("true") ? QStringLiteral("1") : QStringLiteral("0");
                tk.kind = Token::Number;
            } else if (tk.isWord("distinctrow")) {
                tk.text = QStringLiteral("DISTINCT");
            } else if (beforeParen && (tk.isWord("isnull") || tk.isWord("left") || tk.isWord("right"))) {
                // Keywords in SQLite: Jet's functions of these names are registered under others.
                tk.text = QStringLiteral("jet_") + tk.text.toLower();
            }
        } else if (tk.isOp("&")) {
            tk.text = QStringLiteral("||");
        }
    }
    return param - firstParam;
}

// The index of the first top-level SELECT (the statement's own, or the one feeding an INSERT).
size_t selectIndex(const Tokens &t)
{
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i)
        if (atTopLevel(t[i], depth) && t[i].isWord("select"))
            return i;
    return size_t(-1);
}

// SELECT [DISTINCT] TOP n ... becomes ... LIMIT n.
void rewriteTop(Tokens &t)
{
    size_t s = selectIndex(t);
    if (s == size_t(-1))
        return;
    size_t i = s + 1;
    if (i < t.size() && (t[i].isWord("distinct") || t[i].isWord("all")))
        ++i;
    if (i + 1 < t.size() && t[i].isWord("top") && t[i + 1].kind == Token::Number) {
        const QString n = t[i + 1].text;
        if (i + 2 < t.size() && t[i + 2].isWord("percent"))
            syntaxError(QStringLiteral("TOP n PERCENT is not supported"));
        t.erase(t.begin() + long(i), t.begin() + long(i) + 2);
        t.push_back(word(QStringLiteral("LIMIT")));
        t.push_back(Token{Token::Number, n, QStringLiteral(" ")});
    }
}

// "<table> IN '<path>'" and "<table> IN <bareName>" name a table of another file.
void rewriteOtherFiles(Tokens &t, const SchemaResolver &resolver)
{
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (!t[i].isWord("in") || !t[i - 1].isName() || isKeyword(t[i - 1]))
            continue;
        const Token &spec = t[i + 1];
        QString file;
        if (spec.kind == Token::String)
            file = spec.stringValue();
        else if (spec.isName() && !isKeyword(spec))
            file = spec.name();
        else
            continue;
        // Without a resolver, any file reference is an error.
        if (!resolver)
            syntaxError(QStringLiteral("another database file cannot be named here"));
        // The IN and its file leave the statement; an empty path leaves the table unqualified.
        t.erase(t.begin() + long(i), t.begin() + long(i) + 2);
        if (file.trimmed().isEmpty())
            continue;
        const QString schema = resolver(file);
        // For "Clientes IN 'x.mdb'" with a resolver answering aux1, this yields aux1.Clientes; the
        // table's blanks move to the inserted schema. A name that already follows a '.' is left as
        // it is.
        if (schema != QLatin1String("main")) {
            const size_t table = i - 1;
            const bool qualified = table >= 2 && t[table - 1].isOp(".");
            if (!qualified) {
                Token s = word(schema, t[table].space);
                t[table].space.clear();
                t.insert(t.begin() + long(table), {s, Token{Token::Op, QStringLiteral("."), QString()}});
            }
        }
    }
}

// A qualified or plain name at `i`; returns the index after it.
size_t readName(const Tokens &t, size_t i, QString &schema, QString &table)
{
    if (i >= t.size() || !t[i].isName())
        syntaxError(QStringLiteral("a table name is missing"));
    if (i + 2 < t.size() && t[i + 1].isOp(".") && t[i + 2].isName()) {
        schema = t[i].name();
        table = t[i + 2].name();
        return i + 3;
    }
    schema = QStringLiteral("main");
    table = t[i].name();
    return i + 1;
}

// One Jet column definition ("名称 text(20) not null") as the layer's column SQL.
QString columnDefinition(const Tokens &t, size_t begin, size_t end)
{
    if (end - begin < 2 || !t[begin].isName() || t[begin + 1].kind != Token::Word)
        return join(t, begin, end);
    size_t i = begin + 2;
    int size = 0;
    if (i + 2 < end && t[i].isOp("(") && t[i + 1].kind == Token::Number && t[i + 2].isOp(")")) {
        size = t[i + 1].text.toInt();
        i += 3;
    }
    const auto type = jetDdlType(t[begin + 1].text, size);
    if (!type)
        return join(t, begin, end);
    ColumnDef def;
    def.name = t[begin].name();
    def.type = type->type;
    def.width = type->width;
    Tokens rest(t.begin() + long(i), t.begin() + long(end));
    bool key = false;
    bool hasDefault = false;
    for (size_t k = 0; k < rest.size(); ++k) {
        // PRIMARY KEY leaves the text and becomes columnSql's key flag only for a Counter column;
        // on other types it stays in the text. After an erase, --k re-reads the shifted token; at
        // 0 it wraps and the loop's ++k returns it to 0, which unsigned arithmetic allows.
        if (rest[k].isWord("primary") && k + 1 < rest.size() && rest[k + 1].isWord("key") && def.type == ColumnType::Counter) {
            key = true;
            rest.erase(rest.begin() + long(k), rest.begin() + long(k) + 2);
            --k;
        } else if (rest[k].isWord("default")) {
            hasDefault = true;
        }
    }
    // A DEFAULT written in the statement replaces the one a Yes/No column has of itself.
    return QLatin1Char(' ') + columnSql(def, key, !hasDefault) + join(rest);
}

// Splits the parenthesized list at top-level commas. Without a "(" after the name, the statement
// is left as it is.
void translateCreateTable(Translation &tr, size_t nameAt)
{
    Tokens &t = tr.tokens;
    const size_t open = readName(t, nameAt, tr.schema, tr.table);
    if (open >= t.size() || !t[open].isOp("("))
        return;
    const size_t close = afterParens(t, open) - 1;
    QStringList defs;
    size_t start = open + 1;
    int depth = 0;
    // The closing parenthesis at `close` is not counted, so depth is 0 there and it flushes the
    // last definition.
    for (size_t i = open + 1; i <= close; ++i) {
        if (t[i].isOp("("))
            ++depth;
        else if (t[i].isOp(")") && i != close)
            --depth;
        if ((depth == 0 && t[i].isOp(",")) || i == close) {
            const Token &first = t[start];
            // Table constraints pass through unchanged; only column definitions are translated.
            if (first.isWord("constraint") || first.isWord("primary") || first.isWord("unique") || first.isWord("check")
                || first.isWord("foreign"))
                defs << join(t, start, i);
            else
                defs << columnDefinition(t, start, i);
            start = i + 1;
        }
    }
    // The statement becomes the tokens before "(", then "(", one Word holding every definition,
    // ")", and whatever followed.
    Tokens out(t.begin(), t.begin() + long(open));
    out.push_back(Token{Token::Op, QStringLiteral("("), QStringLiteral(" ")});
    out.push_back(word(defs.join(QLatin1Char(',')), QString()));
    out.push_back(Token{Token::Op, QStringLiteral(")"), QString()});
    out.insert(out.end(), t.begin() + long(close) + 1, t.end());
    t = out;
}

void translateAlterTable(Translation &tr)
{
    Tokens &t = tr.tokens;
    // The table name sits at index 2, after ALTER TABLE.
    size_t i = readName(t, 2, tr.schema, tr.table);
    if (i >= t.size())
        syntaxError(QStringLiteral("ALTER TABLE without an action"));
    if (t[i].isWord("add")) {
        size_t def = i + 1;
        if (def < t.size() && t[def].isWord("column"))
            ++def;
        if (def < t.size() && (t[def].isWord("constraint") || t[def].isWord("primary") || t[def].isWord("unique")))
            syntaxError(QStringLiteral("adding a constraint to a table is not supported"));
        Tokens out(t.begin(), t.begin() + long(i));
        out.push_back(word(QStringLiteral("ADD COLUMN")));
        // Every token after ADD [COLUMN] belongs to the one definition.
        out.push_back(word(columnDefinition(t, def, t.size()), QString()));
        t = out;
    } else if (t[i].isWord("drop")) {
        size_t col = i + 1;
        if (col < t.size() && t[col].isWord("column"))
            ++col;
        if (col >= t.size() || !t[col].isName())
            syntaxError(QStringLiteral("ALTER TABLE DROP without a column"));
        // The dropped column's name is recorded in the Translation for the caller.
        tr.droppedColumn = t[col].name();
        Tokens out(t.begin(), t.begin() + long(i));
        out.push_back(word(QStringLiteral("DROP COLUMN")));
        out.insert(out.end(), t.begin() + long(col), t.end());
        t = out;
    } else {
        syntaxError(QStringLiteral("only ADD COLUMN and DROP COLUMN are supported in ALTER TABLE"));
    }
}

// Jet names indexes per table ("PrimaryKey" in every table); SQLite per file.
void translateIndex(Translation &tr, bool create)
{
    Tokens &t = tr.tokens;
    size_t i = 1;
    bool unique = false;
    if (create && t[i].isWord("unique")) {
        unique = true;
        ++i;
    }
    if (i >= t.size() || !t[i].isWord("index"))
        return;
    const size_t nameAt = i + 1;
    if (nameAt + 2 >= t.size() || !t[nameAt].isName() || !t[nameAt + 1].isWord("on"))
        return;
    QString schema, table;
    const size_t after = readName(t, nameAt + 2, schema, table);
    const QString index = quoteIdentifier(table + QLatin1Char('_') + t[nameAt].name());
    Tokens out;
    if (create) {
        bool primary = false;
        Tokens columns(t.begin() + long(after), t.end());
        // The WITH clause and everything after it leave the statement; a PRIMARY among them makes
        // the index UNIQUE.
        for (size_t k = 0; k < columns.size(); ++k)
            if (columns[k].isWord("with")) {
                for (size_t m = k; m < columns.size(); ++m)
                    primary = primary || columns[m].isWord("primary");
                columns.erase(columns.begin() + long(k), columns.end());
                break;
            }
        out.push_back(word(QStringLiteral("CREATE"), QString()));
        if (unique || primary)
            out.push_back(word(QStringLiteral("UNIQUE")));
        out.push_back(word(QStringLiteral("INDEX")));
        // The schema, when it is not main, goes in front of the index name.
        out.push_back(word(schema == QLatin1String("main") ? index : quoteIdentifier(schema) + QLatin1Char('.') + index));
        out.push_back(word(QStringLiteral("ON")));
        out.insert(out.end(), t.begin() + long(nameAt) + 2, t.begin() + long(after));
        out.insert(out.end(), columns.begin(), columns.end());
    } else {
        out.push_back(word(QStringLiteral("DROP INDEX"), QString()));
        out.push_back(word(schema == QLatin1String("main") ? index : quoteIdentifier(schema) + QLatin1Char('.') + index));
        out.insert(out.end(), t.begin() + long(after), t.end());
    }
    t = out;
}

// SELECT ... INTO t [IN db] FROM ...: the target leaves the statement.
bool extractInto(Translation &tr)
{
    Tokens &t = tr.tokens;
    int depth = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (!atTopLevel(t[i], depth))
            continue;
        if (t[i].isWord("from"))
            return false;
        if (t[i].isWord("into")) {
            const size_t after = readName(t, i + 1, tr.schema, tr.table);
            t.erase(t.begin() + long(i), t.begin() + long(after));
            return true;
        }
    }
    return false;
}

} // namespace

// The order matters: rewriteTokens runs before rewriteTop, and file references are resolved before
// extractInto reads a qualified target. Index statements keep Kind::Other.
Translation translate(const QString &jetSql, const SchemaResolver &resolver, int firstParam)
{
    Translation tr;
    tr.tokens = tokenize(jetSql);
    Tokens &t = tr.tokens;
    while (!t.empty() && t.back().isOp(";"))
        t.pop_back();
    if (t.empty())
        syntaxError(QStringLiteral("the statement is empty"));
    tr.paramCount = rewriteTokens(t, firstParam);
    // DELETE * FROM and DELETE t.* FROM
    if (t[0].isWord("delete") && t.size() > 2) {
        if (t[1].isOp("*"))
            t.erase(t.begin() + 1);
        else if (t.size() > 4 && t[1].isName() && t[2].isOp(".") && t[3].isOp("*"))
            t.erase(t.begin() + 1, t.begin() + 4);
    }
    rewriteTop(t);
    rewriteOtherFiles(t, resolver);

    const Token &first = t[0];
    if (first.isWord("select")) {
        tr.kind = extractInto(tr) ? Kind::SelectInto : Kind::Select;
    } else if (first.isWord("insert")) {
        tr.kind = Kind::Insert;
    } else if (first.isWord("update")) {
        tr.kind = Kind::Update;
    } else if (first.isWord("delete")) {
        tr.kind = Kind::Delete;
    } else if (first.isWord("create") && t.size() > 2) {
        size_t i = 1;
        if (t[i].isWord("temp") || t[i].isWord("temporary"))
            ++i;
        if (t[i].isWord("table")) {
            tr.kind = Kind::CreateTable;
            translateCreateTable(tr, i + 1);
        } else {
            translateIndex(tr, true);
        }
    } else if (first.isWord("alter") && t.size() > 2 && t[1].isWord("table")) {
        tr.kind = Kind::AlterTable;
        translateAlterTable(tr);
    } else if (first.isWord("drop") && t.size() > 2 && t[1].isWord("table")) {
        tr.kind = Kind::DropTable;
    } else if (first.isWord("drop") && t.size() > 2 && t[1].isWord("index")) {
        translateIndex(tr, false);
    }
    return tr;
}

// Gets only the token rewrites, e.g. "Activo = true" becomes "Activo = 1"; none of the statement
// forms apply.
Translation translateExpression(const QString &jetExpression, int firstParam)
{
    Translation tr;
    tr.tokens = tokenize(jetExpression);
    if (tr.tokens.empty())
        syntaxError(QStringLiteral("the criteria is empty"));
    tr.paramCount = rewriteTokens(tr.tokens, firstParam);
    return tr;
}

namespace {

// analyzeSelect counts these names as aggregates only when a "(" follows them.
bool isAggregate(const Token &t)
{
    static const char *const names[] = {"sum", "count", "avg", "min", "max", "total", "group_concat", "first", "last",
                                        "stdev", "stdevp", "var", "varp"};
    for (const char *n : names)
        if (t.isWord(n))
            return true;
    return false;
}

// Splits the list at top-level commas; the pass at listEnd flushes the last item. "precio * 2
// total" gets the alias total because a number precedes the name, while "t.a" is not split because
// of the '.'.
void readItems(const Tokens &t, SelectParts &p)
{
    size_t start = p.listBegin;
    int depth = 0;
    for (size_t i = p.listBegin; i <= p.listEnd; ++i) {
        if (i < p.listEnd) {
            if (t[i].isOp("("))
                ++depth;
            else if (t[i].isOp(")"))
                --depth;
            if (!(depth == 0 && t[i].isOp(",")))
                continue;
        }
        SelectItem item;
        item.begin = start;
        item.end = i;
        const size_t n = i - start;
        if ((n == 1 && t[start].isOp("*")) || (n == 3 && t[start].isName() && t[start + 1].isOp(".") && t[start + 2].isOp("*"))) {
            item.star = true;
        } else if (n >= 3 && t[i - 2].isWord("as") && t[i - 1].isName()) {
            item.alias = t[i - 1].name();
            item.end = i - 2;
        } else if (n >= 2 && t[i - 1].isName() && !isKeyword(t[i - 1]) && !t[i - 2].isOp(".")
                   && (t[i - 2].isOp(")") || t[i - 2].isName() || t[i - 2].kind == Token::String
                       || t[i - 2].kind == Token::Number)) {
            item.alias = t[i - 1].name();
            item.end = i - 1;
        }
        item.text = join(t, item.begin, item.end).trimmed();
        p.items.push_back(item);
        start = i + 1;
    }
}

// `expect` is true where a table name may come next: at the start, and after JOIN or a top-level
// comma. Words such as LEFT are skipped, and ON conditions are passed over until the next JOIN. A
// parenthesized SELECT marks the query as derived.
void readRefs(const Tokens &t, SelectParts &p)
{
    bool expect = true;
    int depth = 0;
    for (size_t j = p.fromBegin; j < p.fromEnd;) {
        const Token &tk = t[j];
        if (expect) {
            if (tk.isOp("(")) {
                if (j + 1 < p.fromEnd && t[j + 1].isWord("select")) {
                    p.derived = true;
                    j = afterParens(t, j);
                    expect = false;
                } else {
                    ++depth;
                    ++j;
                }
                continue;
            }
            if (tk.isName() && !isKeyword(tk)) {
                TableRef ref;
                const size_t start = j;
                QString schema;
                j = readName(t, j, schema, ref.table);
                // The schema is kept only when it was written, i.e. when the name took three
                // tokens.
                ref.schema = j - start == 3 ? schema : QString();
                const QString written = join(t, start, j).trimmed();
                if (j < p.fromEnd && t[j].isWord("as") && j + 1 < p.fromEnd) {
                    ref.alias = t[j + 1].name();
                    j += 2;
                } else if (j < p.fromEnd && t[j].isName() && !isKeyword(t[j])) {
                    ref.alias = t[j].name();
                    ++j;
                }
                // "Clientes c" gives alias c and sqlName quoteIdentifier("c"); without an alias,
                // sqlName is the name as written, e.g. aux1.Clientes.
                ref.sqlName = ref.alias.isEmpty() ? written : quoteIdentifier(ref.alias);
                p.refs.push_back(ref);
                expect = false;
                continue;
            }
            ++j;
            continue;
        }
        if (tk.isOp("("))
            ++depth;
        else if (tk.isOp(")"))
            --depth;
        else if (tk.isWord("join") || (tk.isOp(",") && depth <= 0))
            expect = true;
        else if (tk.isWord("select"))
            p.derived = true;
        ++j;
    }
}

} // namespace

// A statement not starting with SELECT yields parts with valid false. An aggregate call or OVER
// anywhere in the list, nested ones included, marks the query. Without FROM, the FROM range is
// empty at the end and there are no refs.
SelectParts analyzeSelect(const Tokens &t)
{
    SelectParts p;
    if (t.empty() || !t[0].isWord("select"))
        return p;
    size_t i = 1;
    if (i < t.size() && (t[i].isWord("distinct") || t[i].isWord("all"))) {
        p.distinct = t[i].isWord("distinct");
        ++i;
    }
    p.listBegin = i;
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (atTopLevel(t[i], depth) && t[i].isWord("from"))
            break;
        if (isAggregate(t[i]) && i + 1 < t.size() && t[i + 1].isOp("("))
            p.aggregate = true;
        if (t[i].isWord("over"))
            p.window = true;
    }
    p.listEnd = i;
    p.fromBegin = p.fromEnd = std::min(i + 1, t.size());
    if (i < t.size()) {
        depth = 0;
        size_t j = i + 1;
        for (; j < t.size(); ++j) {
            if (atTopLevel(t[j], depth)
                     && (t[j].isWord("where") || t[j].isWord("group") || t[j].isWord("having") || t[j].isWord("order")
                         || t[j].isWord("limit") || t[j].isWord("union") || t[j].isWord("except")
                         || t[j].isWord("intersect") || t[j].isWord("window")))
                break;
        }
        p.fromEnd = j;
        depth = 0;
        const bool where = j < t.size() && t[j].isWord("where");
        // whereEnd equal to whereBegin means no end found yet; the scan sets it at the next
        // top-level clause word, or the end of the tokens.
        if (where)
            p.whereBegin = p.whereEnd = j + 1;
        for (; j < t.size(); ++j) {
            if (!atTopLevel(t[j], depth))
                continue;
            if (where && p.whereEnd == p.whereBegin && j > p.whereBegin
                && (t[j].isWord("group") || t[j].isWord("having") || t[j].isWord("order") || t[j].isWord("limit")
                    || t[j].isWord("union") || t[j].isWord("except") || t[j].isWord("intersect") || t[j].isWord("window")))
                p.whereEnd = j;
            // GROUP, HAVING and the compound words count only at top level from the end of FROM
            // onward.
            p.grouped = p.grouped || t[j].isWord("group") || t[j].isWord("having");
            p.compound = p.compound || t[j].isWord("union") || t[j].isWord("except") || t[j].isWord("intersect");
        }
        if (where && p.whereEnd == p.whereBegin)
            p.whereEnd = t.size();
        readRefs(t, p);
    }
    readItems(t, p);
    p.valid = true;
    return p;
}

// A count call sets count and skips its argument, and jet_isnull is skipped whole. Arguments of
// avg and of the functions in `preserving` are still scanned, so their columns count. Any other
// call makes the expression opaque.
ExpressionTypes expressionTypes(const Tokens &t, size_t begin, size_t end, const SelectParts &parts)
{
    static const char *const preserving[] = {"sum", "min", "max", "first", "last", "abs", "round", "int", "coalesce", "ifnull", "nz"};
    ExpressionTypes e;
    for (size_t j = begin; j < end; ++j) {
        const Token &tk = t[j];
        const bool call = tk.kind == Token::Word && j + 1 < end && t[j + 1].isOp("(");
        if (call) {
            if (tk.isWord("count")) {
                e.count = true;
                j = afterParens(t, j + 1) - 1;
            } else if (tk.isWord("jet_isnull")) {
                j = afterParens(t, j + 1) - 1; // only ever a condition
            } else if (tk.isWord("iif")) {
                // The condition tells nothing of the result: skip to its comma.
                int depth = 0;
                size_t k = j + 1;
                for (; k < end; ++k) {
                    if (t[k].isOp("("))
                        ++depth;
                    else if (t[k].isOp(")"))
                        --depth;
                    else if (depth == 1 && t[k].isOp(","))
                        break;
                }
                // For iif, `j` lands on the comma after the condition, so only the two result
                // branches are read.
                j = k;
            } else if (tk.isWord("avg")) {
                e.average = true;
            } else {
                bool keeps = false;
                for (const char *f : preserving)
                    keeps = keeps || tk.isWord(f);
                e.opaque = e.opaque || !keeps;
            }
            continue;
        }
        if (tk.isOp("/")) {
            e.division = true;
        } else if (tk.isOp("||")) {
            e.concatenation = true;
        } else if (tk.isOp("=") || tk.isOp("<") || tk.isOp(">") || tk.isOp("<=") || tk.isOp(">=") || tk.isOp("<>")
                   || tk.isOp("!=") || tk.isWord("and") || tk.isWord("or") || tk.isWord("not") || tk.isWord("like")
                   || tk.isWord("is") || tk.isWord("between") || tk.isWord("in") || tk.isWord("case")) {
            e.opaque = true;
        } else if (tk.kind == Token::String) {
            e.textLiteral = true;
        } else if (tk.kind == Token::Number) {
            // "1e5" and "1.5" count as real literals, "15" as an integer.
            if (tk.text.contains(QLatin1Char('.')) || tk.text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                e.realLiteral = true;
            else
                e.integerLiteral = true;
        } else if (tk.isName() && !isKeyword(tk)) {
            // A name after a '.' that no qualifier consumed is not read as a column.
            if (j > begin && t[j - 1].isOp("."))
                continue; // read with its qualifier
            if (j + 2 < end && t[j + 1].isOp(".") && t[j + 2].isName()) {
                const QString q = tk.name();
                const TableRef *found = nullptr;
                // The qualifier matches an alias, or a table that has no alias; the last match
                // wins. An unmatched qualified column is not recorded, and an unqualified one gets
                // a null ref.
                for (const TableRef &r : parts.refs)
                    if (r.alias.compare(q, Qt::CaseInsensitive) == 0
                        || (r.alias.isEmpty() && r.table.compare(q, Qt::CaseInsensitive) == 0))
                        found = &r;
                if (found)
                    e.columns.emplace_back(found, t[j + 2].name());
                j += 2;
            } else {
                e.columns.emplace_back(nullptr, tk.name());
            }
        }
    }
    return e;
}

} // namespace db::sql
