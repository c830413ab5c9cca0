#include "management/storeops/batch/ReportDisk.h"

#include "management/storeops/batch/HeadOffice.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Exchange.h"
#include "shared/schema/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storeops {
namespace {

// The tables of a shop-day, in the order they are written and read.
const char *const DayTables[] = {"帐单头库", "帐单库", "统计类别总表", "成本统计总表"};
const QString DayFilter = QStringLiteral(" where 分店编码=? and 记帐日期=?");

QString table(const char *name) { return QString::fromUtf8(name); }

// Makes sure the file can be created there, so that a refusal carries the file system's reason.
void probeNewFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData()); // a copy left by a build that died
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd < 0)
        throw db::fileError(errno, QStringLiteral("无法创建“%1”").arg(path));
    ::close(fd);
    ::unlink(name.constData());
}

// A date as a branch writes XTDATE: year, month and day joined by "-", "/" or ".".
QString dayOf(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QStringList columnNames(const db::Database &d, const QString &t)
{
    QStringList names;
    for (const db::ColumnInfo &c : d.columns(t))
        names << c.name;
    return names;
}

QString diskParameter(db::Database &disk, const char *code)
{
    return disk.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码=?"), {QString::fromLatin1(code)}).toString();
}

// Writes the branch's day from the server's Mis into the new disk: each table made by "select *
// into", so with the server's columns in their order and without keys.
void writeDay(db::Database &disk, const QString &serverMis, const QString &branch, const QString &date)
{
    const db::Params day{branch, date};
    const QString from = exchange::inFile(serverMis);
    for (const char *t : DayTables) {
        disk.execute(QStringLiteral("select * into %1 from %1").arg(table(t)) + from + DayFilter, day);
        if (QByteArray(t) == QByteArray("帐单库"))
            disk.execute(QStringLiteral("update 帐单库 set 记帐=True"));
    }
    disk.execute(QStringLiteral("select * into 系统参数信息 from 系统参数信息") + from);
    disk.execute(QStringLiteral("update 系统参数信息 set 参数内容=? where 参数编码='XTDATE'"), {date});
}

// A report disk as this system builds one, without rows, in memory: what a disk read at the head
// office is held to. Like every disk it is made from a server's Mis, here one laid out afresh in
// `folder`, which outlives the disk.
db::Database diskLayout(const QString &folder)
{
    const QString mis = folder + QStringLiteral("/Mis");
    {
        db::Database server = db::Database::create(mis);
        schema::layOut(server, schema::FileKind::ServerMis);
    }
    db::Database disk = db::Database::inMemory();
    writeDay(disk, mis, {}, {});
    return disk;
}

} // namespace

QString reportDiskName(const QString &date) { return QStringLiteral("Mis") + date + QStringLiteral("sb"); }

BadReportDisk::BadReportDisk(const QString &reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}

DiskBuild buildReportDisk(const QString &serverMis, const QString &branch, const QString &date, const QString &diskPath)
{
    const db::Params day{branch, date};
    {
        db::Database server = db::Database::open(serverMis, db::OpenMode::ReadOnly);
        for (const char *t : DayTables)
            if (server.scalar(QStringLiteral("select count(*) from %1").arg(table(t)) + DayFilter, day).toInt() == 0)
                return DiskBuild::DayIncomplete;
    }
    const QString target = db::resolvePath(diskPath);
    const QString temp = target + QStringLiteral("-new");
    probeNewFile(temp);
    try {
        db::Database disk = db::Database::create(temp);
        writeDay(disk, serverMis, branch, date);
        disk.close();
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
            throw db::fileError(errno, QStringLiteral("无法写入“%1”").arg(target));
        QFile::remove(temp + QStringLiteral("-lock"));
    } catch (...) {
        for (const char *rest : {"", "-journal", "-lock"})
            QFile::remove(temp + QString::fromLatin1(rest));
        throw;
    }
    return DiskBuild::Built;
}

