// What the back office does with the operator rights table: the rights one operator holds.
#pragma once

#include "shared/schema/OperatorRights.h"

#include <QSet>
#include <QString>

namespace db {
class Recordset;
}

namespace rights {

// The 82 menu rights (group and item rights) that are True for one operator.
using Granted = QSet<QString>;

// The menu rights of the operator row on which the recordset stands.
Granted grantedOf(const db::Recordset &row);
// Every menu right: what an operator with every right holds.
Granted allMenuRights();

} // namespace rights
