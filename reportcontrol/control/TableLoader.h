// The table loader: fills a grid's record range from a database query, one record per row, on the
// worker thread of a table load.
#pragma once

#include "reportcontrol/grid/TableLoadSlot.h"

#include <QString>

#include <functional>

namespace vorlyn {

class CTableCtrl;

// How the loader tells the user of a failure. It is called on the worker, which must never wait
// for the window's thread: it queues the message box there.
using LoadMessage = std::function<void(const QString &text)>;

// Fills the record range of `grid` from `source` (a table name, an SQL text, or ":" and the name of
// a stored procedure) over `connectionString`, on the worker registered as `self`.
//
// Each record's linked fields go into the current record row, with the table lock held for that
// record's writes; a record row is appended whenever the last one has been filled, and runs of
// equal values of the auto-merge field are merged. Formulas on the record rows follow each record;
// formulas outside them (the totals under a listing) do too while the range is short, and are
// computed once at the end of a longer load. At the end the record range keeps one row per
// record (one emptied row when there was none), the record count is set and UM_LOAD_DONE is posted
// to the grid. A stop asked meanwhile ends the load after the record it is on: the rows written
// stay, nothing is trimmed or posted. A connection that fails tells its error text (passwords
// masked), a source that fails "打开表错误!" ("打开存储过程错误!" for a procedure), a failure
// while the records are read its error; none of them posts anything.
void LoadTableFromDatabase(CTableCtrl &grid, const QString &connectionString, const QString &source,
                           const TableLoadSlot::WorkerPtr &self, const LoadMessage &tell);

} // namespace vorlyn
