// The statements that move rows between the server's main database and a till's: the master data
// the LAN exchange sends down to a till, and the settled bills a till copies up to the server. The
// back office's exchange form, the till, shopdb's layout and the tests all run these; values travel
// as bound parameters.
#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace exchange {

// " in '<path>'": the clause that names a second database file in a statement, which the database
// layer attaches. A path is no value that can be bound; one with an apostrophe is refused (BadFileName,
// 52) instead of being spliced into the statement.
QString inFile(const QString &path);

// Reads a file that another station wrote (a till's Mis, a report disk, the server's Mis a till is
// restored from) as data only on `d`, holding `tables` to `layout`, the layout this system gives
// them (see db::Database::readAsData). The reason to refuse it, in the operator's words, when it
// carries more than that layout: a trigger on one of `tables` or a view in the place of one, an
// index or a definition of its own; empty for a file of plain data.
QString codeInStationFile(db::Database &d, const db::ForeignFile &file, const QStringList &tables, const db::Database &layout);

// The tables of a till's Mis that the exchange writes or reads: the master tables of every group
// and the till's bills and log.
QStringList tillTables();

// The groups of master tables a send can tick, by the index of their check box.
enum class Group {
    Parameters = 0,   // 系统参数信息
    PayMethods = 1,   // 结算方式, then 统计类别
    Categories = 2,   // 品种类别
    Goods = 3,        // 商品信息, the till's promotion state reset
    Sites = 4,        // 网络站点
    Operators = 5,    // 操作员表 and 分级折扣 together
    ReceiptTexts = 6, // 页眉页脚
    Cards = 7,        // 一卡通信息
    PointsGifts = 8,  // 一卡通积分赠品信息
    Promotions = 9,   // the schedule and the four promotion goods tables
    Customers = 10,   // 客户帐卡
};

// Every group in the order a send takes them: the goods after the member-card groups.
const std::vector<Group> &sendOrder();

// The till's tables a group replaces.
QStringList groupTables(Group group);

// Replaces the group's tables in the till's database by copies of the server's rows, read from
// the server's file `serverMis` (a path). Each table is emptied and filled inside one transaction
// (the operator tables share one), so a failure leaves the table or the pair as it was.
// `check`, when given, is called in each transaction with the tables it replaces, once the till's
// file is write-locked and before anything is written or the server's file read: a throw from it
// ends the group with nothing of that transaction written.
using TablesCheck = std::function<void(const QStringList &tables)>;
void sendGroup(db::Database &till, const QString &serverMis, Group group, const TablesCheck &check = {});

// What stands on the server's copy of a till's bill: the shop's branch code (FDBM), the till's site
// code (its POS_ID on the server) and the business date of the bills copied.
struct BillCopy {
    QString branchCode;
    QString siteCode;
    QString businessDate;
};

// Copies every settled bill of the date that the till has not yet transferred (结帐 True, 结转
// False) from the till's file `stationMis` into the server's 帐单库 and 帐单头库, lines first, in
// one transaction on the server. Returns the number of headers copied. The till's rows are not
// marked; markTransferred does that once the copy is committed.
int copySettledBills(db::Database &server, const QString &stationMis, const BillCopy &copy);

// Marks the settled, not yet transferred bills of the date as transferred (结转 True) in a till's
// Mis or Misb.
void markTransferred(db::Database &station, const QString &businessDate);

// The till's copy of one bill at a time, so that a bill the server refuses holds up no other.
enum class BillCopyResult {
    Copied,       // the lines and the header are on the server now
    AlreadyThere, // the server held the bill's header already: an earlier copy went through
};

// Copies the settled, not yet transferred bill `number` of the date from the till's file
// `stationMis` into the server's 帐单库 and 帐单头库 in one transaction on the server. The header is
// the bill's mark on the server: its lines went over with it, so a bill whose header is there
// already is not copied again (no line is doubled when a copy is repeated after a crash between
// the server's commit and the till's mark).
BillCopyResult copySettledBill(db::Database &server, const QString &stationMis, const BillCopy &copy,
                               const QString &number);

// Marks the one bill as transferred in a till's Mis or Misb.
void markTransferred(db::Database &station, const QString &businessDate, const QString &number);

// The move of a station's 操作日志 to the server's, one file's transaction at a time, so that no
// commit spans two files that different PCs reach by different paths: the server copies the rows
// and notes them as one batch (copyLog), the station deletes them (forgetLog), the server drops the
// note (closeLog). A move cut anywhere and run again copies each row once: a batch the server has
// noted is not copied again while the station still holds it, and a station deletes only the rows
// of the batch as they were copied.
struct LogBatch {
    QString site;         // the station's code
    std::int64_t last = 0; // the station's rows up to this one (by rowid); 0: none
    QString check;        // what those rows held
    bool empty() const { return last == 0; }
};
// Copies the station's log rows from its file `stationMis` into the server's 操作日志 and notes them
// under `site`, in one transaction on the server that write-locks its file alone; a batch the
// server noted before, which the station still holds as it was, is returned without a copy.
// `check`, when given, is called with the log's table in that transaction, before the station's
// file is read in it: a throw from it ends the copy with nothing written.
LogBatch copyLog(db::Database &server, const QString &stationMis, const QString &site, const TablesCheck &check = {});
// Deletes the batch's rows from the station's 操作日志, in the caller's transaction on the station,
// when they are still the rows copied (another move may have taken them since).
void forgetLog(db::Database &station, const LogBatch &batch);
// Drops the server's note of the batch, once the station has deleted its rows.
void closeLog(db::Database &server, const LogBatch &batch);
// The three steps in turn, the station being the file `station` has open.
void moveLog(db::Database &server, db::Database &station, const QString &site);

} // namespace exchange
