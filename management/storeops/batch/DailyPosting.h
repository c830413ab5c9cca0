// The daily posting of the shop's main database: the day's sold quantities off stock, the stock
// status, the income and cost statistics, the member units' accounts, the discounted bills, the next
// business date and the purge of old rows, in one transaction; then the backup copy, the deletion
// of old copies and the compaction. Batch work: it reports what happened and never opens a window.
#pragma once

#include "platform/db/Currency.h"
#include "platform/db/Error.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace storeops {

// A till whose row of 收银日期信息 still holds the posted day or an earlier one: it has not ended
// that day, and its bills of the day may still come.
struct OpenTill {
    QString code; // 编码
    QString info; // 站点信息
};

// The first such till by code; none when every till has ended the day.
std::optional<OpenTill> firstOpenTill(db::Database &mis, const QString &date);

// The boxes of the posting's check list, ticked in this order as the steps are done.
namespace box {
constexpr int LogStarted = 1;
constexpr int Stock = 3;
constexpr int StockStatus = 4;
constexpr int Income = 5;
constexpr int Cost = 6;
constexpr int MemberAccounts = 7;
constexpr int Discounts = 0;
constexpr int NextDate = 8;
constexpr int Purge = 9;
constexpr int Backup = 11;
constexpr int Compaction = 12;
constexpr int Finished = 13;
} // namespace box

// The steps of a run, as the hook before each statement names them.
enum class PostingStep {
    Guard = 1,
    Log = 3,
    WorkTables = 4,
    Stock = 5,
    StockStatus = 6,
    Income = 7,
    Cost = 8,
    MemberAccounts = 9,
    Discounts = 10,
    NextDate = 11,
    Purge = 12,
    Files = 13, // after the commit: the backup copy, the old copies and the compaction
};

struct PostingRun {
    QString date;          // the business date posted, "yyyy-mm-dd"
    QString branch;        // the shop's branch code on its bills and statistics
    QString dataFolder;    // the folder of the main database Mis
    QString programFolder; // where the backup copies lie besides the data folder
    // Writes the run's start row of 操作日志 on the run's connection, inside its transaction.
    std::function<void(db::Database &, const QString &text)> log;
    // The check list and the progress bar (0 to 100, never back) as the run goes.
    std::function<void(int box)> ticked;
    std::function<void(int percent)> progressed;
    // Called before each statement the run sends to the main database; a test stops it there.
    std::function<void(PostingStep)> beforeStatement;
};

// Something the run met and went past, to be told to the user.
struct PostingNotice {
    QString title;
    QString text;
};

struct PostingReport {
    enum class Outcome {
        Posted,      // the day is posted and the business date advanced
        TillOpen,    // refused: a till has not ended the day (openTill); nothing changed
        DateChanged, // refused: the stored business date is no longer the posted day; nothing changed
        Failed,      // stopped by `error`; nothing changed, the run can be started again
    };
    Outcome outcome = Outcome::Failed;
    std::optional<OpenTill> openTill;
    QString storedDate; // DateChanged: the business date the database holds
    std::optional<db::Error> error;
    // Posted:
    QString newDate;
    std::vector<PostingNotice> notices; // goods without a stock row, bills without an account
    std::optional<db::Error> backupError; // the copy after the posting failed (the day stays posted), or the
                                          // copy of a day whose run was cut off, made by this one
    bool compacted = false;               // false when another program had Mis open
};

// Runs the posting of `run.date`. Every step up to the purge runs in one transaction: a failure
// or a stop anywhere leaves Mis as it was, so the run can simply be started again. The file steps
// after the commit are noted beside Mis until they are done: a run stopped among them (a kill, a
// power cut) has them done by the next run, for the day it posted, whatever that run then meets.
PostingReport postDay(const PostingRun &run);

// The statistics, stock, account and date steps alone, on the caller's connection, in one
// transaction that commits before it returns (postDay without the files).
PostingReport postSales(db::Database &mis, const PostingRun &run);

// After a posted day: copies Mis to "Mis" + the new date in the program folder, deletes the copies
// 4 to 50 days older than the new date in both folders (with what a cut copy left of them), and
// compacts Mis in place when no other connection has it open. Mis must be closed by the caller.
void keepFiles(const PostingRun &run, const QString &newDate, PostingReport &report);

// The status of a goods with limits and its suggested purchase, as the posting writes them into
// 库存管理 from the stock over every warehouse.
struct StockAdvice {
    QString status; // "超储", "需购" or ""
    qint64 purchase = 0;
};
StockAdvice stockAdvice(double highest, double lowest, double stock);

} // namespace storeops
