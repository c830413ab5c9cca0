// What the till books on member cards: the stored value a bill is paid with, change put on a card
// and the points a bill earns. Each booking is tied to its bill, so that a bill that does not commit
// takes its card charge back, and points and change reach the server exactly once however often a
// copy is retried. Card numbers and passwords travel only as bound values.
#pragma once

#include "cashier/model/CommitSteps.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace till {

struct MemberCard {
    QString number;       // 卡号
    QString expiry;       // 有效期
    db::Currency balance; // 储值余额 or 积分余额, by the kind looked up
    QString note;         // 备注
};

enum class CardLookup { Found, Unknown, Expired };

// A card valid on the business date: its 有效期 is that date or later.
bool cardValid(const QString &expiry);

// The stored-value card of the number whose password matches its stored hash (the 储值 flag is not
// asked for). Unknown covers a wrong password as well, so the answer does not tell which it was.
CardLookup findPayingCard(db::Database &server, const QString &number, const QString &password, MemberCard &card);
// A card with stored value (储值 True), for change.
CardLookup findStoredValueCard(db::Database &server, const QString &number, MemberCard &card);
// A points card (积分 True) in the server's or, offline, the station's 一卡通信息.
CardLookup findPointsCard(db::Database &mis, const QString &number, MemberCard &card);

// Charges the card `amount` for the open bill `number` (its balance when that is short; a negative
// amount, a refund, raises the balance) and records the purchase (合计 = amount). Before the server
// books it, the bill's header in the station notes the charge (统计类别 "2", 实收 = the charge), so
// that a till that stops before the bill is settled finds the charge again and takes it back.
// Returns what the card paid.
db::Currency chargeCard(db::Database &server, db::Database &station, const QString &card, db::Currency amount,
                        const QString &number, const StepHook &hook = {});
// Whether the open bill `number` carries a card charge that its settlement has not taken up.
bool chargePending(db::Database &station, const QString &number);
// Gives a pending charge of the open bill back to its card and clears the note; nothing when none
// is pending. Safe to repeat: a charge already given back is not given back twice.
void undoCardCharge(db::Database &server, db::Database &station, const QString &number);

// Notes the change a settled bill puts on a stored-value card in the station's 一卡通找零信息, where
// it waits for the server like the points; the caller runs it inside the transaction that settles
// the bill. The server books it with the next send (bookWaitingOnServer), once.
void noteChange(db::Database &station, const QString &card, db::Currency amount, const QString &number);

// Notes the points a settled bill earned on a card in the station's 一卡通积分信息; the caller runs it
// inside the transaction that settles the bill.
void recordPoints(db::Database &station, const QString &card, db::Currency points, const QString &number);

// A bill's card record: the till's site, the bill's date and number (the server books one a bill).
struct CardBillKey {
    QString site, date, number;
    bool operator==(const CardBillKey &) const = default;
};
// The card records a settled bill leaves waiting in the station for the server.
enum class Waiting {
    Points, // 一卡通积分信息: the points onto 积分余额, recorded there on the server too
    Change, // 一卡通找零信息: the change onto 储值余额, a top-up "找零余额转入", keyed in 找零转储记录
};
struct WaitingBooking {
    std::vector<CardBillKey> booked;        // records the server holds now, to go from the station
    std::vector<CardBillKey> refused;       // records the server refused: they stay in the station
    std::optional<db::Currency> balance;    // the new balance of the card of bill `number`, booked now
};
// Books the records of the kind waiting in the station on the server, one record at a time inside
// the caller's server transaction when there is one: the card's balance grows and the server's
// record is added, unless the server has the bill's record already (a booking whose station record
// outlived it). A card the server does not know keeps its record waiting; so does a record the
// server refuses (a value it does not take). The station is only read: its records go by
// forgetBooked once the server's transaction is committed. The record of bill `number` of the
// business date goes first, then at most `limit` - 1 others (-1: all).
WaitingBooking bookWaitingOnServer(db::Database &server, db::Database &station, Waiting kind, const QString &number = {},
                                   int limit = -1);
// Removes the records the server holds from the station's table of the kind.
void forgetBooked(db::Database &station, Waiting kind, const std::vector<CardBillKey> &booked);
// Books every record of the kind waiting in the station on the server and removes it from the
// station (see bookWaitingOnServer). Returns the new balance of the card booked for bill `number`
// of the business date, when it was booked now.
std::optional<db::Currency> bookWaiting(db::Database &server, db::Database &station, Waiting kind, const QString &number = {},
                                        const StepHook &hook = {});

// The gift a points balance has reached, from the tiers in 一卡通积分赠品信息; the welcome text when
// it reaches none.
QString pointsGift(db::Database &mis, db::Currency balance);
// " 欢迎再次    光  临"
QString welcomeText();

} // namespace till
