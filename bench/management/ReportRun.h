// What the back office's report benchmarks share: a shop ready for reports, a print form run until
// its control holds the last row, and the floor's rows read with sqlite3 alone.
#pragma once

#include "bench/support/LaidOutShop.h"
#include "bench/support/PathAndFloor.h"
#include "bench/support/QuietResponder.h"
#include "bench/support/ReportControl.h"
#include "management/records/Globals.h"
#include "management/reports/QueryForms.h"
#include "management/reports/templates/InstalledTemplates.h"
#include "platform/com/ControlHost.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <string>

namespace bench_reports {

// A laid-out shop whose back office holds the report templates, with the report control registered
// in a registry of the benchmark's own, and the back office's records set as after a manager's login.
struct ReportShop : LaidOutShop {
    explicit ReportShop(const QString &businessDate) : LaidOutShop(businessDate)
    {
        reports::installTemplates(folders.backOffice + QStringLiteral("/Report"));
        failure = registerReportControl(dir.path());
        AppInfo.DataPath = folders.data;
        AppInfo.ProgramFolder = folders.backOffice;
        AppInfo.BusinessDate = businessDate;
        AppInfo.UserName = QStringLiteral("幸福超市");
        CurrentOperator.Code = QStringLiteral("1001");
        CurrentOperator.Name = QStringLiteral("管理员");
    }
    // False, the benchmark skipped with the reason, when the control could not be registered.
    bool ready(benchmark::State &state) const
    {
        if (!failure.isEmpty())
            state.SkipWithError(failure.toStdString().c_str());
        return failure.isEmpty();
    }
    QString failure;
};

// Runs the print form that a criteria form shows: `drive` starts what loads the report (nothing for
// most forms), then the wait for the control's last row, whose row count is kept.
class ReportWaiter : public QuietResponder {
public:
    std::function<void(QDialog &)> drive;
    // Called when the last row is in, before the form is closed.
    std::function<void()> loaded;
    int rows = -1;
    int runModal(QDialog *dialog) override
    {
        auto *print = qobject_cast<reports::PrintForm *>(dialog);
        if (!print)
            return QuietResponder::runModal(dialog);
        dialog->show();
        if (drive)
            drive(*dialog);
        while (!print->reportLoaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (loaded)
            loaded();
        rows = print->control()->call(QStringLiteral("GetRecordCount")).i2();
        dialog->hide();
        return QDialog::Rejected;
    }
};

// The rows of a statement over the file at `path` read by sqlite3 alone, every column as text; the
// two dates bound when given.
inline int rawRows(const QString &path, const char *sql, const QByteArray &from = {}, const QByteArray &to = {})
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (!from.isNull())
        sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    if (!to.isNull())
        sqlite3_bind_text(st, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    int rows = 0;
    qint64 chars = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            chars += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)).size();
    }
    benchmark::DoNotOptimize(chars);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Times a criteria form's button (`ok`) to the last row in the report control against the floor,
// `floorRows` reading the same rows with sqlite3 alone: `criteria` fills the form first, `drive`
// starts the load on the print form (see ReportWaiter). Skipped with the reason unless the report
// holds the floor's rows, at least `fewest` of them.
template <class Form>
void timeReport(benchmark::State &state, const ReportShop &shop, const char *ok, const std::function<void(QDialog &)> &criteria,
                std::function<void(QDialog &)> drive, const std::function<int()> &floorRows, int fewest)
{
    if (!shop.ready(state))
        return;
    ReportWaiter waiter;
    waiter.drive = std::move(drive);
    ui::Responder *previous = ui::setResponder(&waiter);
    {
        Form form;
        form.show();
        if (criteria)
            criteria(form);
        auto *button = form.template findChild<QAbstractButton *>(QString::fromLatin1(ok));
        PathAndFloor timing;
        waiter.loaded = [&timing] { timing.pathDone(); };
        int floor = 0;
        for (auto _ : state) {
            waiter.rows = -1;
            timing.time([&] { button->click(); }, [&] { floor = floorRows(); });
            // A report of no rows keeps one empty row; the floor must have found the same rows.
            if (waiter.rows != floor || floor < fewest || !waiter.failure.isEmpty()) {
                state.SkipWithError(("the report holds " + std::to_string(waiter.rows) + " rows, the floor "
                                     + std::to_string(floor) + "; " + waiter.failure.toStdString())
                                        .c_str());
                break;
            }
        }
        waiter.loaded = nullptr;
        timing.report(state, "report");
        state.counters["rows"] = floor;
    }
    ui::setResponder(previous);
}

} // namespace bench_reports
