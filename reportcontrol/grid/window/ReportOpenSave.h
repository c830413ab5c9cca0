// A grid's report files: a report read into the table from a file, memory or an address, and the
// table written to a file on a save thread of its own. Reading and writing the file's bytes is the
// report file layer's; this deals in the grid's cells. One per grid, which keeps the save that
// runs: CTableCtrl::files(). It takes the table lock only where it reads or replaces the table,
// never while it waits for a save or a download.
#pragma once

#include <QString>

#include <future>
#include <thread>

class QByteArray;

namespace vorlyn {

class CTableCtrl;
struct ReportFileData;

// How a save of the table ended: written whole, or the reason it was not (the old file then stands
// as it was).
struct SaveOutcome {
    bool ok = false;
    QString error;
};
using ReportSave = std::shared_future<SaveOutcome>;

class ReportOpenSave {
public:
    explicit ReportOpenSave(CTableCtrl &grid) : grid_(grid) {}
    ~ReportOpenSave() { WaitForSave(); }
    ReportOpenSave(const ReportOpenSave &) = delete;
    ReportOpenSave &operator=(const ReportOpenSave &) = delete;

    // Reads a report file (path with "/" or "\\") into the table, once a save of this grid has
    // ended. When the file is no report (missing, no compound file, no table in it) the table
    // becomes a blank one of 50 rows and 10 columns, an interactive grid (its window shown) says
    // "打开文件时错误，可能是报表文件出现错误问题!", and the result is false. With a window, the first
    // editable cell then takes the focus and the view shows the top left.
    bool OpenReport(const QString &path);
    // A report held in memory, such as a download. False, and the table as it was, when the bytes
    // are no report.
    bool OpenReportFromMemory(const QByteArray &bytes);
    // Downloads the report at the address (GET) and opens it. False, and the table as it was, when
    // the download fails or brings no report; `transferCode` then tells the download's result
    // (CQelInternet's codes). The window's events go on while the download runs.
    bool OpenReportFromUrl(const QString &address, int *transferCode = nullptr);
    // Starts a save of the table to the file: a snapshot is taken now, under the table lock, and
    // written on a thread of its own, under a temporary name beside the file that is renamed over
    // it when complete. The user goes on working meanwhile; the grid's reportSaved tells the end.
    // One save at a time: a second waits for the first.
    ReportSave SaveReport(const QString &path);
    // Waits until a save of this grid has ended (at once when none runs).
    void WaitForSave();
    // The table as a report file holds it, taken under the table lock.
    ReportFileData SnapshotReport() const;

private:
    CTableCtrl &grid_;
    std::thread save_; // the running (or last) save; joined before the next and at the end
};

} // namespace vorlyn
