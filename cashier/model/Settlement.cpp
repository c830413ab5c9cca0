/*
 * Computes a bill's settlement from its lines. The constructor sums the list and charged amounts,
 * the points-eligible amount and an optional delivery fee. enter judges the typed payment by
 * payment category and sets the list, due, discount, cash share and change offer that header
 * reports; cardPaid sets them after a card payment. enter first resets the values to the open
 * bill's, so it can be called again.
 */
#include "cashier/model/Settlement.h"

#include "cashier/model/CardBookings.h"
#include "shared/Amounts.h"

#include <algorithm>

namespace till {
namespace {

const db::Currency Zero;
const db::Currency Largest(999999);

} // namespace

Settlement::Settlement(int category, const std::vector<SettlementLine> &lines, const SettlementRules &rules)
    : category_(category), mayRefund_(rules.mayRefund), changeToCard_(rules.changeToCard), tiers_(rules.tiers)
{
    // Tiers are sorted by spend, highest first, so find_if in enter takes the highest tier the
    // bill's due reaches.
    std::sort(tiers_.begin(), tiers_.end(), [](const DiscountTier &a, const DiscountTier &b) { return a.spend > b.spend; });
    db::Currency fee;
    for (const SettlementLine &line : lines) {
        openList_ += line.amount;
        openDue_ += line.charged;
        // Only lines charged their full list amount count toward points.
        if (line.points && line.charged == line.amount)
            eligible_ += line.amount;
        if (rules.delivery)
            fee += line.charged * (line.deliveryRate / 100);
    }
    if (rules.delivery)
        fee_ = db::Currency::fromDouble(
            helpers::RoundValue((rules.feeBase + std::max(fee, rules.feeMinimum)).toDouble(), 1, 1));
    list_ = openList_;
    due_ = openDue_;
    discount_ = openList_ - openDue_;
}

Settlement::Outcome Settlement::enter(db::Currency typed)
{
    if (typed > Largest || typed < Zero)
        return Outcome::OutOfRange;
    const db::Currency g = total();
    // A typed zero means the customer pays exactly the total.
    received_ = typed == Zero ? g : typed;
    const db::Currency t = received_;
    // A bill that pays money out is a refund, whatever the payment category.
    if (g < Zero && !mayRefund_)
        return Outcome::RefundRefused;
    list_ = openList_;
    due_ = openDue_;
    discount_ = openList_ - openDue_;
    cashShare_ = offer_ = Zero;
    switch (category_) {
    case 1:
    case 4:
    case 5: {
        const auto tier = std::find_if(tiers_.begin(), tiers_.end(), [&](const DiscountTier &r) { return r.spend <= openDue_; });
        const db::Currency limit = tier == tiers_.end() ? Zero : tier->limit;
        // The tier's limit is how far the payment may fall short. Example: with a total of 100 and
        // a limit of 5, a payment of 95 is accepted and the shortfall becomes discount, while 94
        // is BelowTotal.
        if (t + limit < g)
            return Outcome::BelowTotal;
        if (t < g)
            discount_ = openList_ + fee_ - t;
        due_ = openList_ + fee_ - discount_;
        list_ = openList_ + fee_;
        if (changeToCard_)
            offer_ = changeOffer(change());
        return offer_ > Zero ? Outcome::ChangeOffer : Outcome::Commit;
    }
    case 2:
        return Outcome::CardPayment;
    case 3:
        due_ = openDue_ + fee_;
        // A payment short of the due leaves the rest as the cash share.
        if (t < due_)
            cashShare_ = due_ - t;
        return Outcome::Commit;
    case 6:
        due_ = openDue_ + fee_;
        if (t > due_)
            return Outcome::AboveDue;
        cashShare_ = due_ - t;
        return Outcome::Commit;
    default:
        return Outcome::Commit;
    }
}

void Settlement::cardPaid(db::Currency charged)
{
    list_ = openList_ + fee_;
    due_ = openDue_ + fee_;
    cashShare_ = due_ - charged > Zero ? due_ - charged : Zero;
}

Settlement::Header Settlement::header() const
{
    Header h{list_, discount_, due_, std::nullopt, fee_};
    switch (category_) {
    case 2:
        h.paid = due_ - cashShare_;
        if (cashShare_ > Zero)
            h.cashPart = cashShare_;
        break;
    case 3:
        h.paid = received_;
        if (received_ < due_)
            h.cashPart = cashShare_;
        else
            h.otherIncome = received_ - due_ + fee_;
        break;
    case 6:
        h.paid = due_ - cashShare_;
        h.cashPart = cashShare_;
        break;
    default:
        break;
    }
    return h;
}

} // namespace till
