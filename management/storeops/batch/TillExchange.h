// The LAN exchange between the server's main database and the tills' own: master data sent down to
// every till, the operation log and the business date's settled bills taken up. Batch work over
// db::Database: it reports what happened and opens no window; the form asks, calls and shows.
#pragma once

#include "platform/db/Error.h"
#include "shared/schema/Exchange.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace storeops {

// A till that takes part: an enabled site marked as a till in the server's 网络站点.
struct ExchangeTill {
    QString code;    // 编码: the till's POS_ID on the server
    QString name;    // 站点名称
    QString address; // 网络地址: the till's program folder as the server reaches it
};

// The tills in the order the server holds them.
std::vector<ExchangeTill> exchangeTills(db::Database &server);

// Where a run stands, for the hook a test stops it at.
enum class ExchangeStep {
    TillOpened,    // the till's database is reachable and about to be worked on
    GroupSent,     // send: one group is committed at the till
    BillsDeleted,  // receive: the server's copy of the till-day is deleted, not yet committed
    BillsCopied,   // receive: headers and lines inserted on the server, not yet committed nor marked
    LogCopied,     // receive: the bills are committed; the server holds the log rows and its note of
                   // them, the till's marks and its delete of those rows are yet to come
    TillDone,      // the till is finished and committed
};

struct ExchangeRun {
    QString dataFolder;   // the folder of the server's Mis
    QString businessDate; // "yyyy-mm-dd": the day whose settled bills come up
    QString branchCode;   // the shop's 分店编码 on the server's bills
    // Send only: the groups the operator ticked (taken in exchange::sendOrder()).
    std::vector<exchange::Group> groups;
    // How long a till's folder may take to answer before the till counts as unreachable.
    int probeMs = 3000;

    // The form's view of the run; each may be left empty.
    std::function<void(const ExchangeTill &)> serving;     // a till is being served
    std::function<void(const ExchangeTill &)> unreachable; // a till was passed over; the run goes on
    // A till whose Mis holds more than a till's file of this system (a trigger or a view, an index
    // or a definition of its own on the tables that move) was passed over, with the reason; the
    // run goes on.
    std::function<void(const ExchangeTill &, const QString &reason)> refused;
    std::function<void(int box)> ticked;                   // receive: progress boxes 1 and 2
    std::function<void(int percent)> progressed;           // receive: the bar, per till and phase
    std::function<void(ExchangeStep, const ExchangeTill &)> step; // a test's hook; may throw
};

struct ExchangeReport {
    enum class Outcome {
        Done,    // every till was served or passed over as unreachable (see missed)
        NoTills, // no enabled till: nothing was done
        Failed,  // stopped by `error`; committed work stays, the step under way was rolled back
    };
    Outcome outcome = Outcome::Failed;
    std::vector<ExchangeTill> served;
    std::vector<ExchangeTill> missed; // unreachable and refused tills, in list order
    std::optional<db::Error> error;
    std::optional<ExchangeTill> failedAt; // Failed: the till being served, when there was one
};

// A till's Mis is read as data only: no trigger or view of it runs on the back office's
// connections, and a Mis whose tables that move hold more than this system lays out (a trigger, a
// view in the place of a table, an index, a column or a constraint of its own) is refused before
// anything is written, as its expressions would be worked out in the run's writes.

// Sends the ticked groups to every till, each group replaced at the till in its own transaction
// (the operator pair in one), which write-locks the till's file alone.
ExchangeReport sendToTills(const ExchangeRun &run);

// For every till: the server's copy of the till's bills of the business date replaced by the
// till's settled bills in one transaction that write-locks the server's file alone (the till's is
// only read); then the log rows copied to the server under its note of them (exchange::copyLog);
// then, in the till's own transaction, the bills copied marked 结转 there and the log rows the
// server took deleted; then the server's note dropped. No transaction spans the two files, whose
// paths differ from one PC to another. A run cut anywhere leaves
// every bill on the server once or not yet, never marked at a till without it, and run again ends
// as one clean run. A bill the server held already keeps the marks the back office gave it since
// (帐单预结, and the 统计类别 of a settled charge).
ExchangeReport receiveFromTills(const ExchangeRun &run);

} // namespace storeops
