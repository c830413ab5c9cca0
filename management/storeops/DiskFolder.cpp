/*
 * Lets a report-disk window pick a database file with four controls: a drive list of mounted
 * roots, a folder list, a file list holding only database files, and a name box. Choosing a drive
 * or double-clicking a folder calls setFolder, which normalises the path and refills both lists. A
 * click on a file copies its name into the box. diskPath joins the shown folder with that name,
 * and tellDiskFailure turns a database error number into the building or reading window's warning.
 */
#include "management/storeops/DiskFolder.h"

#include "management/forms/Widgets.h"
#include "platform/db/Error.h"
#include "platform/db/Files.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStorageInfo>

using forms::named;

namespace storeops {

void tellDiskFailure(QWidget *window, const db::Error &error, bool building)
{
    // The building flag picks the title and, for the disk-full, write-protect and not-ready
    // numbers, the wording; file-not-found and device-unavailable read the same either way.
    const QString title = building ? QStringLiteral("【建立上报盘】") : QStringLiteral("【接收上报盘】");
    ui::Icon icon = ui::Icon::Warning;
    QString text;
    switch (error.number()) {
    case db::jet::FileNotFound:
        text = QStringLiteral("系统找不到指定的文件，请确认文件是否存在！");
        break;
    case db::jet::DiskFull:
        text = building ? QStringLiteral("磁盘已满，请换一张新磁盘从新建立！") : QStringLiteral("磁盘已满，请作废部分文件后从新开始！");
        break;
    case db::jet::DeviceUnavailable:
        text = QStringLiteral("指定设备不可用或该驱动器不存在！");
        break;
    case db::jet::PermissionDenied:
        text = QStringLiteral("软盘写保护或数据文件正在使用\r\n\r\n")
            + (building ? QStringLiteral("请打开写保护或退出所有的程序，重新建立！") : QStringLiteral("请打开写保护或退出所有的程序，重新备份！"));
        break;
    case db::jet::DiskNotReady:
        text = building ? QStringLiteral("磁盘未准备好，请放入一张新磁盘，然后重新建立！")
                        : QStringLiteral("磁盘未准备好，请放入正确的磁盘，然后重新接收！");
        break;
    // Any other number shows the error's detail; when reading, that box goes without an icon,
    // while building keeps the warning icon.
    default:
        text = QStringLiteral("未知错误！\r\n\r\n错误信息：") + error.detail();
        if (!building)
            icon = ui::Icon::None;
        break;
    }
    ui::message(window, text, title, ui::Buttons::Ok, icon);
}

DiskFolder::DiskFolder(QWidget *window, const QString &folder)
    : QObject(window), drvB_(named<QComboBox>(QStringLiteral("drvB"))), lblDir_(named<QLabel>(QStringLiteral("lblDir"))),
      dirB_(named<QListWidget>(QStringLiteral("dirB"))), filB_(named<QListWidget>(QStringLiteral("filB"))),
      txtB_(named<QLineEdit>(QStringLiteral("txtB")))
{
    // In place of drive letters: the roots of the mounted file systems.
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    // Sorting before removeDuplicates keeps the drive list in path order with each root once,
    // however many volumes report the same root.
    roots.sort();
    roots.removeDuplicates();
    drvB_->addItems(roots);
    connect(drvB_, &QComboBox::activated, this, [this](int index) { setFolder(drvB_->itemText(index)); });
    // A double-click on a folder opens it, as in the folder list of the original (whatever the
    // style makes of a single click).
    connect(dirB_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { setFolder(QDir(folder_).absoluteFilePath(item->text())); });
    connect(filB_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { txtB_->setText(item->text()); });
    setFolder(folder);
}

QString DiskFolder::diskPath() const { return QDir(folder_).filePath(txtB_->text().trimmed()); }

void DiskFolder::setFolder(const QString &folder)
{
    // A relative folder resolves against the current directory, and cleanPath folds ".." away, so
    // a double-click on ".." lands on the parent folder itself rather than on a path ending in
    // "..".
    folder_ = QDir::cleanPath(QDir(folder).absolutePath());
    lblDir_->setText(folder_);
    fillFolders();
    refreshFiles();
}

void DiskFolder::fillFolders()
{
    dirB_->clear();
    // A root has no parent, so ".." is offered only below one.
    if (!QDir(folder_).isRoot())
        dirB_->addItem(QStringLiteral(".."));
    dirB_->addItems(QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

void DiskFolder::refreshFiles()
{
    // A disk is a database file: the lock files and journals beside the databases, and whatever
    // else lies there, are not offered.
    filB_->clear();
    const QDir folder(folder_);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        if (db::isDatabase(folder.filePath(name)))
            filB_->addItem(name);
}

void DiskFolder::addTo(QGridLayout *grid, int row) const
{
    // Column 0 holds the name label, the name box and the file list spanning three rows. Column 1
    // holds the folder label, the shown path, the folder list, then the drive label and list. Five
    // rows from the given row are used.
    grid->addWidget(new QLabel(QStringLiteral("文件名：")), row, 0);
    grid->addWidget(txtB_, row + 1, 0);
    grid->addWidget(filB_, row + 2, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("目录：")), row, 1);
    grid->addWidget(lblDir_, row + 1, 1);
    grid->addWidget(dirB_, row + 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("驱动器：")), row + 3, 1);
    grid->addWidget(drvB_, row + 4, 1);
}

} // namespace storeops
