#include "management/core/BackupDatabase.h"

#include "management/core/FormSupport.h"
#include "management/core/MainDatabase.h"
#include "management/core/Globals.h"
#include "platform/db/Files.h"
#include "platform/ui/Ui.h"

QString backupCopyPath() { return AppInfo.ProgramFolder + QStringLiteral("/Mis") + AppInfo.BusinessDate; }

bool BackupDatabase(QWidget *parent)
{
    try {
        // The hourglass only while the file is copied: a failure is told with the normal pointer.
        core::WaitCursor wait;
        // Others may be writing: the copy goes through the engine, which hands over a consistent
        // state of the file instead of the bytes of a half-written page.
        db::copyDatabase(misPath(), backupCopyPath());
        return true;
    } catch (const db::Error &e) {
        const QString text = core::isInUse(e)
            ? QStringLiteral("数据库正在被使用，\r\n请退出Lumora管理系统并重新登录\r\n或跳过数据备份！")
            : QStringLiteral("系统错误：\r\n\r\n错误信息：") + core::errorDetail(e);
        ui::message(parent, text, QStringLiteral("【数据备份管理】"), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
}
