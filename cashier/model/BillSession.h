// The open bill of the till's sales window and everything around it: its header and lines in the
// station's Mis, the payment methods, the parked bills, the delivery flag, the cashier's discount
// tiers and the member units. Goods entry, pricing, the bill commands, the devices and the
// settlement work on it; the windows Zdgl and Zdgl2 only show it and pass the cashier's keys on.
#pragma once

#include "cashier/model/BillTransfer.h"
#include "cashier/model/DeviceInput.h"
#include "cashier/model/LinePricing.h"
#include "cashier/model/Notice.h"
#include "cashier/model/Promotions.h"
#include "cashier/model/Settlement.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QObject>
#include <QStringList>
#include <QTime>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace till {

class BillSession : public QObject {
    Q_OBJECT
public:
    // The colour the message line takes with a message: as it was, blue (done) or red (refused).
    enum class Tone { Keep, Done, Refused };

    struct Options {
        // A weighed line still at its first quantity of 1 may be lowered without the right
        // 收银作废 (the 800×600 window allows it, the 640×480 one does not).
        bool weighedLineExemption = true;
    };

    explicit BillSession(Options options, QObject *parent = nullptr);
    ~BillSession() override;

    // Opens the station's Mis, takes the promotion marks off its goods and loads the payment
    // methods, tiers, member units and the date's bills. A db::Error goes to the caller.
    void open();
    void close();
    db::Database &station() { return station_; }
    // The station's Misb (the second copy of the bills), opened at its first use and kept while the
    // session is open; CannotFindFile (3024) for a till that has none.
    db::Database &backup();

    // ---- what the window shows
    QString billNumber() const;
    db::Currency total() const { return total_; }
    db::Currency itemCount() const { return itemCount_; }
    QString level() const;
    QString message() const { return message_; }
    Tone tone() const { return tone_; }
    bool hasLines() const;
    // All bill numbers of the date are used: no goods can be entered.
    bool exhausted() const { return exhausted_; }

    db::Recordset &lines() { return lines_; }         // datZdk: the open bill's lines
    db::Recordset &header() { return header_; }       // datZdT: its header (empty before the first line)
    db::Recordset &discountTiers() { return tiers_; } // datZk
    db::Recordset &pointsGifts() { return gifts_; }   // datZpk
    db::Recordset &memberUnits() { return members_; } // datHydw
    db::Recordset &pickList() { return pick_; }       // datTm

    // The payment methods as lstJsfs lists them and the selected one.
    const QStringList &payMethods() const { return payMethods_; }
    int payMethod() const { return payMethod_; }
    void selectPayMethod(int index);
    // The selected method's statistics category ('1'..'6'); a null character when none.
    QChar payCategory() const;

    // The parked bills as lstWjzd lists them ("未结帐单查询" first) and the selected entry.
    const QStringList &unsettledBills() const { return unsettled_; }
    int unsettledSelection() const { return unsettledSelection_; }
    void selectUnsettled(int index);

    bool delivery() const { return delivery_; }
    void setDelivery(bool on);

    // ---- goods entry
    enum class Entry {
        Ignored,        // nothing to enter, or a refusal the message line shows: the box is cleared
        Kept,           // refused, and the typed text stays for the cashier to mend
        Done,           // the goods is on the bill
        UnknownBarcode, // no goods has the barcode: the window asks whether to go on
        PickList,       // several goods fit: the window shows pickList()
        Exhausted,      // the date's bill numbers are used up
    };
    // Enter in the entry box (or a reader's scan): a goods code, barcode, scale barcode or mnemonic.
    Entry enterGoods(const QString &text);
    // The row of the pick list at its current row, with quantity 1.
    Entry enterPicked();

    // ---- quantities and lines
    enum class Quantity {
        NoLines,   // no bill to change
        TooLarge,  // above the line limit: the box is emptied and keeps the focus
        NotWhole,  // a fraction for goods that are not weighed: text and focus stay
        Refused,   // no right to lower it
        Unchanged, // nothing to change
        Done,
    };
    // Enter in the quantity box for the current line.
    Quantity changeQuantity(const QString &text);
    // Up and Down: the previous or next line becomes current.
    void moveLine(int step);
    // The grid moved to another line (the "/" key starts again at level 1 there).
    void lineChanged();
    void voidLine();
    void voidBill();
    void park();
    // Recalls the parked bill of an entry of unsettledBills().
    void recall(int entry);

