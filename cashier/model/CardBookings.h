// What the till books on member cards: the stored value a bill is paid with, change put on a card
// and the points a bill earns. Each booking is tied to its bill, so that a bill that does not commit
// takes its card charge and its change back, and points reach the server exactly once however
// often a copy is retried. Card numbers and passwords travel only as bound values.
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

// ---- Change put on a stored-value card at the settlement's offer
//
// Booked on the server at once, under the bill's key (this till, the business date, the bill's
// number) in 找零转储记录, which keeps the card and the amount booked for the key. The open bill notes
// the booking in the station's 一卡通找零预记 before the server books it, each step one file's
// transaction: a till stopped before its bill is settled finds the note, settling the bill again
// books only the difference, and a bill voided, or found unsettled by the day closing, gives back
// what the key holds.

// Notes in the station, in a transaction of its own, that the open bill `number` is putting
// `amount` onto `card` (replacing an earlier note of the bill).
void noteChangeBooking(db::Database &station, const QString &card, db::Currency amount, const QString &number);
// Books on the server, in one transaction of its file, that the change the open bill `number` puts
// on a card is `amount` on `card`, counting what the bill's key holds already: the same card moves
// by the difference (a top-up "找零余额转入", or "找零余额退回" for less, none for nothing), another
// card first gives back what it holds. Returns the card's new balance; none, booking nothing, when
// the server holds no stored-value card of that number.
std::optional<db::Currency> bookChange(db::Database &server, const QString &card, db::Currency amount, const QString &number);
// Whether the open bill `number` noted a change booking that its settlement has not taken up.
bool changePending(db::Database &station, const QString &number);
// Gives back what the server holds booked under the key of bill `number` (a top-up "找零余额退回"
// of the amount taken off, a line in the server's log) and then clears the bill's note. Safe to
// repeat: the key then holds 0.
void undoChangeBooking(db::Database &server, db::Database &station, const QString &number);
// Clears the note of bill `number` inside the caller's transaction that settles it: the booking is
// the settled bill's from then on.
void settleChangeNote(db::Database &station, const QString &number);

// Notes the points a settled bill earned on a card in the station's 一卡通积分信息; the caller runs it
// inside the transaction that settles the bill.
void recordPoints(db::Database &station, const QString &card, db::Currency points, const QString &number);

// A bill's card record: the till's site, the bill's date and number (the server books one a bill).
struct CardBillKey {
    QString site, date, number;
    bool operator==(const CardBillKey &) const = default;
};
// The rows of the station that ask the server for a booking. They are input like a file from
// elsewhere: each is checked against the till's own bill before it moves money.
enum class Waiting {
    Points, // 一卡通积分信息: the points onto 积分余额, recorded there on the server too
    Change, // 一卡通找零信息 of an older version: the change onto 储值余额, a top-up "找零余额转入",
            // keyed in 找零转储记录
};
// A row that is not booked, and why: it stays where it is.
struct RefusedNote {
    QString table; // the station's table that holds it
    CardBillKey key;
    QString card;
    QString amount; // as the row holds it
    QString reason;
    bool unknownCard = false; // the server holds no card of the number, nor a card it went into
};
// How the run's report names a refused row: "【bill】<table>[卡号:card][金额:amount]不能记帐：reason".
QString refusalText(const RefusedNote &refused);

// A row of the station the server holds booked: its bill's key, and the card and amount it names.
struct BookedRow {
    CardBillKey key;
    QString card;
    db::Currency amount;
    bool operator==(const BookedRow &) const = default;
};

struct WaitingBooking {
    std::vector<BookedRow> booked;        // rows the server holds now, to go from the station
    std::vector<RefusedNote> refused;     // rows refused, with their reasons: they stay in the station
    std::optional<db::Currency> balance;  // the new balance of the card of bill `number`, booked now
};
// Books the rows of the kind waiting in the station on the server, one row at a time inside the
// caller's server transaction when there is one. A row is booked only for a settled bill of this
// till (its POS_ID this till's code, the bill in the station, settled by cash, credit card or
// cheque, of the business date or earlier) with an amount that is a number in the currency's range,
// above 0 and no more than the bill could put on the card (change: below the 5 yuan the offer
// always stays under; points: the bill's lines that earn points), onto a card of the kind, or
// the card a merged card went into. A row the server holds already is taken as booked; one whose
// bill the server holds booked otherwise, or which fails a check or a write of its values, is
// refused with its reason and holds up no other. The station is only read: its rows go by
// forgetBooked once the server's transaction is committed. The row of bill `number` of the
// business date goes first, then at most `limit` - 1 others (-1: all).
WaitingBooking bookWaitingOnServer(db::Database &server, db::Database &station, Waiting kind, const QString &number = {},
                                   int limit = -1);
// Removes the rows the server holds from the station's table of the kind (another row of the same
// bill stays).
void forgetBooked(db::Database &station, Waiting kind, const std::vector<BookedRow> &booked);
// Books every row of the kind waiting in the station on the server and removes those booked from
// the station (see bookWaitingOnServer).
WaitingBooking bookWaiting(db::Database &server, db::Database &station, Waiting kind, const QString &number = {},
                           const StepHook &hook = {});

// The day closing's look for change booked on the server for bills of this till that were never
// settled (voided, or lost from the station), of the dates after `oldest` the station still keeps:
// each key a note of the station names, or the server holds above 0, whose bill neither the
// station nor the server holds settled or open gives back what it holds (see undoChangeBooking).
// A note that may not be given back (another till's, a future or an older date, a bill settled) is
// refused and stays.
std::vector<RefusedNote> giveBackUnsettledChange(db::Database &server, db::Database &station, const QString &oldest);

// Logs each refused row in the log of `mis` once a day, so that a row left in place is named
// once and not at every round.
void logRefusedNotes(db::Database &mis, const std::vector<RefusedNote> &refused);

// The gift a points balance has reached, from the tiers in 一卡通积分赠品信息; the welcome text when
// it reaches none.
QString pointsGift(db::Database &mis, db::Currency balance);
// " 欢迎再次    光  临"
QString welcomeText();

} // namespace till
