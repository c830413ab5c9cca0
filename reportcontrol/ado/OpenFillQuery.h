// Opens the database and the source of a group or multi-row fill in one step.
#pragma once

#include "reportcontrol/ado/CADODataBase.h"
#include "reportcontrol/ado/CADORecordset.h"

#include <functional>
#include <memory>

namespace vorlyn {

// Opens the connection string on `database` and then `recordset` on the source: a table name or an
// SQL text, or a stored procedure when it begins with ":" (blanks around it removed). False,
// without a message, for an empty connection string or source. A connection that fails is told
// through `tell` with the database's last error text (passwords masked); a source that fails with
// "打开表错误!". The current folder is left as it is: a relative data source is the program
// folder's. `tell` is called on this thread; a worker passes one that queues the message.
bool OpenFillQuery(const QString &connectionString, const QString &source, CADODataBase &database,
                   std::unique_ptr<CADORecordset> &recordset, const std::function<void(const QString &)> &tell);

} // namespace vorlyn
