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

// Why a till was passed over with a reason; each till is its own unit of work, and the run goes
// on with the others.
enum class TillRefusal {
    OwnCode,    // its Mis holds more on a table that moves than this system lays out (see below)
    Unfinished, // a journal of an unfinished write or a write-ahead log lies beside its Mis, or the
                // Mis is in WAL mode: its own program puts it right when it next opens it, and
                // nothing of it is recovered here
    NotTheFile, // a link, a pipe, a folder or a second hard link stands where its Mis, its journal,
                // log or lock file should be, or its Mis was replaced since the run resolved it
    SameFile,   // its Mis is the server's, or the file of another till of the list (a link, the
                // same file under two addresses): whose bills it holds cannot be told
    Damaged,    // its Mis is no database, is damaged, or lacks a table or a column the run needs
    Failed,     // the work on it failed (the reason is the error's number and what failed, naming
                // the file); what it committed stays
};

struct RefusedTill {
    ExchangeTill till;
    TillRefusal why = TillRefusal::Failed;
    QString reason; // in the operator's words; for Failed "[number][what failed]"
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
    // A till was passed over for the reason given (see TillRefusal); the run goes on.
    std::function<void(const RefusedTill &)> refused;
    std::function<void(int box)> ticked;                   // receive: progress boxes 1 and 2
    std::function<void(int percent)> progressed;           // receive: the bar, per till and phase
    std::function<void(ExchangeStep, const ExchangeTill &)> step; // a test's hook; may throw
};

struct ExchangeReport {
    enum class Outcome {
        Done,    // every till was served, or passed over as unreachable or refused (see missed)
        NoTills, // no enabled till: nothing was done
        Failed,  // the server's Mis could not be opened or its till list read: nothing was done
    };
    Outcome outcome = Outcome::Failed;
    std::vector<ExchangeTill> served;
    std::vector<ExchangeTill> missed;  // unreachable and refused tills, in list order
    std::vector<RefusedTill> refused;  // the refused ones with their reasons, in list order
    std::optional<db::Error> error;
};

// A till's Mis is a file from another station: it is resolved once for the run (db::ForeignFile)
// and reached by that resolution alone, through the database layer's foreign file layer
// (db::Database::openForeign, readAsData), which plays back no journal of it, and read as data
// only: no trigger or view of it runs on the back office's connections, and a Mis whose tables
// that move hold more than this system lays out (a trigger, a view in the place of a table, an
// index, a column or a constraint of its own) is refused, as its expressions would be worked out
// in the run's writes. The check runs again inside each transaction that uses the till's file,
// after the till's file is locked for it, so that what the till changes meanwhile is never worked
// out under a lock of the server's. A Mis that lacks a column that came later is served, the
// column taking its default; one that lacks what the run needs is refused with the reason.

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
// (帐单预结, and the 统计类别 of a settled charge). A till refused partway keeps what was committed
// for it; the next receive completes it.
ExchangeReport receiveFromTills(const ExchangeRun &run);

} // namespace storeops
