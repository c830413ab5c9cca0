// What the till books on member cards: the stored value a bill is paid with, change put on a card
// and the points a bill earns. Each booking is tied to its bill, so that a bill that does not commit
// takes its card charge and its change back, and points reach the server exactly once however
// often a copy is retried. Card numbers and passwords travel only as bound values.
#pragma once

#include "cashier/model/CommitSteps.h"
#include "cashier/model/Notice.h"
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

// A bill's card record: the till's site, the bill's date and number (the server books one a bill).
struct CardBillKey {
    QString site, date, number;
    bool operator==(const CardBillKey &) const = default;
};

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
// books it, the bill's header in the station notes the charge (统计类别 "2", 实收 = the charge) and
// 一卡通扣款预记 the till's code it goes under, so that a till that stops before the bill is settled
// finds the charge again and takes it back, renumbered since or not. Returns what the card paid.
db::Currency chargeCard(db::Database &server, db::Database &station, const QString &card, db::Currency amount,
                        const QString &number, const StepHook &hook = {});
// Whether the open bill `number` carries a card charge that its settlement has not taken up.
bool chargePending(db::Database &station, const QString &number);
// Gives a pending charge of the open bill back to its card (found under the code it was noted with)
// and clears the note; nothing when none is pending. Safe to repeat: a charge already given back is
// not given back twice.
void undoCardCharge(db::Database &server, db::Database &station, const QString &number);

// ---- Change put on a stored-value card at the settlement's offer
//
// The rule of it lives here, once: what may be booked, when a booking goes back and what happens
// when it cannot. The settlement window, the commit, the void and the day closing ask it.
//
// Booked on the server at once, under the bill's key (this till, the business date, the bill's
// number) in 找零转储记录, which keeps the card and the amount booked for the key. The open bill notes
// the booking in the station's 一卡通找零预记 before the server books it, each step one file's
// transaction: a till stopped before its bill is settled finds the note, settling the bill again
// books only the difference, and a bill voided, or known never settled at the day closing, gives
// back what the key holds. A booking known not to have been made (the server busy, the card
// refused) leaves no note; one that may have been made keeps it until the server says.
//
// A booking goes back only whole, and only off a card that still holds it: one whose card was
// voided, merged away without a trace, or spent below the amount stands. Its bill then settles
// with that change on that card, never paid out a second time, and the cashier is told.

// The part of the change offered for a stored-value card: the change modulo 5 yuan, so that the
// cash paid out is a multiple of 5 yuan (13.50 offers 3.50, 8.20 offers 3.20, 15 and 5 nothing).
db::Currency changeOffer(db::Currency change);
// Whether `stored` may go onto a card out of a change that offers `offer`: nothing (all of it in
// cash) up to the offer, never more.
bool mayStoreChange(db::Currency stored, db::Currency offer);

// Whether a folder FindDataPath returned holds the card's server: the server's Mis, not the till's
// own file. Stored value lives only there.
bool cardServerAt(const QString &found);
// Whether the card's server is there now: FindDataPath is asked afresh (CurrentDataPath follows it).
bool cardServerThere();

// What a booking of change that is to go back comes to.
struct ChangeGiveBack {
    enum class Outcome {
        Nothing,   // the key holds nothing (never booked, or given back already)
        GivenBack, // taken off its card whole
        Stands,    // it cannot be given back whole: it stays on its card
    };
    Outcome outcome = Outcome::Nothing;
    QString card;                        // the card it was booked on
    db::Currency amount;                 // what the key holds (GivenBack: held)
    QString reason;                      // Stands: why
    std::optional<db::Currency> balance; // Stands: the card's balance, when the card is there
};
// What the cashier is told of a booking that stands: "此帐单转入储值卡[card]的找零amount不能退回（reason），"
// and then what it comes to: "仍记在该卡上，请找零现金cash！" as the bill settles with it and `cash`
// is paid out, "作废后仍记在该卡上。是否作废此帐单？" as a void asks, "请以现金结帐并找零不少于amount！"
// for a settlement that cannot take it up.
enum class StandingChange { Settles, VoidAsks, SettlementRefused };
QString standingChangeText(const ChangeGiveBack &stands, StandingChange then, db::Currency cash = {});
// "此帐单已有找零amount转入储值卡[card]！" for an open bill whose note says that a try put change on a
// card (the settlement or the void takes it up); empty for a bill without one.
QString notedChangeText(db::Database &station, const QString &number);
// The highest number of a bill of the business date that a note of change on a card names, 0 for
// none: a bill voided with its change standing on a card keeps its number while the note is there,
// so that no later bill takes that booking for its own.
int highestNotedBill(db::Database &station);
// Whether a settlement takes up a booking that stands as its change put on a card: a settlement in
// cash, by credit card or cheque (`category`) whose change is no less than it.
bool settlementTakesUp(const ChangeGiveBack &stands, int category, db::Currency change);

