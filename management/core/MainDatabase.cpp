/*
 * Builds the main database's path from AppInfo's data folder, opens it shared, and formats the
 * text shown for an unexpected failure.
 */
#include "management/core/MainDatabase.h"

#include "management/core/Globals.h"
#include "platform/db/Files.h"

QString misPath() { return db::resolvePath(AppInfo.DataPath + QStringLiteral("/Mis")); }

db::Database openMis() { return db::Database::open(misPath(), db::OpenMode::Shared); }

QString unknownErrorText(int number, const QString &description)
{
    return QStringLiteral("未知错误！\r\n\r\n错误信息：[%1][%2]").arg(number).arg(description);
}
