#include "management/records/BackupDatabase.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "platform/db/Files.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

QString backupCopyPath()
{
    // The file is named after a value read from the database: only a real date written
    // "yyyy-mm-dd" names it, and the name stays in the program folder.
    const QString dateForm = QStringLiteral("yyyy-MM-dd");
    const QDate date = QDate::fromString(AppInfo.BusinessDate, dateForm);
    if (!date.isValid() || date.toString(dateForm) != AppInfo.BusinessDate)
        throw db::Error(db::jet::BadFileName,
                        QStringLiteral("营业日期[%1]不是有效的日期，不能作为备份文件名").arg(AppInfo.BusinessDate));
    const QString folder = QFileInfo(AppInfo.ProgramFolder).absoluteFilePath();
    const QString path = QDir::cleanPath(folder + QStringLiteral("/Mis") + AppInfo.BusinessDate);
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(folder))
        throw db::Error(db::jet::BadFileName, QStringLiteral("备份文件[%1]不在程序目录中").arg(path));
    return path;
}

bool BackupDatabase(QWidget *parent)
{
    try {
        // The hourglass only while the file is copied: a failure is told with the normal pointer.
        ui::WaitCursor wait;
        // Others may be writing: the copy goes through the engine, which hands over a consistent
        // state of the file instead of the bytes of a half-written page.
        db::copyDatabase(misPath(), backupCopyPath());
        return true;
    } catch (const db::Error &e) {
        tellBackupFailure(parent, e);
        return false;
    }
}

void tellBackupFailure(QWidget *parent, const db::Error &error)
{
    const QString text = error.isInUse()
        ? QStringLiteral("数据库正在被使用，\r\n请退出Lumora管理系统并重新登录\r\n或跳过数据备份！")
        : QStringLiteral("系统错误：\r\n\r\n错误信息：") + error.detail();
    ui::message(parent, text, QStringLiteral("【数据备份管理】"), ui::Buttons::Ok, ui::Icon::Warning);
}