// A booking of an open bill's change at Enter in txtZx.
struct ChangeBooking {
    enum class Outcome {
        Booked, // the key holds `amount` on `card`
        NoCard, // no stored-value card of the number: nothing booked, nothing noted
        Stands, // an earlier booking of the bill cannot go back whole: it stays (see `stands`)
    };
    Outcome outcome = Outcome::NoCard;
    std::optional<db::Currency> balance; // Booked: the card's new balance
    ChangeGiveBack stands;               // Stands: the booking that stays
};
// A failure of a booking's commit on the server after which the booking may have been made or
// not: only the server, reached again, tells. Any other failure of a booking made none.
class BookingUnsure : public db::Error {
public:
    explicit BookingUnsure(const db::Error &e) : db::Error(e) {}
};
// Puts `amount` of the open bill `number`'s change onto `card` (a change that offers `offer`):
// notes it in the station, then books it on the server, counting what the bill's key holds
// already (see bookChange). A booking known not to have been made leaves no note behind unless an
// earlier try's note was there (its booking may stand). InvalidArgument (3001), noting nothing,
// for an amount the offer does not allow. A failure goes to the caller (BookingUnsure: may have
// been made).
ChangeBooking putChangeOnCard(db::Database &server, db::Database &station, const QString &card, db::Currency amount,
                              db::Currency offer, const QString &number, const StepHook &hook = {});

// Notes in the station, in a transaction of its own, that the open bill `number` is putting
// `amount` onto `card` (replacing an earlier note of the bill, whose till code it keeps: the bill's
// key on the server is the code its first note was written with, whatever the settings have
// numbered the till since).
void noteChangeBooking(db::Database &station, const QString &card, db::Currency amount, const QString &number);
// Books on the server, in one transaction of its file, that the change the open bill of `key` puts
// on a card is `amount` on `card`, counting what the key holds already: the same card moves
// by the difference (a top-up "找零余额转入", or "找零余额退回" for less, none for nothing), another
// card first gives back what it holds. What the key holds and cannot go back whole stands, and
// nothing else is booked. NoCard, booking nothing, when the server holds no stored-value card of
// the number. A failure of its commit other than a busy server is BookingUnsure.
ChangeBooking bookChange(db::Database &server, const QString &card, db::Currency amount, const CardBillKey &key);
// Whether the open bill `number` noted a change booking that its settlement has not taken up, under
// any till code.
bool changePending(db::Database &station, const QString &number);
// Gives back what the server holds booked under the key of bill `number` (a top-up "找零余额退回"
// of the amount taken off, a line in the server's log) and then clears the bill's note. Safe to
// repeat: the key then holds 0. A booking that cannot go back whole stands: the key and the note
// keep it.
ChangeGiveBack undoChangeBooking(db::Database &server, db::Database &station, const QString &number);
// Clears the notes of bill `number` (its change on a card, its card charge) inside the caller's
// transaction that settles it: the bookings are the settled bill's from then on.
void settleCardNotes(db::Database &station, const QString &number);

// What the bookings an earlier try left on an open bill come to as it is settled otherwise, voided
// or paid by card.
struct EarlierBookings {
    enum class Outcome {
        Clear,        // nothing waits any more
        ServerAway,   // something waits to go back that may stand on the server, which is away
        ChangeStands, // the change cannot go back: it stays on its card (see `change`)
    };
    Outcome outcome = Outcome::Clear;
    bool chargeWaiting = false; // ServerAway: a card charge waits (else change)
    ChangeGiveBack change;      // ChangeStands
};
// Gives back what earlier tries left on the open bill `number`: its card charge unless
// `keepCharge`, its change on a card unless `keepChange`. Asks for the card's server (see
// cardServerThere) only when something waits.
EarlierBookings takeBackEarlierBookings(db::Database &station, const QString &number, bool keepCharge, bool keepChange);
// The same with the card's server open already.
EarlierBookings takeBackEarlierBookings(db::Database &server, db::Database &station, const QString &number, bool keepCharge,
                                        bool keepChange);

