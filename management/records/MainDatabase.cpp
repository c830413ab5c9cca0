/*
 * Resolves the main database path from AppInfo.DataPath on each call, so start-up must set that
 * field first. Opens the database shared and sends any failure no window handled to the common
 * report, under the back office's title.
 */
#include "management/records/MainDatabase.h"

#include "management/records/Globals.h"
#include "platform/db/Files.h"
#include "platform/ui/UnexpectedError.h"

QString misPath() { return db::resolvePath(AppInfo.DataPath + QStringLiteral("/Mis")); }

db::Database openMis() { return db::Database::open(misPath(), db::OpenMode::Shared); }

void reportUnexpectedError(std::exception_ptr error)
{
    ui::reportUnexpectedError(error, {QStringLiteral("【Lumora管理系统】"), ui::Icon::Information, true});
}
