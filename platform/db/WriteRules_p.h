// How the layer's own INSERT and UPDATE statements store values by their columns' rules, which the
// tables leave to their writers (see Types_p.h): currency rounded to ten-thousandths, Yes/No as 0
// or 1, whoever computes the value (a bound parameter, a literal, an expression, a SELECT).
#pragma once

#include "platform/db/Connection_p.h"

namespace db {

// A parameter that is the whole value of such a column: its value is made to the rule before it
// is bound, which costs less than having SQLite call a function on it for every row.
struct ParamRule {
    int index = 0; // the parameter ?index
    ColumnType type = ColumnType::Currency;
};

struct WriteRules {
    QString sql; // the statement, every other value of such a column passed through curround or jetbool
    std::vector<ParamRule> params;
};

// The rules of an INSERT or UPDATE for the columns it writes, as the schema stands. A statement
// into a table of a file made before (its triggers round) or of a form the rules do not follow
// stays as it is.
WriteRules writeRules(Connection &c, const sql::Translation &tr);

// INSERT ... SELECT with the rules: `head` is "INSERT INTO <table> (<columns>)", `types` the
// types of those columns in order; the rows of `select` are stored by them.
QString ruledInsertSelect(const QString &head, const std::vector<ColumnType> &types, const QString &select);

// The parameters with the rules applied: `params` itself when they keep them already (amounts
// given as Currency, Yes/No as bool), else a copy made in `ruled`. Throws TypeMismatch (3464) for a
// text or bytes that are no amount, Overflow (6) for an amount beyond a currency's range.
const Params &ruledParams(const Params &params, const std::vector<ParamRule> &rules, Params &ruled);

// A value as a column of the type stores it (Currency and YesNo; other types as they come).
Value storedValue(const Value &v, ColumnType type);

} // namespace db
