// The copy of the till's settled bills and its waiting points and change to the server: a few with
// each commit while the server is reachable, and at the day closing what is left.
//
// The server's keys make the copy exactly-once: a bill whose header the server holds, or a bill's
// points record or change key it holds, is never copied or booked again, however often a round is
// cut short and run again. The station follows the server: a bill the server holds is marked
// transferred (结转) and a points or change record it holds leaves the station. The day closing notes that at once; a commit
// leaves it to the station's next write, the settlement of the next bill, so that a commit writes
// the station once (a stop in between only means the next round finds the server holding them).
#pragma once

#include "cashier/model/CardBookings.h"
#include "cashier/model/CommitSteps.h"
#include "platform/db/Error.h"

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace till {

// A bill of the station: its business date and number.
struct BillKey {
    QString date, number;
    bool operator==(const BillKey &) const = default;
};

// What the server holds of the station's that the station has yet to note.
struct ServerHolds {
    std::vector<BillKey> bills;    // bills the server holds, not yet marked transferred in the station
    std::vector<BookedRow> points; // points records the server holds, still in the station
    std::vector<BookedRow> change; // change on cards (of an older version) the server holds, still in the station
    bool empty() const { return bills.empty() && points.empty() && change.empty(); }
    void add(const ServerHolds &more);
};

// Notes in the station, inside the caller's transaction, what the server holds: the bills are
// marked transferred and the points and change records removed.
void noteOnStation(db::Database &station, const ServerHolds &holds);
// Marks the bills the server holds transferred in a Misb, inside the caller's transaction.
void noteInBackup(db::Database &misb, const ServerHolds &holds);

// Copies into Misb every settled bill of the business date that it lacks (the shop keeps this
// second copy when BFDRXSXX is "Y"): the bill just settled, and any that a till stopped before
// copying, each with what it put onto a card (帐单找零转储); and marks there the bills the server
// holds. All or nothing, in one transaction on Misb.
void copySettledBillsToBackup(db::Database &misb, db::Database &station, const ServerHolds &held);

struct TransferReport {
    int copied = 0;        // bills the server took now
    int alreadyThere = 0;  // bills the server held already: to be marked without a copy
    int refused = 0;       // bills the server refused: left untransferred, the reason in the log
    std::optional<db::Error> refusal;    // why the first of them was refused
    bool serverBusy = false;             // another writer held the server too long: try again later
    std::optional<db::Error> failure;    // the server or the station could not be used
    ServerHolds held;                    // what the server holds now that the station has not noted
    std::optional<db::Currency> pointsBalance; // the balance of the card of the bill `first`, booked now
    std::vector<RefusedNote> notesRefused;     // rows of the station asking for a booking that were refused
    std::vector<RefusedNote> notesToTell;      // of them, those refused the first time today
};

// How many bills and points records a commit takes to the server at most: the one just settled
// and the oldest of those waiting. A backlog (a day sold offline) goes over a few at a time with
// the next settlements and at the day closing, each one once, and holds no cashier up.
constexpr int BillsPerCommit = 8;

// One round of a commit, in one transaction on `server`: the change (of an older version) and
// points records waiting in `station` and the settled bills it has not marked transferred, at most
// `limit` of each (-1: all), the bill `first` (of the business date) before the others. A bill the
// server refuses (a value it does not take), or a record refused by its checks (see
// bookWaitingOnServer), is logged once a day in the station's 操作日志 (and, that first time, set
// out for the cashier to be told) and left waiting, holding up no other; a busy or unreachable server takes nothing. The station is only read. Never throws
// for a database failure: the report says what happened.
TransferReport sendToServer(db::Database &server, db::Database &station, int limit, const QString &first = {},
                            const StepHook &hook = {});

// The day closing's copy of the bills: every settled bill of any date that the station has not
// marked, from the station's Mis to the Mis in `serverFolder`, a round at a time (each one
// transaction on the server, then noted in the station and in Misb). A server folder that does not
// answer within ServerProbeMs counts as unreachable, so a dead share never holds the cashier up.
// Never throws for a database failure: the report says what happened.
TransferReport transferSettledBills(const QString &serverFolder, const StepHook &hook = {});

} // namespace till
