// The binding of the report to a database: the DatabaseActive trigger, the start of a fill and the
// worker thread of the table loader.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/control/TableLoader.h"

#include "reportcontrol/grid/CellTable.h"

#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"


#include <system_error>
#include <thread>

namespace vorlyn {

namespace {

// The worker of a table load. It leaves the registration when it is done with the grid; the
// control and its grid wait for that before they go.
void TableLoadThreadProc(CTableCtrl *grid, TableLoadSlot::WorkerPtr self, QString connectionString, QString source)
{
    // Messages go to the window's thread, which this thread never waits for; they are lost with
    // the grid.
    const LoadMessage tell = [grid](const QString &text) {
        QMetaObject::invokeMethod(
            grid, [grid, text] { ui::message(grid, text, CVorlynCtrl::MessageTitle()); }, Qt::QueuedConnection);
    };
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
    bool band = false;
    bool fields = false;
    {
        auto lock = m_grid.Lock();
        band = m_grid.table().hasFillBand();
        fields = !m_grid.table().fieldNames().isEmpty();
    }
    if (band)
        notImplementedYet(QStringLiteral("Filling grouped and multi-row reports from a database"));
    if (!fields)
        return;
    const TableLoadSlot::WorkerPtr worker = m_grid.LoadSlot().Register();
    if (!worker)
        return;
    try {
        std::thread(TableLoadThreadProc, &m_grid, worker, m_strConnectionString, m_strDatabaseTableName).detach();
    } catch (const std::system_error &e) {
        m_grid.LoadSlot().Unregister(worker);
        throw com::Exception(com::E_FAIL, QStringLiteral("The table load cannot start: %1").arg(QString::fromUtf8(e.what())),
                             QStringLiteral("Vorlyn"));
    }
}

void CVorlynCtrl::StopDataLoad()
{
    if (m_grid.IsLoadRunning())
        m_grid.StopTableLoad();
}

} // namespace vorlyn
