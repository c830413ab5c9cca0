// The copy of the till's settled bills to the server: after each commit while the server is
// reachable, and at the day closing for what is left. One bill at a time, each in its own server
// transaction, marked transferred in the station and in Misb only once the server has it.
#pragma once

#include "cashier/CommitSteps.h"
#include "platform/db/Error.h"

#include <QString>

#include <optional>

namespace till {

struct TransferReport {
    int copied = 0;        // bills the server took now
    int alreadyThere = 0;  // bills the server held already: marked transferred without a copy
    int refused = 0;       // bills the server refused: left untransferred, the reason in the log
    std::optional<db::Error> refusal;    // why the first of them was refused
    bool serverBusy = false;             // another writer held the server too long: try again later
    std::optional<db::Error> failure;    // the server or the station could not be used
};

// Copies every settled, not yet transferred bill of any date from the station's Mis to
// the Mis in `serverFolder`, with the branch code FDBM and the till's site code as POS_ID. A bill the
// server refuses (a value it does not take, a damaged row) is logged once in the station's 操作日志
// and skipped; a busy or unreachable server stops the round, leaving the rest for the next one. A
// server folder that does not answer within ServerProbeMs counts as unreachable, so a dead share
// never holds the cashier up.
// Never throws for a database failure: the report says what happened.
TransferReport transferSettledBills(const QString &serverFolder, const StepHook &hook = {});

} // namespace till