// Notes, inside the caller's transaction that settles bill `number` (payment category 1, 4 or 5),
// what its change put on a card: `amount` on `card` (0 and no card when none), so that a row
// asking for a booking of the bill's change is held to it.
void recordBillChange(db::Database &station, const QString &number, const QString &card, db::Currency amount);
// Forgets the change records of bills dated `oldest` or earlier that the station no longer holds,
// and the notes of card charges whose bill is open no more.
void forgetOldBillChange(db::Database &station, const QString &oldest);

// Notes the points a settled bill earned on a card in the station's 一卡通积分信息; the caller runs it
// inside the transaction that settles the bill.
void recordPoints(db::Database &station, const QString &card, db::Currency points, const QString &number);

// The rows of the station that ask the server for a booking. They are input like a file from
// elsewhere: each is checked against the till's own bill before it moves money.
enum class Waiting {
    Points, // 一卡通积分信息: the points onto 积分余额, recorded there on the server too
    Change, // 一卡通找零信息 of an older version: the change onto 储值余额, a top-up "找零余额转入",
            // keyed in 找零转储记录
};
// A row that is not booked, and why: it stays where it is. Or a booking of change on the server
// that is not given back (`giveBack`): it stays on its card, named for the back office.
struct RefusedNote {
    QString table; // the station's table that holds it (找零转储记录: the server's key)
    CardBillKey key;
    QString card;
    QString amount; // as the row holds it
    QString reason;
    bool unknownCard = false; // the server holds no card of the number, nor a card it went into
    bool giveBack = false;    // change booked on the server that stays there
};
// How the run's report names a refused row: "【bill】<table>[卡号:card][金额:amount]不能记帐：reason",
// and a booking not given back "【bill】<table>[卡号:card][金额:amount]不能退回：reason".
QString refusalText(const RefusedNote &refused);
// How the back office is told of a booking that stands on its card as its bill `number` is voided.
RefusedNote voidedWithStandingChange(const QString &number, const ChangeGiveBack &stands);
// What the cashier is told of the rows refused and the bookings not given back: one notice for
// each kind there is, under `title`, each naming at most ten. A points card the server does not
// know is left to the caller (see `unknownCard`) when `cardsApart`.
std::vector<Notice> refusedNotices(const std::vector<RefusedNote> &refused, const QString &title, bool cardsApart = false);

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
// till (the bill in the station, settled by cash, credit card or cheque, dated the business date
// or earlier) with an amount that is a number in the currency's range, above 0 and no more than the
// bill could put on the card (change: what the bill's own change put on a card, as the bill noted
// it, or for a bill of an older version, which noted none, only out of a change and below the 5
// yuan the offer always stays under; points: the bill's lines that earn points), onto a card of
// the kind, or the card a merged card went into; where the bill names a card (its change's, its
// points'), that card. A row is the till's whatever code it was written under (the settings may
// have renumbered the till): it books under the till's code now, and counts as booked when the
// server holds it under either. Its date is read as a date ("2003-05-19 " is 2003-05-19). A row
// the server holds already is taken as booked; one whose bill the server holds booked otherwise,
// or which fails a check or a write of its values, is refused with its reason and holds up no
// other. The station is only read: its rows go by forgetBooked once the server's transaction is
// committed. The row of bill `number` of the business date goes first, then at most `limit` - 1
// others (-1: all).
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
// settled, of the dates after `oldest` the station still keeps. Only a bill known never to have
// been settled gives back what its key holds (see undoChangeBooking): one whose note the station
// keeps (a note goes in the transaction that settles its bill) while neither the station nor the
// server holds it settled or open. A key the server holds above 0 for a bill the till no longer
// holds otherwise (a file restored) stays on its card and is named for the back office, as is a
// booking that cannot go back whole. A note that may not be given back (another till's, a future
// or an older date, a bill settled) is refused and stays.
std::vector<RefusedNote> giveBackUnsettledChange(db::Database &server, db::Database &station, const QString &oldest);

// Logs each refused row in the log of `mis` once a day, so that a row left in place is named
// once and not at every round. Returns those logged now, the first time of the day.
std::vector<RefusedNote> logRefusedNotes(db::Database &mis, const std::vector<RefusedNote> &refused);

// The gift a points balance has reached, from the tiers in 一卡通积分赠品信息; the welcome text when
// it reaches none.
QString pointsGift(db::Database &mis, db::Currency balance);
// " 欢迎再次    光  临"
QString welcomeText();

} // namespace till
