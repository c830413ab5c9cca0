// A whole shop laid out from nothing: the server files in a data folder, the back office's program
// folder and a program folder per till, each pointing at the others.
#pragma once

#include <QString>
#include <QStringList>

namespace schema {

struct ShopOptions {
    QString folder;           // the shop's folder; created when missing
    int tills = 1;            // 1 to 99
    bool demo = false;        // goods, categories, payment methods, people and stock of a small shop
    QString operatorPassword; // the password of every operator the layout creates
    QString businessDate;     // "yyyy-mm-dd"; default today
    QString shopName;         // default as InstallSettings
    // The folder that the programs' share root (SHOP_SHARE_ROOT) names, with the shop's folder
    // beneath it: each site's 网络地址 is then the share address of its folder ("\\shop\till01"),
    // which 网络站点管理 saves as it stands. Empty: the folder's absolute path, which is often wider
    // than the form lets an address be.
    QString shareRoot;
};

// The widest 网络地址 网络站点管理 saves, in display columns.
constexpr int SiteAddressColumns = 30;

struct ShopFolders {
    QString data;       // <folder>/data: server Mis, His, 条码称
    QString backOffice; // <folder>/lumora: Config, Query
    QStringList tills;  // <folder>/till01 ...: station Mis, Misb
};

ShopFolders shopFolders(const QString &folder, int tills);

// Every file the layout creates, in the order it creates them.
QStringList shopFiles(const ShopFolders &folders);

// Creates the shop. The back office is site "00"; till n is site n ("01", "02", ...), defined,
// enabled and marked as a till in the server's 网络站点 with its folder's address, given a row of
// 收银日期信息, and sent the master data as the LAN exchange would. Refuses (db::Error 3204, nothing
// created) when any of the files exists already; std::invalid_argument for bad options (also a share
// root the shop's folder does not lie beneath, or a share address wider than SiteAddressColumns). A failure
// part-way (a full disk) removes the files and folders this call made, and only those, and its
// db::Error names the file that failed.
ShopFolders layOutShop(const ShopOptions &options);

} // namespace schema
