// The work tables of the scratch database Query that the sales queries fill from the main database:
// the local goods list (the goods that pass the goods condition) and the sales detail or summary of
// their bill lines. A fill runs in one transaction: it replaces the tables' rows whole or, when a
// step fails, leaves them as they were.
#pragma once

#include "management/reports/core/Conditions.h"

#include "platform/db/Database.h"

namespace reports {

// Query in the program folder, opened as every print form opens it.
db::Database openQuery();

// The main database at the data path as "in '<path>'" names it in a statement run on Query.
QString misIn();

enum class SalesFill {
    Detail,        // 销售明细查询: one row per bill line
    Summary,       // 销售汇总查询: quantity and amount per goods
    Comprehensive, // 销售汇总查询 with cost, gross profit and margin
};

// The columns of the local goods list and the main database's columns they are copied from.
struct GoodsCopy {
    QString columns; // "编码,品名,规格,单位"
    QString source;  // "编码,品名2,规格,单位"
};

// Empties the work table and the local goods, copies the goods that pass `goods` and adds the bill
// lines of those goods that pass `bill` (summed per goods for the summaries); rows whose quantity
// is 0 go, and the comprehensive report computes its profit and margin. The bill lines of all the
// goods are read by one grouped statement, which gives the rows that one statement per goods would.
// Errors: db::Error, with Query as it was.
void fillSales(db::Database &query, SalesFill kind, const Condition &bill, const Condition &goods, const GoodsCopy &copy);

} // namespace reports
