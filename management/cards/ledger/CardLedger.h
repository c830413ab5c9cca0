// What the back office books on member cards: issuing a batch, merging two cards, voiding one,
// clearing and changing its password, topping it up and redeeming a gift for its points. Batch work
// over the main database that opens no window: each booking is one transaction, balances move by
// increments in the database (a till may pay with the card meanwhile) and card passwords are stored
// only as hashes.
#pragma once

#include "platform/db/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace db {
class Database;
}

namespace cards {

// Writes one row of 操作日志 on the booking's connection, inside its transaction.
using LogWriter = std::function<void(db::Database &, const QString &text)>;
// Called before each statement a booking sends to the database; a test stops a booking there.
using StepHook = std::function<void()>;

// The longest card number.
constexpr int CardNumberLength = 13;
// The most cards one batch issues.
constexpr int MaxBatch = 30000;

// 一卡通信息.密码 of a password: its hash, with the light limits card passwords get.
QString hashCardPassword(const QString &password);
// The hashes of many passwords, made on every processor of the machine, in the passwords' order.
QStringList hashCardPasswords(const QStringList &passwords);
// Whether the typed password is the card's: a stored hash that matches it, or no password stored
// at all (null or empty) and an empty one typed.
bool cardPasswordMatches(const QString &stored, const QString &typed);

// ---- Batch issue

// How many cards a batch of `count` gives: n − 1 rounded to the nearest whole number (halves to the
// even one), plus one.
int batchSize(double count);
// The numbers of a batch: start + i for i from 0 to batchSize − 1, in decimal, with leading zeros to
// the start's length at least ("0001" × 3: 0001, 0002, 0003; "98" × 3: 98, 99, 100). Nothing when
// the start holds anything but digits or a number would be longer than a card number may be.
std::optional<QStringList> batchNumbers(const QString &start, double count);

// What every card of a batch gets besides its number and password.
struct CardIssue {
    QString issued;  // 发放日期
    QString expires; // 有效期
    bool storedValue = false;
    bool points = false;
    bool discount = false;
    QString level; // 优惠级别: "1" to "4" with a discount, else ""
};

struct BatchOutcome {
    int added = 0;
    int skipped = 0; // numbers a card already had
};

// Adds a card for every number no card has yet, its password its number (hashed before the
// transaction, so the file is locked only while the rows are written); the numbers taken are
// skipped. One transaction: a failure adds no card at all.
BatchOutcome issueBatch(db::Database &mis, const QStringList &numbers, const CardIssue &issue,
                        const StepHook &hook = {});

// ---- Merge and void

// Moves the old card's point, top-up and purchase records and the change the tills booked on it to
// the new card, notes which card the old one went into (for bookings still on their way from a
// till), adds the old card's balances to the new card's and deletes the old card, in one transaction. False, changing nothing,
// when either card is gone; Overflow (6), changing nothing, when a balance of the new card would go
// past what an amount holds (see db::addToAmount).
bool mergeCards(db::Database &mis, const QString &oldCard, const QString &newCard, const StepHook &hook = {});

enum class VoidOutcome {
    Voided,
    Gone,            // no card of that number
    StoredValueLeft, // 储值余额 above 0: never voided
    PointsLeft,      // 积分余额 above 0 and the operator did not agree to lose the points
};

// The balances of a card as the database holds them now; nothing when there is no such card.
struct Balances {
    db::Currency storedValue;
    db::Currency points;
};
std::optional<Balances> cardBalances(db::Database &mis, const QString &card);

// Voids the card: its point, top-up and purchase records go, the log row "作废一卡通信息：[卡号:..]
// [有效期:..]" is written and the card deleted, in one transaction. The balances are read again
// inside it, so a till's booking since the operator was asked is not lost.
VoidOutcome voidCard(db::Database &mis, const QString &card, bool pointsAgreed, const LogWriter &log,
                     const StepHook &hook = {});

// ---- Passwords

// Logs "清除储值卡密码[卡号：..][姓名：..]" and sets the card's password to the empty one, in one
// transaction. False when there is no such card.
bool clearCardPassword(db::Database &mis, const QString &card, const LogWriter &log, const StepHook &hook = {});

// Sets the card's password to `newPassword` when `oldPassword` is its password now. False, changing
// nothing, for an unknown card or a wrong password (which cost the same check).
bool changeCardPassword(db::Database &mis, const QString &card, const QString &oldPassword, const QString &newPassword);

// ---- Top-up

struct TopUp {
    QString card;
    db::Currency amount; // two decimals
    QString remark;      // stored cut to 20 columns
    QString date;        // 记帐日期
    QString time;        // 记帐时间 "hh:mm"
    QString operatorCode;
};

// Why a typed top-up amount is refused.
enum class AmountRefusal {
    NotAboveZero, // no plain decimal number, or one not above 0.00
    BeyondRange,  // a plain decimal number past the range of a currency value
};

// "0.00" of an amount typed for a top-up: the text as a plain decimal number rounded to two
// decimals; else why it is refused.
std::variant<db::Currency, AmountRefusal> topUpAmount(const QString &typed);

// Adds the amount to the stored-value card's 储值余额, records the top-up and logs
// "一卡通充值管理：[<卡号>][<amount>]", in one transaction. Returns the card's new balance, or
// nothing, booking nothing, when no stored-value card has the number. Overflow (6), booking
// nothing, when the balance would go past the range of a currency value or keep more digits than a
// stored amount keeps (see db::addToAmount).
std::optional<db::Currency> bookTopUp(db::Database &mis, const TopUp &topUp, const LogWriter &log,
                                      const StepHook &hook = {});

// ---- Gifts

struct Redemption {
    db::Currency consumed; // the points taken off the card
    db::Currency balance;  // 积分余额 afterwards
};

enum class RedeemRefusal { NoCard, NoGift, ShortOfPoints };

// Redeems the gift of that code for the points card: its point records are consumed oldest first
// until they reach the gift's 累计购物 T or run out, and 积分余额 falls by what they held when they
// reached T, else by T. One transaction. Refused, changing nothing, when the card or the gift is
// gone or the balance no longer reaches T.
struct RedeemResult {
    std::optional<Redemption> redemption;
    RedeemRefusal refusal = RedeemRefusal::NoCard;
};
RedeemResult redeemGift(db::Database &mis, const QString &card, const QString &giftCode, const StepHook &hook = {});

} // namespace cards
