/*
 * Shared helpers of the core windows: the main database path under DataPath, the program folder,
 * reading and writing dates, the text and in-use test of database failures, and the scoped
 * hourglass.
 */
#include "management/core/FormSupport.h"

#include "management/core/Globals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>

namespace core {

QString mainDatabasePath() { return AppInfo.DataPath + QStringLiteral("/Mis"); }

db::Database openMainDatabase() { return db::Database::open(mainDatabasePath()); }

QString programFolder()
{
    // A non-empty SHOP_PROGRAM_DIR overrides the folder of the executable.
    const QString fromEnvironment = qEnvironmentVariable("SHOP_PROGRAM_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QCoreApplication::applicationDirPath();
}

std::optional<QDate> readDate(const QString &text)
{
    // The backreference \2 demands the same separator twice, so a dashed year with a slash before
    // the day is refused.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // Digits that match the pattern but name no day, such as month 13, yield nullopt.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString errorDetail(const db::Error &error)
{
    return QStringLiteral("[%1][%2]").arg(error.number()).arg(error.message());
}

bool isInUse(const db::Error &error)
{
    switch (error.number()) {
    case db::jet::PermissionDenied:
    case db::jet::InUse:
    case db::jet::FileLocked:
        return true;
    default:
        return false;
    }
}

// Qt stacks override cursors, so nested WaitCursors each restore only their own.
WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

} // namespace core
