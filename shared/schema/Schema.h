// The layout of every database file the shop uses, and the creation of new files as the system
// installs them: tables with their columns in order, keys, views and the rows that come with them.
#pragma once

#include "platform/db/Schema.h"

#include <QString>

#include <vector>

namespace schema {

enum class FileKind {
    ServerMis,  // the shop's main database in the data folder
    StationMis, // a till's own database in its program folder
    Misb,       // a till's second copy of its bills
    Query,      // the back office's scratch database of the report forms
    His,        // the mnemonic dictionary in the data folder
    Config,     // the back office's site, data path and barcode reader
    ScaleGoods, // "条码称": the goods list of the barcode scales, in the data folder
};

// The bare file name a kind bears in its folder ("Mis", "Misb", "Query", "His", "Config", "条码称").
QString fileName(FileKind kind);

// A saved query of the file, standing for a table to its readers.
struct ViewDef {
    QString name;
    QString select; // Jet syntax
};

struct FileSchema {
    std::vector<db::TableDef> tables; // in the order they are created
    std::vector<ViewDef> views;
};

const FileSchema &fileSchema(FileKind kind);
// The table of that name in a file of the kind; nullptr when the kind has none.
const db::TableDef *findTable(FileKind kind, const QString &table);

// What the rows that come with new files say. Empty texts take the defaults named.
struct InstallSettings {
    QString businessDate;     // XTDATE and the tills' dates, "yyyy-mm-dd"; default today
    QString shopName;         // Serial.用户名称; default "Lumora超市"
    QString supportText;      // Serial.技术支持
    QString branchCode;       // FDBM; default "0001"
    QString operatorPassword; // password of the first operator "1001"; empty by default
    QString siteCode;         // Config and station Serial: this PC's site
    QString dataPath;         // Config and station Serial: the data folder
    QString warehouseCode;    // station Serial: the warehouse of its sales; default "00"
};

// Creates a new file of the kind at the path (folder and bare name) with its tables, views and
// pre-existing rows. Refuses an existing file: db::Error 3204, nothing touched.
void createFile(FileKind kind, const QString &path, const InstallSettings &settings = {});

// Brings a table of the kind into `db` as this version lays it out, where a file of an earlier
// version lacks it: the table is created when it is missing, and the columns it lacks are added
// (empty) to it. Inside the caller's transaction when there is one.
void ensureTable(db::Database &db, FileKind kind, const QString &table);

// Lays out in `db` the tables (with their keys) and views of a new file of the kind, without rows.
void layOut(db::Database &db, FileKind kind);
// A database in memory laid out as a new file of the kind: what a file of the kind that comes from
// elsewhere is held to (db::Database::readAsData).
db::Database layoutInMemory(FileKind kind);

// The seven work tables of a till's shift report (交班审核, 交班审核1, 收入日报1, 收入日报11,
// 收入日报2, 收入日报21, 收入日报3), made private to the connection: they are dropped if they
// exist and created empty as temporary tables, which no other connection sees and which vanish
// when the connection closes. Fill them with INSERT ... SELECT (not SELECT ... INTO, which would
// make a shared table in the file); 收入日报3 already has its columns 销售赠品 and 找零转储值 (the
// change put onto cards), starting at 0.
void createShiftReportTables(db::Database &db);
const std::vector<db::TableDef> &shiftReportTables();

// The income query's work table 临时收入查询1 (统计类别, 小计, 分担), private to the connection in
// the same way, so that two back-office PCs asking for their income at once do not drop or read
// each other's sums. Fill it with INSERT ... SELECT.
void createIncomeQueryTable(db::Database &db);
const db::TableDef &incomeQueryTable();

} // namespace schema