ShopDay readReportDisk(const QString &serverMis, const QString &diskPath, const std::function<void(const QString &)> &afterTable)
{
    const QString path = db::resolvePath(diskPath);
    // The disk is resolved once: every read of it below reaches that one file, by its name in the
    // folder it was found in, through the foreign file layer.
    db::ForeignFile file;
    try {
        file = db::ForeignFile::resolve(path);
    } catch (const db::Error &e) {
        if (e.number() == db::jet::CannotFindFile || e.number() == db::jet::BadPath)
            throw db::fileError(ENOENT, QStringLiteral("无法读取“%1”").arg(path));
        throw;
    }
    // The tables of a disk, each held to a disk as this system builds one: a disk is read as data
    // only, and one that holds more (code or definitions of its own) is no disk this system made.
    QStringList read = {QStringLiteral("系统参数信息")};
    for (const char *t : DayTables)
        read << table(t);
    const QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/disk-layout-XXXXXX"));
    if (!scratch.isValid())
        throw db::Error(db::jet::PermissionDenied, scratch.errorString());
    const db::Database layout = diskLayout(scratch.path());
    ShopDay day;
    db::Database server = db::Database::open(serverMis);
    // A disk is made whole and then takes its name: a journal or a log beside it was left by
    // another program, and is never played back here (see db::Database::openForeign); the layer's
    // refusals name what they found.
    const auto refuseForeign = [&](const db::Error &e) {
        if (db::foreignRefusal(e))
            throw BadReportDisk(e.message());
    };
    // The head office's own Mis under another name (a hard link, or a link the layer would refuse).
    const auto fileAt = [](const QString &at) -> std::optional<db::FileIdentity> {
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) != 0)
            return std::nullopt;
        return db::FileIdentity{st.st_dev, st.st_ino};
    };
    const std::optional<db::FileIdentity> serverFile = fileAt(server.path());
    if (serverFile && (file.isLink() ? fileAt(path) : std::optional<db::FileIdentity>(file.identity())) == serverFile)
        throw BadReportDisk(QStringLiteral("上报盘与总店的数据库是同一个文件"));
    {
        db::Database disk;
        try {
            disk = db::Database::openForeign(file, db::OpenMode::ReadOnly);
            if (const QString code = exchange::codeInStationFile(disk, file, read, layout); !code.isEmpty())
                throw BadReportDisk(code);
        } catch (const db::Error &e) {
            if (e.number() == db::jet::UnrecognizedFormat || e.number() == db::jet::Corrupt)
                throw BadReportDisk(QStringLiteral("文件不是数据库"));
            refuseForeign(e);
            throw;
        }
        if (!disk.tableExists(QStringLiteral("系统参数信息")))
            throw BadReportDisk(QStringLiteral("缺少数据表[系统参数信息]"));
        for (const char *t : DayTables) {
            if (!disk.tableExists(table(t)))
                throw BadReportDisk(QStringLiteral("缺少数据表[%1]").arg(table(t)));
            // The rows go in by position: a table of another layout would put values into the
            // wrong columns.
            if (columnNames(disk, table(t)) != columnNames(server, table(t)))
                throw BadReportDisk(QStringLiteral("数据表[%1]的结构不符").arg(table(t)));
        }
        day.branch = diskParameter(disk, "FDBM");
        if (day.branch.size() != 4)
            throw BadReportDisk(QStringLiteral("分店编码[%1]不是4位").arg(day.branch));
        day.date = dayOf(diskParameter(disk, "XTDATE"));
        if (day.date.isEmpty())
            throw BadReportDisk(QStringLiteral("数据日期[%1]不是日期").arg(diskParameter(disk, "XTDATE")));
        if (const QString refusal = branchRefusal(server, day.branch, diskParameter(server, "FDBM")); !refusal.isEmpty())
            throw BadReportDisk(refusal);
    }
    // The disk is read on the server's connection as data only as well, by the same resolution.
    try {
        if (const QString code = exchange::codeInStationFile(server, file, read, layout); !code.isEmpty())
            throw BadReportDisk(code);
    } catch (const db::Error &e) {
        refuseForeign(e);
        throw;
    }
    // Only the disk's own shop-day goes in: a row of another shop or date on it is no part of it.
    const db::Params shopDay{day.branch, day.date};
    const QString from = exchange::inFile(file.path());
    db::Transaction t(server, db::TransactionLocks::OwnFile);
    for (const char *name : DayTables) {
        server.execute(QStringLiteral("delete from %1").arg(table(name)) + DayFilter, shopDay);
        server.execute(QStringLiteral("insert into %1 select * from %1").arg(table(name)) + from + DayFilter, shopDay);
        if (QByteArray(name) == QByteArray("帐单库"))
            server.execute(QStringLiteral("update 帐单库 set 记帐=True") + DayFilter, shopDay);
        if (afterTable)
            afterTable(table(name));
    }
    t.commit();
    return day;
}

} // namespace storeops
