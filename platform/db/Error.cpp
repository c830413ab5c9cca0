/*
 * Builds the layer's db::Error values and the messages a user reads. describeFailure gives some
 * Jet numbers words in the program's language. failureMessage joins those words with what failed
 * and the library's own cause. The factory functions make errors that name the file or folder
 * concerned.
 */
#include "platform/db/Error.h"

namespace db {

// The SQLite code defaults to 0 in the header, so errors made by the factories below carry none.
Error::Error(int jetNumber, const QString &message, int sqliteCode)
    : failures::NumberedError(jetNumber, message), sqliteCode_(sqliteCode)
{
}

QString describeFailure(int jetNumber)
{
    switch (jetNumber) {
    case jet::BadFileName: return QStringLiteral("文件名无效");
    // Both file-not-found numbers, 53 and 3024, get the same words.
    case jet::FileNotFound:
    case jet::CannotFindFile: return QStringLiteral("找不到文件");
    case jet::DiskFull: return QStringLiteral("磁盘已满");
    case jet::DeviceUnavailable: return QStringLiteral("设备不可用");
    case jet::PermissionDenied: return QStringLiteral("没有权限");
    case jet::DiskNotReady: return QStringLiteral("磁盘未准备好");
    case jet::PathFileAccess: return QStringLiteral("路径或文件访问错误");
    case jet::BadPath: return QStringLiteral("路径无效");
    case jet::FileLocked: return QStringLiteral("文件已在使用中");
    case jet::RecordLocked: return QStringLiteral("数据库已被其他用户锁定");
    case jet::UnrecognizedFormat: return QStringLiteral("无法识别的数据库格式");
    case jet::InUse: return QStringLiteral("数据库已被其他用户打开");
    case jet::TypeMismatch: return QStringLiteral("数据类型不匹配");
    case jet::Overflow: return QStringLiteral("溢出");
    // An empty result marks a number with no words of its own; failureMessage then keeps only the
    // cause.
    default: return {};
    }
}

QString failureMessage(int jetNumber, const QString &what, const QString &cause)
{
    const QString description = describeFailure(jetNumber);
    // For DiskFull with what "W" and cause "C", told is the description with C in full-width
    // brackets, and the result is W, a full-width colon, then told. A number without words yields
    // "W：C".
    const QString told = description.isEmpty() ? cause : description + QStringLiteral("（") + cause + QStringLiteral("）");
    return what.isEmpty() ? told : what + QStringLiteral("：") + told;
}

Error badPathError(const QString &folder)
{
    return Error(jet::BadPath, QStringLiteral("“%1”不是有效的路径。请确认路径名称拼写正确，并且已连接到文件所在的服务器。").arg(folder));
}

Error badFileNameError(const QString &path) { return Error(jet::BadFileName, QStringLiteral("文件名无效：“%1”。").arg(path)); }

// The number comes from the caller, so the same message can go out under PermissionDenied or InUse
// as the operation needs.
Error inUseError(int jetNumber, const QString &database)
{
    return Error(jetNumber, QStringLiteral("数据库“%1”正被其他程序使用。").arg(database));
}

Error noLockFileError(int jetNumber, const QString &database)
{
    return Error(jetNumber, QStringLiteral("无法独占数据库“%1”：这里不能写它的锁文件。").arg(database));
}

Error databaseExistsError(const QString &path) { return Error(jet::DatabaseExists, QStringLiteral("数据库“%1”已存在。").arg(path)); }

} // namespace db
