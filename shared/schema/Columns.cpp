/*
 * Turns literal name lists into a table definition. A given primary key becomes the index "PK"
 * with both flags set; each further index has both flags cleared and is named by its place,
 * counting from "1".
 */
#include "shared/schema/Columns.h"

namespace schema::columns {

static QStringList names(Names list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromUtf8(n);
    return out;
}

db::TableDef table(const char *name, std::vector<db::ColumnDef> columns, Names primaryKey,
                   std::initializer_list<Names> indexes)
{
    db::TableDef t{QString::fromUtf8(name), std::move(columns), {}};
    if (primaryKey.size() > 0)
        t.indexes.push_back({"PK", names(primaryKey), true, true});
    int n = 0;
    for (Names index : indexes)
        t.indexes.push_back({QString::number(++n), names(index), false, false});
    return t;
}

} // namespace schema::columns
