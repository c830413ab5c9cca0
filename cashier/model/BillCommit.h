// CommitSettlement, the last step of a settlement, and the card bookings around it: the stored-value
// card that pays the bill, the points card and the change put on a card. The settlement window
// drives it and shows what it tells; it opens no window itself.
//
// The order keeps the money safe: a card is charged, and change is put on a card, only after the
// bill notes it, so that a bill that does not commit gives it back (or books only the difference
// when it is settled again); gift lines, the header, the settled lines and the points record are
// written in one transaction of the station, together with the marks of what earlier rounds found
// on the server; then the drawer, one transaction on the server with the waiting points and a few
// of the settled bills it lacks (BillTransfer.h), one on Misb with the second copy and the
// receipt, each of which can fail without undoing the sale. No transaction spans two files.
#pragma once

#include "cashier/model/BillTransfer.h"
#include "cashier/model/CardBookings.h"
#include "cashier/model/CommitSteps.h"
#include "cashier/model/Notice.h"
#include "cashier/model/Settlement.h"
#include "cashier/model/TillPrinter.h"

#include <QString>

#include <optional>

namespace till {

class BillSession;

class BillCommit {
public:
    BillCommit(BillSession &session, Settlement &settlement);

    // Stops after each step, for a test.
    StepHook hook;
    // Where its failures and the receipt's prompts go, in the order they arise.
    Tell tell = logNotices();
    // The drawer's progress, for the window's message label.
    std::function<void(DrawerState)> drawerProgress = [](DrawerState) {};
    // Change an earlier try put on a card that stands as the bill's, and the cash paid out beside
    // it: the window shows both before the cashier is told and the bill is written.
    std::function<void(const ChangeGiveBack &stands, db::Currency cash)> showStanding = [](const ChangeGiveBack &, db::Currency) {};

    // ---- the stored-value card (category 2), after the card dialog
    enum class CardPayment {
        Paid,
        Offline,
        Unknown,
        Expired,
        ChangeStands, // change an earlier try put on a card cannot go back: the bill settles in cash
                      // (told; standingChange() says what stands)
    };
    // Charges the card for the bill. On Paid the settlement knows the cash share and `card` holds
    // the card with its new balance. A database failure goes to the caller.
    CardPayment payByStoredValueCard(const QString &number, const QString &password, MemberCard &card);

    // ---- change put on a stored-value card, at Enter in txtZx (CurrentDataPath is the server)
    // Books `amount` of the bill's change on `card` on the server as the card rule says (see
    // putChangeOnCard): settled again, the bill moves only the difference; what an earlier try
    // booked and cannot go back stands in its place when the settlement can take it up (see
    // settlementTakesUp), and either way the cashier is told. A database failure goes to the
    // caller, the bill staying open.
    ChangeBooking storeChange(const QString &card, db::Currency amount);
    // The booking of the bill's change that stands, as storeChange, payByStoredValueCard or the
    // commit found it.
    const std::optional<ChangeGiveBack> &standingChange() const { return standing_; }
    // Whether the bill's change is on a card: booked by storeChange, or a booking that stands and
    // that this settlement takes up.
    bool changeStored() const { return changeStored_; }

    // ---- the commit
    struct Request {
        QString methodEntry;                // the chosen lstJsfs entry
        std::optional<QString> pointsCard;  // the points card given, if any
        std::optional<QString> changeCard;  // the card storeChange put the change onto, if any
        db::Currency storedChange;          // the part of the change it put there
    };
    struct Result {
        bool committed = false;
        std::optional<db::Currency> pointsBalance; // the points card's balance, when the server booked it now
        db::Currency storedToCard;                 // the change put on the card
        QString changeCard;                        // the card it is on
        QString transferNote;                      // a word on bills left for later, for the message line
    };
    // Writes the settled bill and does what follows. A card charge or change on a card that an
    // earlier try left on the bill, and that this settlement does not take up, is given back first
    // (the server must answer for that); change that cannot go back stands and the bill settles
    // with it on its card (told, and the settlement's cash change is that much less), or, when the
    // settlement cannot take it up, not at all (told). A failure before the bill is written is told
    // (and a card charge given back): nothing is settled and the cashier may try again. A failure
    // after it is told and the rest goes on. The rows asking for a card booking that the server
    // refuses are told the first time of the day.
    Result commit(const Request &request);

    // Whether the running bill promotion gives this bill its gifts; they then take the place of
    // the points.
    bool billPromotionApplies() const;
    // The points the bill earns on a points card.
    db::Currency points() const;

private:
    void writeBill(const Request &request);
    // Gives back what an earlier try left booked on the bill's cards (see takeBackEarlierBookings of
    // the card rule), and takes a change that stands up into `request`; false, told, when the
    // server cannot be reached for it or the settlement cannot take it up.
    bool takeBackEarlierBookings(Request &request);
    // Whether this settlement takes up change that stands on a card as its change on a card: shown
    // and told with the cash paid out, or told why not.
    bool takeUpStanding(const ChangeGiveBack &stands);
    void addGiftPromotionLines(db::Database &station);
    void addBillPromotionGifts(db::Database &station);
    void printReceipt(const Request &request, db::Currency storedToCard);
    void step(CommitStep s) const;

    BillSession &session_;
    Settlement &settlement_;
    bool billGifts_ = false;
    bool markedNow_ = false;    // the bill's write marked bills the server took earlier
    bool changeStored_ = false; // storeChange booked the bill's change, or found an earlier booking standing
    std::optional<ChangeGiveBack> standing_;
};

// "未知错误！\r\n\r\n错误信息：[n][text]" under "收银管理": how the settlement tells a failure.
Notice settlementError(std::exception_ptr failure);

} // namespace till
