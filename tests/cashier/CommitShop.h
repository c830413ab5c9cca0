// A till selling online against its server, with stored-value and points cards, ready to settle
// bills through the commit the settlement window runs, and to check that the till and the server
// agree on every bill, line, card charge and point.
#pragma once

#include "cashier/model/BillCommit.h"
#include "tests/cashier/SalesShop.h"

#include <optional>

class CommitShop : public SalesShop {
protected:
    void SetUp() override;

public:
    struct Payment {
        Payment(int method = 0, const char *typed = "0", std::optional<QString> pointsCard = {},
                std::optional<QString> changeCard = {}, const char *stored = "0")
            : method(method), typed(typed), pointsCard(std::move(pointsCard)), changeCard(std::move(changeCard)), stored(stored)
        {
        }
        int method = 0;          // entry of the payment-method list: 0 cash, 1 stored-value card, 2 account
        const char *typed = "0"; // 实收
        std::optional<QString> pointsCard;
        std::optional<QString> changeCard;
        const char *stored = "0";
        QString card = QStringLiteral("8001"); // the stored-value card and its password
        QString password = QStringLiteral("123");
    };
    // Settles the open bill of `session` as the settlement window does after Enter.
    static till::BillCommit::Result settle(till::BillSession &session, const Payment &payment,
                                           const till::StepHook &hook = {});
    // Settles the open bill of `session` with change onto a card and stops the till, as a crash
    // would, as soon as the server holds the booking: the bill stays open, its change on the card.
    static void stopOnceChangeBooked(till::BillSession &session, const Payment &payment);
protected:
    // Sells one goods on a new bill and settles it.
    till::BillCommit::Result sellAndSettle(till::BillSession &session, const Payment &payment,
                                           const till::StepHook &hook = {});

    // The checks of a consistent shop: every settled bill of the till is on the server once with
    // all its lines and amounts, no bill is there that the till has not settled, card 8001's balance
    // is its start less what settled bills took, and its points are booked once per bill.
    void expectConsistent() const;

    static constexpr const char *StoredValueStart = "30";
    static constexpr const char *PointsStart = "90";
};
