#include "cashier/model/TillDatabase.h"

#include "cashier/model/TillSettings.h"
#include "platform/db/Files.h"
#include "platform/shell/ProgramFolder.h"
#include "shared/schema/Exchange.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace till {
namespace {

struct Probe {
    QString file;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool usable = false;
};

// The one probe that may still hang on a dead share. While it hangs, asking again would only leave
// another thread behind: the share is as dead as it was.
std::mutex pendingMutex;
std::shared_ptr<Probe> pending;

// Whether the file is a database the till can read now. May block for as long as the share does.
bool usableDatabase(const QString &file)
{
    if (!QFileInfo::exists(file))
        return false;
    try {
        // Reading the file's header is what blocks on a share that has gone away. It is read by
        // the open, through the database engine: a descriptor of the server's file opened and
        // closed here would drop the locks a write of this till holds on it meanwhile. A commit
        // that a till's stop or a vanished share cut off is rolled back by this open.
        db::Database server = db::Database::open(file, db::OpenMode::ReadOnly);
        return server.tableExists(QStringLiteral("系统参数信息"));
    } catch (const std::exception &) {
        return false; // locked by a restore or compaction, damaged, no permission
    }
}

ServerFileCheck serverFileCheck = usableDatabase;

bool serverReachable(const QString &file)
{
    std::shared_ptr<Probe> probe;
    ServerFileCheck check;
    {
        std::lock_guard<std::mutex> g(pendingMutex);
        if (pending && pending->file == file) {
            std::lock_guard<std::mutex> pg(pending->m);
            if (!pending->done)
                return false;
        }
        probe = std::make_shared<Probe>();
        probe->file = file;
        pending = probe;
        check = serverFileCheck;
    }
    try {
        std::thread([probe, check] {
            bool usable = false;
            try {
                usable = check(probe->file);
            } catch (...) {
            }
            std::lock_guard<std::mutex> g(probe->m);
            probe->usable = usable;
            probe->done = true;
            probe->cv.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return false; // no thread to be had: better offline than frozen
    }
    std::unique_lock<std::mutex> g(probe->m);
    probe->cv.wait_for(g, std::chrono::milliseconds(ServerProbeMs), [&] { return probe->done; });
    return probe->done && probe->usable;
}

} // namespace

ServerFileCheck setServerFileCheck(ServerFileCheck check)
{
    std::lock_guard<std::mutex> g(pendingMutex);
    return std::exchange(serverFileCheck, std::move(check));
}

QString programFolder() { return shell::programFolder(); }

db::Database openStation() { return openMisIn(programFolder()); }

db::Database openMisIn(const QString &folder) { return db::Database::open(folder + QStringLiteral("/Mis")); }

QString FindDataPath()
{
    const QString dataPath = TillSettings.DataPath;
    try {
        if (!dataPath.trimmed().isEmpty() && serverReachable(QFileInfo(db::resolvePath(dataPath + QStringLiteral("/Mis"))).absoluteFilePath()))
            return dataPath;
    } catch (const db::Error &) {
        // A stored path that leads out of the share root reaches no server: the till works offline.
    }
    return programFolder();
}

bool isServer(const QString &found) { return found == TillSettings.DataPath; }

namespace {

// Set and called on the window's thread only.
NetworkShown networkShown;

} // namespace

QString testNetwork()
{
    TillSettings.CurrentDataPath = FindDataPath();
    if (networkShown)
        networkShown(isServer(TillSettings.CurrentDataPath));
    return TillSettings.CurrentDataPath;
}

NetworkShown showNetworkWith(NetworkShown shown) { return std::exchange(networkShown, std::move(shown)); }

bool isStationFolder(const QString &folder)
{
    // Compared as texts, without asking the file system: the folder may lie on a share that hangs.
    const auto clean = [](const QString &path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); };
    try {
        return clean(db::resolvePath(folder)) == clean(programFolder());
    } catch (const db::Error &) {
        return false; // a path refused by the share rule is no folder of this station
    }
}

QString businessDateOf(const QString &stored)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})"));
    const QRegularExpressionMatch m = form.match(stored.trimmed());
    const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : stored.trimmed();
}

QString inFile(const QString &path) { return exchange::inFile(path); }

bool refusedValue(const db::Error &e)
{
    switch (e.number()) {
    case db::jet::FieldTooSmall:
    case db::jet::FieldRequired:
    case db::jet::ValidationRule:
    case db::jet::TypeMismatch:
    case db::jet::Overflow:
        return true;
    default:
        return false;
    }
}

db::Database openServer(const QString &folder)
{
    if (!db::folderReachable(db::resolvePath(folder), ServerProbeMs))
        throw db::Error(db::jet::DiskOrNetworkError,
                        QStringLiteral("The data folder '%1' does not answer.").arg(db::resolvePath(folder)));
    return openMisIn(folder);
}

} // namespace till
