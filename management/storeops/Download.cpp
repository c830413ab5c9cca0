/*
 * Builds the report disk for one day. The date box starts at the day before the business date, and
 * each valid date entered renames the disk in the shared folder picker. build checks the date
 * again, runs buildReportDisk on the main database, then tells of a database error, an incomplete
 * day or success.
 */
#include "management/storeops/Download.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Dates.h"
#include "management/forms/Widgets.h"
#include "management/storeops/DiskFolder.h"
#include "management/storeops/batch/ReportDisk.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"
#include "shared/KeyFilters.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using forms::named;

namespace {
namespace download {
const QString Title = QStringLiteral("【建立上报盘】");
} // namespace download
}

Download::Download(QWidget *parent) : QDialog(parent), txtDate_(named<QLineEdit>(QStringLiteral("txtDate")))
{
    setObjectName(QStringLiteral("Download"));
    setWindowTitle(QStringLiteral("建立上报盘"));
    disk_ = new storeops::DiskFolder(this, AppInfo.ProgramFolder);
    auto *cmdBuild = forms::arrayButton(QStringLiteral("cmdBackup"), 0, QStringLiteral("建立(&S)"), this);
    auto *cmdExit = forms::arrayButton(QStringLiteral("cmdBackup"), 1, QStringLiteral("退出(&E)"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("数据日期：")), 0, 0);
    grid->addWidget(txtDate_, 0, 1);
    disk_->addTo(grid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(forms::buttonRow({cmdBuild, cmdExit}));

    // The day the last daily posting closed.
    const QDate business = QDate::fromString(AppInfo.BusinessDate, QStringLiteral("yyyy-MM-dd"));
    // The default disk name is derived from this text, so the date must be set before the name
    // box.
    txtDate_->setText(forms::dateText(business.addDays(-1)));
    disk_->nameBox()->setText(storeops::reportDiskName(txtDate_->text()));
    helpers::KeyFilter::install(txtDate_, helpers::KeyFilter::Date);
    connect(txtDate_, &QLineEdit::editingFinished, this, &Download::dateLeft);
    connect(cmdBuild, &QPushButton::clicked, this, &Download::build);
    connect(cmdExit, &QPushButton::clicked, this, &Download::reject);
}

void Download::dateLeft()
{
    if (const std::optional<QDate> d = forms::readDate(txtDate_->text())) {
        txtDate_->setText(forms::dateText(*d));
        disk_->nameBox()->setText(storeops::reportDiskName(txtDate_->text()));
    } else {
        txtDate_->clear();
    }
}

void Download::build()
{
    // Checking again here catches a date typed without leaving the box, for which editingFinished
    // may not have fired yet.
    dateLeft();
    const QString date = txtDate_->text().trimmed();
    if (date.isEmpty()) {
        ui::message(this, QStringLiteral("请输入建立上报盘的日期！"), download::Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    storeops::DiskBuild result;
    try {
        // The wait cursor lives only inside the try, so it is gone before any message box shows.
        ui::WaitCursor busy;
        result = storeops::buildReportDisk(misPath(), AppInfo.BranchCode, date, disk_->diskPath());
    } catch (const db::Error &e) {
        storeops::tellDiskFailure(this, e, true);
        return;
    }
    if (result == storeops::DiskBuild::DayIncomplete) {
        ui::message(this, QStringLiteral("上一营业日信息不全，不能建立上报盘！"), download::Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Only a built disk refreshes the file list, so the new file shows at once.
    disk_->refreshFiles();
    ui::message(this, QStringLiteral("上报盘建立完毕！"), download::Title, ui::Buttons::Ok, ui::Icon::Information);
}
