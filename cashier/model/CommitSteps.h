// The steps of settling a bill after which the till may stop (a crash, a power cut, a fault), named
// so that a test can stop it there and see that the till and the server still agree.
#pragma once

#include <functional>

namespace till {

enum class CommitStep {
    ChargeNoted,  // the bill's header says what the card is about to be charged
    CardCharged,  // the server has charged the stored-value card
    ChangeNoted,  // the open bill notes the change it is about to put on a card
    ChangeStored, // the server holds the change on the card under the bill's key (the bill is still
                  // open), or the change an older version left waiting in the station (the
                  // station forgets it later)
    BillWritten,  // gift lines, header, settled lines and the points record are in the station
    PointsBooked, // the server holds the points waiting on the station (the station notes it later)
    BillCopied,   // the server holds a copy of the bill (in the same transaction as the points)
    BillMarked,   // the station marks transferred the bills the server took (with the next bill's
                  // write, or at once at the day closing)
    BackupCopied, // Misb holds the second copy
    Printed,      // the receipt is out
};

// Called after each step; a test throws or ends the process from it.
using StepHook = std::function<void(CommitStep)>;

// Tells the hook, if there is one, that the step is done.
inline void passStep(const StepHook &hook, CommitStep s)
{
    if (hook)
        hook(s);
}

} // namespace till
