// The till's writer of the operation log: one row in whichever Mis the till can reach right now.
#pragma once

#include "cashier/model/Notice.h"

#include <QString>

namespace db {
class Database;
}

namespace till {

// Appends a row to 操作日志 of the server's Mis when FindDataPath finds it (else the station's),
// dated with the business date. Updates CurrentDataPath. A failure is told and the caller goes on.
void WriteOperationLog(const QString &text, const Tell &tell);

// Appends the row to 操作日志 of a Mis the caller has open. A failure goes to the caller.
void WriteOperationLog(db::Database &mis, const QString &text);

} // namespace till
