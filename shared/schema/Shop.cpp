#include "shared/schema/Shop.h"
#include "shared/schema/Exchange.h"
#include "shared/schema/DemoShop.h"
#include "shared/schema/InstalledRows.h"
#include "shared/schema/OperatorRights.h"
#include "shared/schema/Schema.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace schema {

namespace {

QString siteCode(int till)
{
    return QString("%1").arg(till, 2, 10, QChar('0'));
}

void defineSites(db::Database &server, const ShopFolders &folders, const QString &businessDate)
{
    insertRow(server, "网络站点", {"编码", "站点名称", "站点信息", "网络地址", "启用", "收银"},
              {"00", "后台管理", "管理服务器", folders.backOffice, true, false});
    for (int i = 0; i < int(folders.tills.size()); ++i) {
        const QString code = siteCode(i + 1);
        const QString name = "收银机" + code;
        insertRow(server, "网络站点", {"编码", "站点名称", "站点信息", "网络地址", "启用", "收银"},
                  {code, name, "前台收银", folders.tills[i], true, true});
        insertRow(server, "收银日期信息", {"编码", "站点名称", "站点信息", "记帐日期", "统计日期"},
                  {code, name, "前台收银", businessDate, businessDate});
    }
}

QString joined(const QString &folder, FileKind kind)
{
    return folder + "/" + fileName(kind);
}

} // namespace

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
    if (options.tills < 1 || options.tills > 99)
        throw std::invalid_argument("the number of tills must lie between 1 and 99");
    QString businessDate = options.businessDate;
    if (businessDate.isEmpty())
        businessDate = QDate::currentDate().toString("yyyy-MM-dd");
    if (!QDate::fromString(businessDate, "yyyy-MM-dd").isValid())
        throw std::invalid_argument("the business date must be written yyyy-mm-dd");

    const ShopFolders folders = shopFolders(options.folder, options.tills);
    for (const QString &file : shopFiles(folders))
        if (QFileInfo::exists(file))
            throw db::Error(db::jet::DatabaseExists, "refusing to overwrite the existing file " + file);
    for (const QString &dir : QStringList{folders.data, folders.backOffice} + folders.tills)
        if (!QDir().mkpath(dir))
            throw db::Error(db::jet::BadPath, "cannot create the folder " + dir);

    InstallSettings settings;
    settings.businessDate = businessDate;
    settings.shopName = options.shopName;
    settings.operatorPassword = options.operatorPassword;
    settings.dataPath = folders.data;

    createFile(FileKind::ServerMis, joined(folders.data, FileKind::ServerMis), settings);
    createFile(FileKind::His, joined(folders.data, FileKind::His), settings);
    createFile(FileKind::ScaleGoods, joined(folders.data, FileKind::ScaleGoods), settings);
    db::Database server = db::Database::open(joined(folders.data, FileKind::ServerMis));
    {
        db::Transaction t(server);
        defineSites(server, folders, businessDate);
        if (options.demo)
            addDemoShop(server, options.operatorPassword);
        t.commit();
    }

    settings.siteCode = "00";
    createFile(FileKind::Config, joined(folders.backOffice, FileKind::Config), settings);
    createFile(FileKind::Query, joined(folders.backOffice, FileKind::Query), settings);

    for (int i = 0; i < int(folders.tills.size()); ++i) {
        settings.siteCode = siteCode(i + 1);
        createFile(FileKind::StationMis, joined(folders.tills[i], FileKind::StationMis), settings);
        createFile(FileKind::Misb, joined(folders.tills[i], FileKind::Misb), settings);
        // A new till gets every group of master data, as a send of the LAN exchange gives it.
        db::Database station = db::Database::open(joined(folders.tills[i], FileKind::StationMis));
        for (exchange::Group group : exchange::sendOrder())
            exchange::sendGroup(station, joined(folders.data, FileKind::ServerMis), group);
    }
    return folders;
}

} // namespace schema
