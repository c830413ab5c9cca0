/*
 * A copy window whose run button backs up the main database through BackupDatabase; its notice
 * shows the program folder and the backup file's name.
 */
#include "management/core/Backup.h"

#include "management/records/BackupDatabase.h"
#include "management/records/Globals.h"
#include "platform/ui/Ui.h"

#include <QFileInfo>

Backup::Backup(QWidget *parent)
    : forms::CopyWindow(QStringLiteral("Backup"), QStringLiteral("备份(&B)"), parent)
{
    setObjectName(QStringLiteral("Backup"));
    setWindowTitle(QStringLiteral("数据文件备份"));
    // Only the file name of backupCopyPath is shown, since the folder has its own line just above.
    setNotice(QStringLiteral("系统提示：\r\n\r\n备份数据路径[") + AppInfo.ProgramFolder + QStringLiteral("]\r\n\r\n备份数据名称[")
              + QFileInfo(backupCopyPath()).fileName() + QStringLiteral("]"));
}

// BackupDatabase tells the user itself when the copy fails.
bool Backup::copy() { return BackupDatabase(this); }

void Backup::reportDone()
{
    ui::message(this, QStringLiteral("数据文件备份完毕！"), QStringLiteral("【数据文件备份】"), ui::Buttons::Ok,
                ui::Icon::Information);
}
