// The accounts of member units (客户帐卡) and the bills charged to them (统计类别 "6"): the daily
// posting puts a day's charged bills on their accounts and notes each in 会员签单记帐; settling a
// bill takes off its account exactly what the posting noted for it, whatever the posting's switch
// (ZWTJWC) says by then. Batch work: it reports what happened and never opens a window.
#pragma once

#include "management/storeops/batch/Bills.h"
#include "platform/db/Currency.h"

#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace storeops {

struct BillSettlement {
    enum class Outcome {
        Settled,    // the bill is of kind "1" now
        NotCharged, // nothing changed: the bill is no charged one (settled already, or gone)
    };
    Outcome outcome = Outcome::NotCharged;
    // Settled: what came off the account `account`; nothing when no posting put the bill on one
    // (its day is not posted yet, or was posted with the member-account step off).
    std::optional<db::Currency> taken;
    QString account;
};

// Settles the charged bill: its 统计类别 becomes "1", and what a posting put on an account for it
// comes off that account, in one transaction; a failure leaves both as they were. A bill of a day
// posted before postings noted their charges counts as charged when it is the shop's own (branch
// FDBM), its day lies before the business date and the posting's switch is on now: the rule the
// first posting that notes charges applies to those days as well. Such a guessed charge takes off
// no more than the account holds, so it never takes the account below zero, nor below what the
// bills charged since owe.
BillSettlement settleChargedBill(db::Database &mis, const BillKey &bill);

} // namespace storeops
