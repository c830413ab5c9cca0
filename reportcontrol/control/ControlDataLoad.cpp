// The binding of the report to a database: the DatabaseActive trigger, the start of a fill, the
// worker threads of the table loader and the multi-row fill, the group fill and the group band.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/ado/OpenFillQuery.h"
#include "reportcontrol/control/RecordsetSource.h"
#include "reportcontrol/control/TableLoader.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/GroupFill.h"
#include "reportcontrol/grid/model/MultiRowFill.h"

#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"


#include <system_error>
#include <thread>

namespace vorlyn {

namespace {

// How a worker tells the user: messages go to the window's thread, which the worker never waits
// for; they are lost with the grid.
LoadMessage queuedMessage(CTableCtrl *grid)
{
    return [grid](const QString &text) {
        grid->PostToWindow([grid, text] { ui::message(grid, text, CVorlynCtrl::MessageTitle()); });
    };
}

// The worker of a table load. It leaves the registration when it is done with the grid; the
// control and its grid wait for that before they go.
void TableLoadThreadProc(CTableCtrl *grid, TableLoadSlot::WorkerPtr self, QString connectionString, QString source)
{
    const LoadMessage tell = queuedMessage(grid);
    TableLoadJob job;
    job.connectionString = connectionString;
    job.source = source;
    job.autoMergeField = grid->AutoMergeField();
    job.slot = &grid->LoadSlot();
    job.self = self;
    job.tell = tell;
    job.done = [grid](int firstRow, int lastRow) {
        grid->InvalidateGrid();
        grid->PostLoadDone(firstRow, lastRow);
    };
    try {
        LoadTableFromDatabase(grid->table(), job);
        // What was written shows, however the load ended.
        grid->InvalidateGrid();
    } catch (const std::exception &e) {
        // The loader reports its own failures; what still escapes it (memory running out) ends the
        // load the same way: nothing posted, the user told.
        tell(QString::fromUtf8(e.what()));
    }
    grid->LoadSlot().Unregister(self);
}

// The worker of a multi-row fill: one block per record, under the grid's lock for each, the stop
// flag asked before each record; the completion is posted when every record is in. A failure while
// the records are read is told and ends the fill without it.
void MultiRowFillThreadProc(CTableCtrl *grid, TableLoadSlot::WorkerPtr self, QString connectionString, QString source,
                            int bandStart, int bandEnd)
{
    const LoadMessage tell = queuedMessage(grid);
    TableLoadSlot &slot = grid->LoadSlot();
    try {
        CMultiRowFill fill(grid->table());
        CADODataBase database;
        std::unique_ptr<CADORecordset> recordset;
        if (fill.InitMultiRowFill(bandStart, bandEnd) && OpenFillQuery(connectionString, source, database, recordset, tell)) {
            BandFillOptions options;
            options.shouldStop = [grid] { return grid->ShouldStopTableLoad(); };
            options.placed = [grid](int, int) { grid->InvalidateGrid(); };
            try {
                RecordsetSource records(*recordset);
                const BandFillResult result = fill.FillMultiRows(records, options);
                recordset->Close();
                database.Close();
                grid->InvalidateGrid();
                if (result.end == BandFillResult::End::Done) {
                    if (result.truncated)
                        tell(tableFullText());
                    grid->PostLoadDone(result.firstRow, result.lastRow);
                } else if (result.end == BandFillResult::End::Stopped) {
                    slot.ClearStop();
                }
            } catch (const std::exception &e) {
                // The blocks placed so far stay; nothing is reported done.
                try {
                    recordset->Close();
                } catch (const std::exception &) {
                    // The record set is released below whatever state it is in.
                }
                database.Close();
                grid->InvalidateGrid();
                tell(readFailureText(source.trimmed(), e));
            }
        }
    } catch (const std::exception &e) {
        tell(QString::fromUtf8(e.what()));
    }
    slot.Unregister(self);
}

} // namespace

void CVorlynCtrl::SetDatabaseActive(bool on)
{
    m_bDatabaseActive = on;
    OnDatabaseActiveChanged();
}

void CVorlynCtrl::OnDatabaseActiveChanged()
{
    const auto setGridCopy = [this](bool active) {
        auto lock = m_grid.Lock();
        m_grid.table().setDatabaseActive(active);
    };
    if (m_strConnectionString.isEmpty() || m_strDatabaseTableName.isEmpty()) {
        m_bDatabaseActive = false;
        setGridCopy(false);
        return;
    }
    setGridCopy(m_bDatabaseActive);
    // A container that does not tell its mode counts as a design environment, which only keeps the
    // value.
    if (!m_clientSite || !m_clientSite->ambientUserMode()) {
        SetModifiedFlag();
        return;
    }
    ui::WaitCursor wait;
    if (!m_bDatabaseActive)
        return;
    StopDataLoad();
    if (m_bDatabaseActive && !m_strConnectionString.isEmpty() && !m_strDatabaseTableName.isEmpty()
        && !m_grid.IsLoadRunning()) {
        m_bDatabaseActive = false;
        SetModifiedFlag();
        StartDataLoad();
    }
}

void CVorlynCtrl::StartDataLoad()
{
    std::optional<GroupRangeRecord> group;
    std::optional<MultiRowsRecord> multiRows;
    bool fields = false;
    {
        auto lock = m_grid.Lock();
        group = m_grid.table().attachments().group;
        multiRows = m_grid.table().attachments().multiRows;
        fields = !m_grid.table().fieldNames().isEmpty();
    }
    if (!multiRows && group) {
        if (fields)
            RunGroupFill(*group);
        return;
    }
    if (!multiRows && !fields)
        return;
    const TableLoadSlot::WorkerPtr worker = m_grid.LoadSlot().Register();
    if (!worker)
        return;
    try {
        if (multiRows)
            std::thread(MultiRowFillThreadProc, &m_grid, worker, m_strConnectionString, m_strDatabaseTableName,
                        int(multiRows->firstRow), int(multiRows->lastRow))
                .detach();
        else
            std::thread(TableLoadThreadProc, &m_grid, worker, m_strConnectionString, m_strDatabaseTableName).detach();
    } catch (const std::system_error &e) {
        m_grid.LoadSlot().Unregister(worker);
        throw com::Exception(com::E_FAIL, QStringLiteral("The table load cannot start: %1").arg(QString::fromUtf8(e.what())),
                             QStringLiteral("Vorlyn"));
    }
}

void CVorlynCtrl::RunGroupFill(const GroupRangeRecord &band)
{
    ui::WaitCursor wait;
    const auto tell = [this](const QString &text) { ui::message(&m_grid, text, MessageTitle()); };
    CGroupFill fill(m_grid.table());
    if (!fill.InitGroupFill(band))
        return;
    const QString orderField = GetOrderField(m_strDatabaseTableName);
    if (orderField.isEmpty()) {
        auto lock = m_grid.Lock();
        m_grid.table().groupSpans().clear();
        lock.unlock();
        tell(kGroupNeedsOrderBy);
        return;
    }
    CADODataBase database;
    std::unique_ptr<CADORecordset> recordset;
    if (!OpenFillQuery(m_strConnectionString, m_strDatabaseTableName, database, recordset, tell))
        return;
    BandFillResult result;
    try {
        RecordsetSource records(*recordset);
        result = fill.FillGroup(records, orderField);
        recordset->Close();
        database.Close();
    } catch (const std::exception &e) {
        // The records are read before the grid changes: it stays as it was, and no completion
        // follows a failed fill.
        try {
            recordset->Close();
        } catch (const std::exception &) {
            // The record set is released below whatever state it is in.
        }
        database.Close();
        tell(readFailureText(m_strDatabaseTableName.trimmed(), e));
        return;
    }
    FinishBandFill(result);
}

void CVorlynCtrl::FinishBandFill(const BandFillResult &result)
{
    const auto tell = [this](const QString &text) { ui::message(&m_grid, text, MessageTitle()); };
    if (result.end != BandFillResult::End::Done) {
        if (!result.message.isEmpty())
            tell(result.message);
        return;
    }
    m_grid.UpdateScrollBars();
    m_grid.InvalidateGrid();
    if (result.truncated)
        tell(tableFullText());
    m_grid.OnLoadDone(result.firstRow, result.lastRow);
}

bool CVorlynCtrl::SetGroupRange(qint16 startRow, qint16 endRow)
{
    auto lock = m_grid.Lock();
    return vorlyn::SetGroupRange(m_grid.table(), startRow, endRow);
}

bool CVorlynCtrl::GetGroupRange(qint16 &startRow, qint16 &endRow)
{
    int start = 0, end = 0;
    if (!vorlyn::GetGroupRange(m_grid.table(), start, end))
        return false;
    startRow = qint16(start);
    endRow = qint16(end);
    return true;
}

void CVorlynCtrl::StopDataLoad()
{
    if (m_grid.IsLoadRunning())
        m_grid.StopTableLoad();
}

} // namespace vorlyn
