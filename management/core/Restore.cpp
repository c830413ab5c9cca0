#include "management/core/Restore.h"

#include "management/records/BackupDatabase.h"
#include "management/records/MainDatabase.h"
#include "management/records/Globals.h"
#include "platform/db/Files.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"

#include <QFileInfo>

namespace {

QString restoreFailure(const db::Error &e)
{
    switch (e.number()) {
    case db::jet::UnfinishedElsewhere:
        // The foreign file layer's refusal names what it found.
        if (db::foreignRefusal(e) == db::ForeignRefusal::NotTheFile)
            return QStringLiteral("源数据文件异常，不能恢复！\r\n\r\n错误信息：[%1]").arg(e.message());
        return QStringLiteral("源数据文件须先由写它的程序打开恢复，不能恢复！\r\n\r\n错误信息：[%1]").arg(e.message());
    case db::jet::FileNotFound:
    case db::jet::CannotFindFile:
        return QStringLiteral("系统找不到指定的文件，请确认文件是否存在！");
    case db::jet::DiskFull:
        return QStringLiteral("磁盘已满，请作废部分文件后从新开始！");
    case db::jet::DeviceUnavailable:
        return QStringLiteral("指定设备不可用或该驱动器不存在！");
    default:
        if (e.isInUse())
            return QStringLiteral("数据库正在使用，请稍候进行此项操作！");
        return QStringLiteral("未知错误！\r\n\r\n错误信息") + e.detail();
    }
}

} // namespace

Restore::Restore(QWidget *parent)
    : forms::CopyWindow(QStringLiteral("Restore"), QStringLiteral("恢复(&R)"), parent)
{
    setObjectName(QStringLiteral("Restore"));
    setWindowTitle(QStringLiteral("数据文件恢复"));
    setNotice(QStringLiteral("系统提示：\r\n源数据文件[") + backupCopyPath() + QStringLiteral("]\r\n\r\n目标数据文件[") + misPath() + QStringLiteral("]"));
}

bool Restore::copy()
{
    const QString source = backupCopyPath();
    const QString target = misPath();
    try {
        ui::WaitCursor wait;
        // Anything else under the name (a folder, a pipe) is refused by the copy with what it is.
        if (!QFileInfo::exists(source))
            throw db::Error(db::jet::FileNotFound, QStringLiteral("File not found"));
        // Replacing the file under a till that is writing to it would lose or corrupt its work:
        // the copy goes back only while nobody has the main database open.
        if (QFileInfo::exists(target) && !db::canOpenExclusive(target))
            throw db::Error(db::jet::PermissionDenied, QStringLiteral("Permission denied"));
        // The copy is whole when it takes its name: a journal beside it was left by another
        // program, and is not played back here (it may name any file, which that would delete).
        db::copyDatabase(source, target, db::Source::Foreign);
    } catch (const db::Error &e) {
        ui::message(this, restoreFailure(e), QStringLiteral("【数据文件恢复】"), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    return true;
}

void Restore::reportDone()
{
    ui::message(this, QStringLiteral("数据文件恢复完毕！"), QStringLiteral("【数据文件恢复】"), ui::Buttons::Ok,
                ui::Icon::Information);
}
