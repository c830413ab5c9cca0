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
// Appends the row unless this till logged the same text on the business date already: what is
// found again at every round (a bill or a row left waiting) is named once a day. Whether it was
// appended now.
bool WriteOperationLogOnce(db::Database &mis, const QString &text);
// How the log names a bill: its number, with its date before it when that is not the business date.
QString loggedBill(const QString &date, const QString &number);

} // namespace till
