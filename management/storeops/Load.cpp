/*
 * Reads a report disk chosen in the shared folder picker into the main database through
 * readReportDisk. Three outcomes are told to the operator: a database failure, a file that is not
 * a report disk, or success.
 */
#include "management/storeops/Load.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Widgets.h"
#include "management/storeops/DiskFolder.h"
#include "management/storeops/batch/ReportDisk.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace load {
const QString Title = QStringLiteral("【接收上报盘】");
} // namespace load
}

Load::Load(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Load"));
    setWindowTitle(QStringLiteral("接收上报盘"));
    disk_ = new storeops::DiskFolder(this, AppInfo.ProgramFolder);
    auto *cmdRead = forms::arrayButton(QStringLiteral("cmdRestore"), 0, QStringLiteral("接收(&S)"), this);
    auto *cmdExit = forms::arrayButton(QStringLiteral("cmdRestore"), 1, QStringLiteral("退出(&E)"), this);
    cmdExit->setDefault(true); // Enter closes the window

    auto *grid = new QGridLayout;
    disk_->addTo(grid, 0);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(forms::buttonRow({cmdRead, cmdExit}));

    // The name box starts as "Mis" followed by the business date text as stored, so the usual disk
    // needs no typing.
    disk_->nameBox()->setText(QStringLiteral("Mis") + AppInfo.BusinessDate);
    connect(cmdRead, &QPushButton::clicked, this, &Load::read);
    connect(cmdExit, &QPushButton::clicked, this, &Load::reject);
}

void Load::read()
{
    try {
        // The cursor is restored when the try block ends, before any message shows.
        ui::WaitCursor busy;
        storeops::readReportDisk(misPath(), disk_->diskPath());
    } catch (const db::Error &e) {
        storeops::tellDiskFailure(this, e, false);
        return;
    } catch (const storeops::BadReportDisk &e) {
        ui::message(this, QStringLiteral("所选文件不是有效的上报盘，不能接收！\r\n\r\n错误信息：[%1]").arg(e.reason()), load::Title,
                    ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    ui::message(this, QStringLiteral("接收上报盘完毕！"), load::Title, ui::Buttons::Ok, ui::Icon::Information);
}
