/*
 * Lays out a new shop on disk. It derives the data, back-office and per-till folders from one
 * root, checks the options and that no target file exists yet, then creates the folders and
 * database files in a fixed order. The server's Mis file is made first, because the site rows
 * written into it and the master data each till is later filled from both live there. A local Made
 * object records every file and folder the run brings into being. Unless keep() is reached at the
 * very end, it removes them again as an exception unwinds the call.
 */
#include "shared/schema/Shop.h"
#include "shared/schema/Exchange.h"
#include "shared/schema/DemoShop.h"
#include "shared/schema/InstalledRows.h"
#include "shared/schema/OperatorRights.h"
#include "shared/schema/Schema.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/text/Gbk.h"

#include <QDate>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace schema {

namespace {

// Two-digit, zero-padded site code: till 1 gives "01" and till 12 gives "12". The 1–99 check in
// layOutShop keeps it at two digits.
QString siteCode(int till)
{
    return QString("%1").arg(till, 2, 10, QChar('0'));
}

// A site's 网络地址: the share address of its folder ("\\shop\till01" for <share root>/shop/till01),
// which the programs resolve under their share root; without a share root the folder's own path.
QString siteAddress(const QString &folder, const QString &shareRoot)
{
    if (shareRoot.isEmpty())
        return folder;
    // Path of the folder relative to the absolute share root; root /srv/share with folder
    // /srv/share/shop/till01 gives "shop/till01".
    const QString relative = QDir(QDir(shareRoot).absolutePath()).relativeFilePath(folder);
    // Refused: a folder outside the root ("..", "../x"), one that relativeFilePath leaves
    // absolute, and one with no slash, which is a folder directly in the root (the shop's folder
    // being the root itself).
    if (relative == ".." || relative.startsWith("../") || QDir::isAbsolutePath(relative) || !relative.contains('/'))
        throw std::invalid_argument("the shop's folder must lie in a folder beneath the share root " +
                                    shareRoot.toStdString());
    // Adds two leading backslashes and turns each slash into a backslash: "shop/till01" becomes
    // \\shop\till01.
    const QString address = "\\\\" + QString(relative).replace('/', '\\');
    // The limit counts display columns as text::displayWidth measures them, not QString length.
    if (text::displayWidth(address) > SiteAddressColumns)
        throw std::invalid_argument(QString("the share address %1 is wider than the %2 columns a site's address may be")
                                        .arg(address)
                                        .arg(SiteAddressColumns)
                                        .toStdString());
    return address;
}

// The sites' 网络地址: the back office's first, then the tills'.
QStringList siteAddresses(const ShopFolders &folders, const QString &shareRoot)
{
    // Index 0 is the back office and index i + 1 is till i's folder; defineSites reads the list in
    // this order.
    QStringList addresses{siteAddress(folders.backOffice, shareRoot)};
    for (const QString &till : folders.tills)
        addresses << siteAddress(till, shareRoot);
    return addresses;
}

// Writes the server's site rows: "00" for the back office, enabled but not a till, then per till
// an enabled till site named 收银机NN plus a 收银日期信息 row with the business date as both 记帐日期 and 统计日期.
// Needs one more address than there are tills.
void defineSites(db::Database &server, const ShopFolders &folders, const QStringList &addresses,
                 const QString &businessDate)
{
    insertRow(server, "网络站点", {"编码", "站点名称", "站点信息", "网络地址", "启用", "收银"},
              {"00", "后台管理", "管理服务器", addresses[0], true, false});
    for (int i = 0; i < int(folders.tills.size()); ++i) {
        const QString code = siteCode(i + 1);
        const QString name = "收银机" + code;
        insertRow(server, "网络站点", {"编码", "站点名称", "站点信息", "网络地址", "启用", "收银"},
                  {code, name, "前台收银", addresses[i + 1], true, true});
        insertRow(server, "收银日期信息", {"编码", "站点名称", "站点信息", "记帐日期", "统计日期"},
                  {code, name, "前台收银", businessDate, businessDate});
    }
}

// shopFiles and layOutShop both build paths here, so the up-front existence check looks at exactly
// the files that are later created.
QString joined(const QString &folder, FileKind kind)
{
    return folder + "/" + fileName(kind);
}

// What one layout made, so that a failure part-way takes it away again, and nothing else: files
// and folders that were there before stay.
class Made {
public:
    // Runs on every exit from layOutShop. Without keep() it removes the recorded files newest
    // first, then the recorded folders child before parent, so each rmdir meets an emptied folder.
    ~Made()
    {
        if (kept_)
            return;
        for (auto it = files_.rbegin(); it != files_.rend(); ++it)
            QFile::remove(*it);
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
            QDir().rmdir(*it); // only when empty
    }
    void folder(const QString &dir)
    {
        QStringList missing;
        // Walks upward until an existing ancestor is found, prepending each missing one; with only
        // /s existing, /s/shop/till01 yields /s/shop then /s/shop/till01. Later tills find /s/shop
        // already there and record only their own folder.
        for (QString d = QDir::cleanPath(dir); !QFileInfo::exists(d); d = QFileInfo(d).absolutePath())
            missing.prepend(d);
        for (const QString &d : missing) {
            // A failed mkdir throws BadPath; the folders made before it are already recorded and
            // are taken away again.
            if (!QDir().mkdir(d))
                throw db::Error(db::jet::BadPath, "cannot create the folder " + d);
            folders_ << d;
        }
    }
    // Runs one step that makes or writes `file`; a failure names the file. The database file and
    // the journal and lock beside it count as made when they were not there before.
    template <typename F> void file(const QString &path, F step, bool creates)
    {
        // Paths are recorded before the step runs and only when absent, so a step that fails
        // midway still loses its partial output, while files that were there before are never
        // touched.
        if (creates)
            for (const char *suffix : {"", "-journal", "-lock"})
                if (!QFileInfo::exists(path + suffix))
                    files_ << path + suffix;
        try {
            step();
        } catch (const db::Error &e) {
            // Keeps the error number and SQLite code and prefixes the path to the message; other
            // exception types pass through unchanged.
            throw db::Error(e.number(), path + ": " + e.message(), e.sqliteCode());
        }
    }
    // Called only after the last step has succeeded; it turns the destructor into a no-op.
    void keep() { kept_ = true; }

private:
    QStringList files_, folders_;
    bool kept_ = false;
};

} // namespace

