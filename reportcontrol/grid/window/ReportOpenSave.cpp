// Report files in and out of the grid: a report read into the table, the table taken as the records
// of a report file, and the save thread that writes them. Reading and writing the file's bytes is
// the report file layer's; the grid deals in cells.
#include "reportcontrol/grid/window/ReportOpenSave.h"

#include "reportcontrol/grid/window/CTableCtrl.h"

#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/grid/file/ReportTable.h"
#include "reportcontrol/internet/CQelInternet.h"

#include <QPointer>

namespace vorlyn {

bool ReportOpenSave::OpenReport(const QString &path)
{
    WaitForSave();
    std::optional<ReportFileData> report;
    try {
        report = readReportFile(QString(path).replace(u'\\', u'/'));
    } catch (const ReportFileError &) {
        // Not a report: the load ends with a blank table and says so.
    }
    return grid_.LoadReport(report ? &*report : nullptr);
}

bool ReportOpenSave::OpenReportFromMemory(const QByteArray &bytes)
{
    WaitForSave();
    ReportFileData report;
    try {
        report = readReportMemory(bytes);
    } catch (const ReportFileError &) {
        return false;
    }
    if (report.rows() <= 0 || report.cols() <= 0)
        return false;
    return grid_.LoadReport(&report);
}

bool ReportOpenSave::OpenReportFromUrl(const QString &address, int *transferCode)
{
    CQelInternet internet;
    QByteArray bytes;
    int code = 0;
    QString message;
    const QPointer<CTableCtrl> self(&grid_);
    const bool downloaded = internet.GetUrlChunks(address, bytes, code, message);
    if (transferCode)
        *transferCode = code;
    // The window answered events while the download ran: one of them may have closed it.
    if (!downloaded || !self)
        return false;
    return OpenReportFromMemory(bytes);
}

// --- Writing ---------------------------------------------------------------------------------------

ReportFileData ReportOpenSave::SnapshotReport() const
{
    auto lock = grid_.Lock();
    ReportFileData r = snapshotReport(grid_.table());
    // The grid's live flags, not the copies the header was read with.
    r.header.m_bHeaderSelect = grid_.HeaderSelect() ? 1 : 0;
    r.header.m_bMultiSelect = grid_.MultiSelect() ? 1 : 0;
    r.header.m_bFixedCellSelect = grid_.FixedCellSelect() ? 1 : 0;
    return r;
}

ReportSave ReportOpenSave::SaveReport(const QString &path)
{
    WaitForSave();
    auto data = std::make_shared<const ReportFileData>(SnapshotReport());
    auto outcome = std::make_shared<std::promise<SaveOutcome>>();
    ReportSave save = outcome->get_future().share();
    const QString file = QString(path).replace(u'\\', u'/');
    // The grid tells the end itself.
    CTableCtrl *grid = &grid_;
    save_ = std::thread([grid, data, outcome, file] {
        SaveOutcome result;
        try {
            writeReportFile(file, *data);
            result.ok = true;
        } catch (const ReportFileError &e) {
            result.error = e.message();
        } catch (const std::exception &e) {
            result.error = QString::fromLocal8Bit(e.what());
        }
        outcome->set_value(result);
        emit grid->reportSaved(result.ok);
    });
    return save;
}

void ReportOpenSave::WaitForSave()
{
    if (save_.joinable())
        save_.join();
}

} // namespace vorlyn
