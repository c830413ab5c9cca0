// What the till books on member cards: the stored value a bill is paid with, change put on a card
// and the points a bill earns. Each booking is tied to its bill, so that a bill that does not commit
// takes its card charge back, and points reach the server exactly once however often a copy is
// retried. Card numbers and passwords travel only as bound values.
#pragma once

#include "cashier/CommitSteps.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"

#include <QString>

#include <optional>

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

// Puts change on a stored-value card of the server's file `serverMis` and records it as a top-up
// ("找零余额转入"), through `station`, inside the transaction on it that settles the bill: the
// change is on the card exactly when the bill is settled.
void storeChange(db::Database &station, const QString &serverMis, const QString &card, db::Currency amount);

// Notes the points a settled bill earned on a card in the station's 一卡通积分信息; the caller runs it
// inside the transaction that settles the bill.
void recordPoints(db::Database &station, const QString &card, db::Currency points, const QString &number);
// Books every points record waiting in the station on the server, one bill at a time: the card's
// 积分余额 grows and the record moves over in one server transaction, unless the server has the
// bill's record already (a booking whose station record outlived it), and the station's record goes.
// A card the server does not know keeps its record in the station. Returns the new balance of the
// card booked for bill `number` of the business date, when it was booked now.
std::optional<db::Currency> bookWaitingPoints(db::Database &server, db::Database &station, const QString &number = {},
                                              const StepHook &hook = {});

// The gift a points balance has reached, from the tiers in 一卡通积分赠品信息; the welcome text when
// it reaches none.
QString pointsGift(db::Database &mis, db::Currency balance);
// " 欢迎再次    光  临"
QString welcomeText();

} // namespace till