// Computes paths only, without touching the disk: <folder>/data, <folder>/lumora and
// <folder>/till01 … tillNN, absolute and cleaned. A tills count below 1 gives an empty till list.
ShopFolders shopFolders(const QString &folder, int tills)
{
    const QDir root(QDir(folder).absolutePath());
    ShopFolders f{QDir::cleanPath(root.filePath("data")), QDir::cleanPath(root.filePath("lumora")), {}};
    for (int i = 1; i <= tills; ++i)
        f.tills << QDir::cleanPath(root.filePath("till" + siteCode(i)));
    return f;
}

QStringList shopFiles(const ShopFolders &folders)
{
    // Same order as the creation in layOutShop: the three data files, the two back-office files,
    // then each till's StationMis and Misb.
    QStringList files = {joined(folders.data, FileKind::ServerMis), joined(folders.data, FileKind::His),
                         joined(folders.data, FileKind::ScaleGoods), joined(folders.backOffice, FileKind::Config),
                         joined(folders.backOffice, FileKind::Query)};
    for (const QString &till : folders.tills)
        files << joined(till, FileKind::StationMis) << joined(till, FileKind::Misb);
    return files;
}

ShopFolders layOutShop(const ShopOptions &options)
{
    if (options.folder.isEmpty())
        throw std::invalid_argument("no shop folder given");
    // The upper bound keeps site codes at two digits.
    if (options.tills < 1 || options.tills > 99)
        throw std::invalid_argument("the number of tills must lie between 1 and 99");
    QString businessDate = options.businessDate;
    // An empty date takes today's date at call time.
    if (businessDate.isEmpty())
        businessDate = QDate::currentDate().toString("yyyy-MM-dd");
    // Parsing also refuses well-formed but impossible dates such as 2023-02-30.
    if (!QDate::fromString(businessDate, "yyyy-MM-dd").isValid())
        throw std::invalid_argument("the business date must be written yyyy-mm-dd");

    const ShopFolders folders = shopFolders(options.folder, options.tills);
    // Computed before anything is created, so a folder outside the share root or an over-wide
    // address fails with nothing on disk.
    const QStringList addresses = siteAddresses(folders, options.shareRoot);
    // Every target file is checked before the first folder is made, so a refusal leaves the disk
    // unchanged; folders that already exist are accepted.
    for (const QString &file : shopFiles(folders))
        if (QFileInfo::exists(file))
            throw db::Error(db::jet::DatabaseExists, "refusing to overwrite the existing file " + file);
    // Declared before the first folder is made, so every exception from here on unwinds through
    // its destructor.
    Made made;
    for (const QString &dir : QStringList{folders.data, folders.backOffice} + folders.tills)
        made.folder(dir);

    InstallSettings settings;
    settings.businessDate = businessDate;
    settings.shopName = options.shopName;
    settings.operatorPassword = options.operatorPassword;
    settings.dataPath = folders.data;

    // settings is captured by reference, so each file receives the siteCode assigned just before
    // its create call.
    auto create = [&](FileKind kind, const QString &folder) {
        const QString path = joined(folder, kind);
        made.file(path, [&] { createFile(kind, path, settings); }, true);
    };
    create(FileKind::ServerMis, folders.data);
    create(FileKind::His, folders.data);
    create(FileKind::ScaleGoods, folders.data);
    const QString serverPath = joined(folders.data, FileKind::ServerMis);
    db::Database server;
    // creates is false because create() already recorded this file; the open runs inside the step
    // so that an open failure also names the server file.
    made.file(serverPath, [&] {
        server = db::Database::open(serverPath);
        db::Transaction t(server);
        defineSites(server, folders, addresses, businessDate);
        if (options.demo)
            addDemoShop(server, options.operatorPassword);
        // Committed only after the sites and any demo data are written.
        t.commit();
    }, false);

    // Back-office files carry code 00, matching the back office's site row.
    settings.siteCode = "00";
    create(FileKind::Config, folders.backOffice);
    create(FileKind::Query, folders.backOffice);

    for (int i = 0; i < int(folders.tills.size()); ++i) {
        settings.siteCode = siteCode(i + 1);
        create(FileKind::StationMis, folders.tills[i]);
        create(FileKind::Misb, folders.tills[i]);
        // A new till gets every group of master data, as a send of the LAN exchange gives it.
        const QString stationPath = joined(folders.tills[i], FileKind::StationMis);
        // Fills each station file from serverPath one group at a time in exchange::sendOrder(), so
        // the server's sites and demo data must be committed first.
        made.file(stationPath, [&] {
            db::Database station = db::Database::open(stationPath);
            for (exchange::Group group : exchange::sendOrder())
                exchange::sendGroup(station, serverPath, group);
        }, false);
    }
    made.keep();
    return folders;
}

} // namespace schema