    // ---- price levels and prices
    void stepLevel();                          // PgDn
    void discountCard(const QString &answer);  // PgUp, the card number typed or swiped
    void chooseMemberUnit();                   // the current row of memberUnits()
    void clearMemberUnit();                    // "0" in the member-unit box
    // Lists the member units of an outer code ("*": all); the full list again for an empty text.
    void listMemberUnits(const QString &outerCode);
    void stepLineLevel();                      // "/"
    // Whether the current line takes the blank and "/" keys (there are lines, it earns no gift).
    bool lineTakesPriceKeys() const;
    // The question of the price change for the current line; nullopt when the blank is ignored.
    std::optional<QString> priceChangePrompt() const;
    void changePrice(const QString &answer);

    // ---- other commands
    // Whether the reprint may ask for a number; the refusal is in the message line.
    bool mayReprint();
    void reprint(const QString &answer);
    // Whether the bill may go to settlement; the refusal is in the message line.
    bool maySettle();
    // The drawer key: false (and the refusal in red) without the right; the log row is written.
    bool mayOpenDrawer();

    // ---- settlement
    // The open bill's lines as the settlement sums them.
    std::vector<SettlementLine> settlementLines();
    // The open bill has been settled: the next bill number with no lines, the first payment method,
    // level 1, no delivery, and the settled total `shownTotal` in the total label.
    void settled(db::Currency shownTotal);

    // What the server holds of the station's that the station has yet to note (see BillTransfer.h):
    // the commit of the next bill notes it with the bill.
    ServerHolds &unnoted() { return unnoted_; }

    // ---- devices and timers
    void scaleTick(const ScaleReading &reading);
    void promotionTick();
    Promotions &promotions() { return *promotions_; }

    // The clock of the times written into bills and compared with the promotion windows.
    void setClock(std::function<QTime()> clock) { clock_ = std::move(clock); }
    QString now() const;

    // Sets the message line.
    void say(const QString &text, Tone tone = Tone::Keep);
    // Asks the cashier to confirm a step (Yes or No), as the window shows it in a box; without a
    // window the answer is No.
    std::function<bool(const Notice &)> ask = [](const Notice &) { return false; };

signals:
    // Labels, message, lists or flags have changed.
    void changed();
    // lines() has been reopened on another bill.
    void linesReset();
    // Something the cashier is to be told in a box (a log row or a receipt that failed, a prompt
    // between receipt copies); the window shows it before the command goes on.
    void notice(const till::Notice &notice);

private:
    struct LineState;
    LineState currentLine() const;
    std::optional<Goods> goodsByCode(const QString &code);
    Entry sell(const Goods &goods, db::Currency quantity);
    Entry scaleBarcode(const QString &text);
    // Appends a line of the goods and makes it current; returns its 小计.
    db::Currency addLine(const Goods &goods, db::Currency quantity);
    // Notes the first line of each goods on the bill, where another of it is counted in.
    void indexLines();
    void writeQuantity(db::Currency q, db::Currency value, bool countItems);
    // Reprices the bill's lines at a level; with lower only the levels 2 to 4 lower prices and
    // level 1 changes nothing (a discount card never raises a price).
    void applyLevel(const QString &level, bool returnToList);
    void bindLines();
    void bindHeader();
    void startNewBill(const QString &doneMessage);
    void removeUnsettled(const QString &number);
    // Gives back a card charge or change on a card noted on the open bill before it goes; false
    // (with the refusal in the message line) when the server cannot be reached to do so, or when
    // the cashier keeps the bill rather than void it with its change standing on a card (`standing`
    // says what stands when the void goes on).
    bool takeBackCardBookings(std::optional<ChangeGiveBack> &standing);
    // The open bill is voided: the change that stands on a card named, the next bill begun.
    void billVoided(const std::optional<ChangeGiveBack> &standing);
    void showTotalInWords();
    Tell teller();
    void setTotal(db::Currency total);
    // Runs a change of the bill in one transaction; on failure the bill is read again as it is
    // stored, the message line says what failed and false is returned.
    bool write(const std::function<void()> &change);

    Options options_;
    db::Database station_;
    db::Database backup_;
    db::Recordset lines_, header_, tiers_, gifts_, members_, pick_;
    std::unique_ptr<Promotions> promotions_;
    std::map<QString, db::Recordset::Bookmark> firstLines_;
    QStringList payMethods_;
    int payMethod_ = -1;
    QStringList unsettled_;
    int unsettledSelection_ = 0;
    bool delivery_ = false;
    bool exhausted_ = false;
    db::Currency total_;
    db::Currency itemCount_;
    QString message_;
    Tone tone_ = Tone::Keep;
    int silentScaleTicks_ = 0;
    std::function<QTime()> clock_;
    ServerHolds unnoted_;
};

} // namespace till
