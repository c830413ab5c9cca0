/*
 * Turns an operator row into the set of menu-right column names that are True on it, or the set of
 * every menu right, by walking the tab and item right tables.
 */
#include "management/core/Rights.h"

#include "platform/db/Recordset.h"

namespace rights {

Granted grantedOf(const db::Recordset &row)
{
    Granted granted;
    // Tabs with an empty group right have no column of their own and are skipped; item rights are
    // always tested.
    for (const Tab &t : tabs())
        if (!t.groupRight.isEmpty() && row.value(t.groupRight).toBool())
            granted.insert(t.groupRight);
    for (const ItemRight &r : itemRights())
        if (row.value(r.column).toBool())
            granted.insert(r.column);
    return granted;
}

Granted allMenuRights()
{
    Granted granted;
    for (const Tab &t : tabs())
        if (!t.groupRight.isEmpty())
            granted.insert(t.groupRight);
    for (const ItemRight &r : itemRights())
        granted.insert(r.column);
    return granted;
}

} // namespace rights
