// The figures of a settlement: the open bill's sums when the settlement window opens, and what the
// amount the cashier hands in makes of them in each payment category (the discount within the
// cashier's limit, the amount due, the change and the part of it offered for a card, the cash
// beside a card, voucher or account) down to the columns of the settled header. No widget, no file.
#pragma once

#include "platform/db/Currency.h"

#include <optional>
#include <vector>

namespace till {

// What a bill line brings to the settlement.
struct SettlementLine {
    db::Currency amount;     // 小计: at the list price
    db::Currency charged;    // 优惠小计: after promotions and price levels
    bool points = false;     // 积分统计
    double deliveryRate = 0; // 送货服务费率, percent of 优惠小计
};

// A row of the cashier's discount tiers (分级折扣).
struct DiscountTier {
    db::Currency spend; // 消费金额: the bill amount from which the tier applies
    db::Currency limit; // 折扣限额: how much less than the total the cashier may take
};

// The shop's and the cashier's rules a settlement follows.
struct SettlementRules {
    bool delivery = false;            // 送货 ticked on the bill
    db::Currency feeBase;             // FWFJBFWF
    db::Currency feeMinimum;          // FWFZDFWF
    std::vector<DiscountTier> tiers;  // in any order
    bool mayRefund = false;           // 收银退款
    bool changeToCard = false;        // JSZLZCZK
};

class Settlement {
public:
    // The result of the amount typed into 实收.
    enum class Outcome {
        OutOfRange,    // below 0 or above 999999
        BelowTotal,    // less than the total beyond the cashier's discount limit
        RefundRefused, // a bill that pays money out, and the cashier lacks 收银退款
        AboveDue,      // more charged to the member account than is due
        ChangeOffer,   // part of the change may go onto a stored-value card
        CardPayment,   // the stored-value card pays next (category 2)
        Commit,        // settled: the bill can be written
    };

    // The columns of the settled 帐单头库 row that depend on the payment.
    struct Header {
        db::Currency total;                   // 合计
        db::Currency discount;                // 折扣
        db::Currency paid;                    // 实收
        std::optional<db::Currency> cashPart; // 分担金额, when the category writes it
        db::Currency otherIncome;             // 营业外收入
    };

    // Sums the lines as the window opens. `category` is the payment category '1'..'6' (any other
    // value settles without the checks of a category).
    Settlement(int category, const std::vector<SettlementLine> &lines, const SettlementRules &rules);

    int category() const { return category_; }
    db::Currency listTotal() const { return list_; }   // ListTotal (with the fee once settled, 1, 2, 4, 5)
    db::Currency amountDue() const { return due_; }    // AmountDue
    db::Currency discount() const { return discount_; }
    db::Currency cashShare() const { return cashShare_; }
    db::Currency eligible() const { return eligible_; } // the base for points and the bill promotion
    db::Currency deliveryFee() const { return fee_; }
    // The total to pay, as lblHj shows it: the amount due at opening plus the delivery fee.
    db::Currency total() const { return openDue_ + fee_; }

    // The amount handed in (an empty box is 0, which means exactly the total). Every call starts
    // again from the opening figures, so a second Enter never counts the fee or a discount twice.
    Outcome enter(db::Currency typed);
    // The amount taken after enter(): the total when 0 was typed.
    db::Currency received() const { return received_; }
    // Categories 1, 4, 5: the change, the part of it offered for a card (0: none; the card rule's
    // changeOffer, CardBookings.h) and the change paid in cash once `stored` has gone onto a card.
    db::Currency change() const { return received_ - due_; }
    db::Currency offer() const { return offer_; }
    db::Currency cashChange(db::Currency stored) const { return change() - stored; }
    // Whether a card, voucher or account leaves a part to pay in cash (the label reads "现金:").
    bool partial() const { return cashShare_ > db::Currency(); }

    // Category 2: what the card is asked to pay (the total with the delivery fee), and what it did
    // pay: its balance when that is short, the rest being paid in cash.
    db::Currency cardAmount() const { return total(); }
    void cardPaid(db::Currency charged);

    Header header() const;

private:
    int category_;
    bool mayRefund_, changeToCard_;
    std::vector<DiscountTier> tiers_;
    db::Currency openList_, openDue_, fee_, eligible_;
    db::Currency list_, due_, discount_, cashShare_, received_, offer_;
};

} // namespace till
