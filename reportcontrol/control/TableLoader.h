// The table loader: fills a table's record range from a database query, one record per row, on the
// worker thread of a table load. It writes to the table (the model), never to a window; the grid
// that watches the table repaints.
#pragma once

#include "reportcontrol/grid/model/TableLoadSlot.h"

#include <QString>

#include <functional>

namespace vorlyn {

class CellTable;

// What a fill says when the table reached its largest size with records left over.
QString tableFullText();

// How the loader tells the user of a failure. It is called on the worker, which must never wait
// for the window's thread: it queues the message box there.
using LoadMessage = std::function<void(const QString &text)>;

struct TableLoadJob {
    QString connectionString;
    // A table name, an SQL text, or ":" and the name of a stored procedure.
    QString source;
    // The field whose runs of equal values are merged; empty: none.
    QString autoMergeField;
    // The registration of this worker and its stop flag.
    TableLoadSlot *slot = nullptr;
    TableLoadSlot::WorkerPtr self;
    LoadMessage tell;
    // The records are in: the first and last record row (UM_LOAD_DONE). Called on the worker.
    std::function<void(int firstRow, int lastRow)> done;
};

// Fills the record range of `table` (fillRecordRange: the totals are computed once at the end).
// A stop asked meanwhile ends the load after the record it is on: the rows written stay, nothing is
// trimmed or reported done. A connection that fails tells its error text (passwords masked), a
// source that fails "打开表错误!" ("打开存储过程错误!" for a procedure), a failure while the
// records are read its error; none of them reports done. A table filled to its largest size with
// records left over says tableFullText().
void LoadTableFromDatabase(CellTable &table, const TableLoadJob &job);

} // namespace vorlyn
