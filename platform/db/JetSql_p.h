// Jet SQL as the forms write it, translated once into SQLite's dialect: a tokenizer that respects
// quoted texts and [bracketed] names, the rewrites of Jet's forms, and the reading of a SELECT's
// parts that the recordset and SELECT ... INTO need.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db::sql {

struct Token {
    enum Kind { Word, Bracket, String, Number, Param, Op };
    Kind kind = Op;
    QString text;  // as it goes into SQLite ('...' for every text literal)
    QString space; // the blanks before it

    bool isWord(const char *word) const;
    bool isOp(const char *op) const;
    bool isName() const { return kind == Word || kind == Bracket; }
    // A Word or a [bracketed] name without its brackets.
    QString name() const;
    // The value of a String token.
    QString stringValue() const;
};
using Tokens = std::vector<Token>;

// Throws Error(SyntaxError) for an unterminated text or name.
Tokens tokenize(const QString &sql);
QString join(const Tokens &tokens, size_t begin = 0, size_t end = size_t(-1));
// The index after the ")" that closes the "(" at `open`.
size_t afterParens(const Tokens &tokens, size_t open);
bool isKeyword(const Token &t);

enum class Kind { Select, SelectInto, Insert, Update, Delete, CreateTable, AlterTable, DropTable, Other };

struct Translation {
    Kind kind = Kind::Other;
    Tokens tokens;     // the statement (for SelectInto: the SELECT without its INTO clause)
    int paramCount = 0;
    QString schema;    // SelectInto, CreateTable, AlterTable: the target's schema ("main" if none)
    QString table;     // ... and its table
    QString droppedColumn;
    QString sql() const { return join(tokens); }
};

// Gives the schema under which another database file is reachable ("in 'path'", "in Mis").
using SchemaResolver = std::function<QString(const QString &fileSpec)>;

// Translates one statement. Parameters '?' become ?firstParam, ?firstParam+1, ...
Translation translate(const QString &jetSql, const SchemaResolver &resolver, int firstParam = 1);
// Translates a criteria expression (a WHERE clause without the word).
Translation translateExpression(const QString &jetExpression, int firstParam);

struct TableRef {
    QString schema; // as written ("" when not qualified)
    QString table;
    QString alias;
    QString sqlName; // how the query names it: the alias or the written (qualified) name
};

struct SelectItem {
    size_t begin = 0, end = 0; // the expression, without its alias
    QString alias;
    bool star = false;
    QString text; // the expression as SQLite names an unaliased column
};

struct SelectParts {
    bool valid = false;
    bool distinct = false, grouped = false, compound = false, aggregate = false, window = false, derived = false;
    size_t listBegin = 0, listEnd = 0, fromBegin = 0, fromEnd = 0;
    size_t whereBegin = 0, whereEnd = 0; // the WHERE condition without the word; empty when none
    std::vector<TableRef> refs;
    std::vector<SelectItem> items;
    // Rows of the result are rows of its tables: a dynaset can keep their rowids.
    bool rowsAreTableRows() const
    {
        return valid && !distinct && !grouped && !compound && !aggregate && !window && !derived && !refs.empty();
    }
};
SelectParts analyzeSelect(const Tokens &tokens);

// What an expression is made of, for guessing its type from the columns it reads.
struct ExpressionTypes {
    bool count = false;         // count(...)
    bool average = false;       // avg(...)
    bool division = false;      // a '/'
    bool concatenation = false; // '||' (Jet's '&')
    bool opaque = false;        // a comparison or a function whose result the columns do not tell
    bool textLiteral = false, integerLiteral = false, realLiteral = false;
    std::vector<std::pair<const TableRef *, QString>> columns; // referenced columns (ref null: unqualified)
};
ExpressionTypes expressionTypes(const Tokens &tokens, size_t begin, size_t end, const SelectParts &parts);

} // namespace db::sql
