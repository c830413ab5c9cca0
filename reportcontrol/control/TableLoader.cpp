#include "reportcontrol/control/TableLoader.h"

#include "reportcontrol/ado/CADODataBase.h"
#include "reportcontrol/control/RecordsetSource.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/RecordFill.h"

#include <memory>
#include <mutex>

namespace vorlyn {

QString tableFullText() { return QStringLiteral("报表行数已达上限，其余记录未能载入！"); }

void LoadTableFromDatabase(CellTable &table, const TableLoadJob &job)
{
    {
        std::lock_guard lock(table.mutex());
        const RecordRange &range = table.recordRange();
        if (job.connectionString.isEmpty() || job.source.isEmpty() || range.firstRow > range.lastRow)
            return;
    }
    const bool procedure = job.source.startsWith(QLatin1Char(':'));
    const QString source = (procedure ? job.source.mid(1) : job.source).trimmed();

    CADODataBase database;
    if (!database.Open(job.connectionString)) {
        job.tell(database.GetLastErrorText());
        return;
    }
    auto recordset = std::make_unique<CADORecordset>(database);
    if (!recordset->Open(source, procedure ? openStoredProc : openQuery)) {
        database.Close();
        job.tell(procedure ? QStringLiteral("打开存储过程错误!") : QStringLiteral("打开表错误!"));
        return;
    }

    // The stop flag was cleared when this worker was registered: a stop asked since is kept.
    TableLoadSlot &slot = *job.slot;
    RecordFillOptions options;
    options.autoMergeField = job.autoMergeField;
    options.shouldStop = [&] { return slot.StopRequested() || !slot.IsRegistered(job.self); };
    try {
        RecordsetSource records(*recordset);
        const RecordFillResult result = fillRecordRange(table, records, options);
        recordset->Close();
        database.Close();
        switch (result.end) {
        case RecordFillResult::End::Done:
            if (result.truncated)
                job.tell(tableFullText());
            if (job.done)
                job.done(result.firstRow, result.lastRow);
            break;
        case RecordFillResult::End::Stopped:
        case RecordFillResult::End::RangeLost: slot.ClearStop(); break;
        case RecordFillResult::End::Nothing: break;
        }
    } catch (const std::exception &e) {
        // The records could not be read to their end: what was written stays, nothing is reported
        // done.
        try {
            recordset->Close();
        } catch (const std::exception &) {
            // The record set is released below whatever state it is in.
        }
        database.Close();
        job.tell(readFailureText(source, e));
    }
}

} // namespace vorlyn
