// The branches whose days the head office takes, by report disk or over the modem: those it lists
// in 分店信息, other than itself (a day of its own branch code would replace its own day).
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace storeops {

// Why the head office takes no day of `branch`; empty when it keeps that branch. `own` is the head
// office's own branch code.
QString branchRefusal(db::Database &mis, const QString &branch, const QString &own);

} // namespace storeops
