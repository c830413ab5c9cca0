// The settlement's arithmetic in every payment category: the sums at opening, the delivery fee,
// the cashier's discount limit, the change and its offer for a card, the cash beside a card,
// voucher or account, refunds, and the settled header's columns, all in Currency.
#include "cashier/model/CardBookings.h"
#include "cashier/model/Settlement.h"
#include "tests/support/Money.h"

#include <gtest/gtest.h>

using namespace till;

namespace db {
// Lets gtest print a Currency by its string in failure messages.
inline void PrintTo(const Currency &c, std::ostream *os) { *os << c.toString().toStdString(); }
} // namespace db

namespace {

using testing_support::money;

// The braced list follows the struct's order, so points comes before rate even though the
// arguments put rate first.
SettlementLine line(const char *amount, const char *charged, double rate = 0, bool points = true)
{
    return {money(amount), money(charged), points, rate};
}

using O = Settlement::Outcome;

TEST(Settlement, OpensWithTheBillsSumsAndTheDeliveryFee)
{
    // A line charged 9 against a list price of 10 gives due 9 and discount 1.
    const Settlement plain(1, {line("10", "9")}, {});
    EXPECT_EQ(plain.amountDue(), money("9"));
    EXPECT_EQ(plain.deliveryFee(), money("0"));
    EXPECT_EQ(plain.total(), money("9"));
    EXPECT_EQ(plain.discount(), money("1"));
    EXPECT_EQ(plain.eligible(), money("0")) << "a line below its list price earns no points";

    struct Case {
        const char *minimum;
        bool delivery;
        const char *fee;
    } cases[] = {{"3", true, "8"}, {"1", true, "7"}, {"3", false, "0"}};
    for (const Case &c : cases) {
        SettlementRules rules;
        rules.delivery = c.delivery;
        rules.feeBase = money("5");
        rules.feeMinimum = money(c.minimum);
        const Settlement s(1, {line("100", "100", 2), line("50", "50", 0, false)}, rules);
        EXPECT_EQ(s.deliveryFee(), money(c.fee)) << c.minimum;
        EXPECT_EQ(s.total(), money("150") + money(c.fee));
        // Only the 100 line counts toward points, because the 50 line has points off.
        EXPECT_EQ(s.eligible(), money("100"));
    }
    // The fee is rounded to 0.1.
    SettlementRules rules;
    rules.delivery = true;
    // 1.5% of 33.33 is 0.49995, which the expected fee shows as 0.5.
    const Settlement tenth(1, {line("33.33", "33.33", 1.5)}, rules);
    EXPECT_EQ(tenth.deliveryFee(), money("0.5"));
}

TEST(Settlement, CashWithinTheCashiersDiscountLimit)
{
    SettlementRules tiered;
    // Bills from 100 allow up to 5 off, and bills from 500 allow up to 20.
    tiered.tiers = {{money("100"), money("5")}, {money("500"), money("20")}};
    // Typing 0 commits the exact total and typing more gives change. Typing less commits only
    // within the tier's allowance: 120 may fall to 115 but not to 114.99, 600 may fall to 580, and
    // 80 is below every tier, so no shortfall passes.
    struct Case {
        const char *bill;
        const SettlementRules *rules;
        const char *typed;
        O outcome;
        const char *discount, *due, *change;
    } cases[] = {
        {"120", &tiered, "115", O::Commit, "5", "115", "0"},
        {"120", &tiered, "114.99", O::BelowTotal, "", "", ""},
        {"120", &tiered, "0", O::Commit, "0", "120", "0"},
        {"120", &tiered, "200", O::Commit, "0", "120", "80"},
        {"600", &tiered, "580", O::Commit, "20", "580", "0"},
        {"80", &tiered, "79.99", O::BelowTotal, "", "", ""},
        {"120", nullptr, "119.99", O::BelowTotal, "", "", ""},
        {"120", nullptr, "1000000", O::OutOfRange, "", "", ""},
        {"120", nullptr, "-1", O::OutOfRange, "", "", ""},
    };
    // With no rules there is no allowance, and 1000000 or a negative sum is out of range.
    const SettlementRules none;
    for (const Case &c : cases) {
        Settlement s(1, {line(c.bill, c.bill)}, c.rules ? *c.rules : none);
        ASSERT_EQ(s.enter(money(c.typed)), c.outcome) << c.bill << " " << c.typed;
        if (c.outcome != O::Commit)
            continue;
        EXPECT_EQ(s.discount(), money(c.discount)) << c.typed;
        EXPECT_EQ(s.amountDue(), money(c.due)) << c.typed;
        EXPECT_EQ(s.change(), money(c.change)) << c.typed;
        const Settlement::Header h = s.header();
        EXPECT_EQ(h.total, money(c.bill));
        EXPECT_EQ(h.paid, money(c.due));
        EXPECT_EQ(h.discount, money(c.discount));
        // Cash pays the whole bill, so the header carries no cash part.
        EXPECT_FALSE(h.cashPart);
    }
}

TEST(Settlement, CashBelowTheTotalWithDeliveryIsTheDiscountOnListPriceAndFee)
{
    SettlementRules rules;
    rules.delivery = true;
    rules.feeBase = money("5");
    rules.tiers = {{money("0"), money("10")}};
    Settlement s(1, {line("100", "90")}, rules);
    // The total 95 is the charged 90 plus the fee 5.
    EXPECT_EQ(s.total(), money("95"));
    ASSERT_EQ(s.enter(money("90")), O::Commit);
    // Paying 90 makes the discount 15, which is 10 off the list price plus the 5 fee: the header
    // total 105 = 100 + 5, less the 90 paid.
    EXPECT_EQ(s.discount(), money("15"));
    EXPECT_EQ(s.amountDue(), money("90"));
    const Settlement::Header h = s.header();
    EXPECT_EQ(h.total, money("105"));
    EXPECT_EQ(h.paid, money("90"));
    // The fee is booked as other income.
    EXPECT_EQ(h.otherIncome, money("5"));
    // Enter again counts the fee once.
    ASSERT_EQ(s.enter(money("0")), O::Commit);
    EXPECT_EQ(s.amountDue(), money("95"));
    EXPECT_EQ(s.header().total, money("105"));
}

TEST(Settlement, ChangeOfferKeepsTheCashAMultipleOfFiveYuan)
{
    struct Case {
        const char *change, *offer;
    } cases[] = {{"13.5", "3.5"}, {"8.2", "3.2"}, {"15", "0"}, {"5", "0"}, {"4.99", "4.99"}, {"0", "0"}, {"0.01", "0.01"}};
    for (const Case &c : cases)
        EXPECT_EQ(changeOffer(money(c.change)), money(c.offer)) << c.change;
    // What of the offer may go onto a card: nothing up to all of it, never more.
    struct Stored {
        const char *stored, *offer;
        bool may;
    } stored[] = {{"0", "3.5", true}, {"3.5", "3.5", true}, {"3.51", "3.5", false}, {"-0.01", "3.5", false},
                  {"4.99", "4.99", true}, {"0.01", "0", false}, {"0", "0", true}};
    for (const Stored &c : stored)
        EXPECT_EQ(mayStoreChange(money(c.stored), money(c.offer)), c.may) << c.stored << " of " << c.offer;

    SettlementRules rules;
    rules.changeToCard = true;
    Settlement s(1, {line("86.5", "86.5")}, rules);
    // Paying 100 against 86.5 gives change 13.5, so the offer is 3.5 and the cash is 10 when all
    // of the offer goes onto the card.
    ASSERT_EQ(s.enter(money("100")), O::ChangeOffer);
    EXPECT_EQ(s.offer(), money("3.5"));
    EXPECT_EQ(s.cashChange(s.offer()), money("10"));
    ASSERT_EQ(s.enter(money("91.5")), O::Commit) << "change 5.00 makes no offer";
    rules.changeToCard = false;
    Settlement off(1, {line("86.5", "86.5")}, rules);
    EXPECT_EQ(off.enter(money("100")), O::Commit);
}

TEST(Settlement, ARefundNeedsTheRefundRight)
{
    SettlementRules rules;
    // A negative bill is a refund, and without the right it is refused in every category tried,
    // whatever is typed.
    Settlement without(1, {line("-12.5", "-12.5")}, rules);
    EXPECT_EQ(without.enter(money("50")), O::RefundRefused);
    for (int category : {2, 3, 6})
        EXPECT_EQ(Settlement(category, {line("-12.5", "-12.5")}, rules).enter(money("0")), O::RefundRefused) << category;

    rules.mayRefund = true;
    Settlement with(1, {line("-12.5", "-12.5")}, rules);
    ASSERT_EQ(with.enter(money("50")), O::Commit);
    // The change 62.5 is the 50 typed plus the 12.5 refunded.
    EXPECT_EQ(with.change(), money("62.5"));
    EXPECT_EQ(with.header().paid, money("-12.5"));
    EXPECT_EQ(with.header().otherIncome, money("0")) << "no takings that no one paid";
}

TEST(Settlement, CardVoucherAndAccountLeaveTheRestInCash)
{
    SettlementRules rules;
    rules.delivery = true;
    rules.feeBase = money("2");
    struct Case {
        int category;
        const char *typed, *charged;
        O outcome;
        bool partial;
        const char *cash, *total, *paid, *share, *other;
    } cases[] = {
        // stored-value card: the card pays its balance when short
        {2, "0", "30", O::CardPayment, true, "20", "52", "30", "20", "2"},
        {2, "0", "50", O::CardPayment, false, "0", "52", "50", "", "2"},
        // prepaid voucher: a surplus is other income, a shortfall cash
        {3, "60", "", O::Commit, false, "0", "50", "60", "", "12"},
        {3, "50", "", O::Commit, false, "0", "50", "50", "", "2"},
        {3, "40", "", O::Commit, true, "10", "50", "40", "10", "2"},
        // member account: never more than is due
        {6, "30", "", O::Commit, true, "20", "50", "30", "20", "2"},
        {6, "50", "", O::Commit, false, "0", "50", "50", "0", "2"},
        {6, "50.01", "", O::AboveDue, false, "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        // With fee 2 the total is 48 + 2 = 50, the header total 52 is the list 50 plus the fee,
        // and the header discount 2 is the difference.
        Settlement s(c.category, {line("50", "48")}, rules);
        ASSERT_EQ(s.total(), money("50"));
        ASSERT_EQ(s.enter(money(c.typed)), c.outcome) << c.category << " " << c.typed;
        if (c.outcome == O::AboveDue)
            continue;
        if (c.outcome == O::CardPayment) {
            EXPECT_EQ(s.cardAmount(), money("50")) << "the card is asked for the fee too";
            // The card's charge is known only after cardPaid; 30 of 50 leaves 20 in cash and makes
            // the bill partial.
            s.cardPaid(money(c.charged));
        }
        EXPECT_EQ(s.partial(), c.partial) << c.category << " " << c.typed;
        EXPECT_EQ(s.cashShare(), money(c.cash)) << c.category << " " << c.typed;
        const Settlement::Header h = s.header();
        EXPECT_EQ(h.total, money(c.total)) << c.category << " " << c.typed;
        EXPECT_EQ(h.discount, money("2"));
        EXPECT_EQ(h.paid, money(c.paid)) << c.category << " " << c.typed;
        // An empty share string means no cash part is expected; the account paid exactly still
        // carries a cash part of 0, while the exact voucher carries none.
        EXPECT_EQ(h.cashPart.has_value(), *c.share != '\0') << c.category << " " << c.typed;
        EXPECT_EQ(h.cashPart.value_or(db::Currency()), *c.share ? money(c.share) : db::Currency());
        // Other income is the fee 2 plus any voucher surplus, so 60 on 50 gives 12.
        EXPECT_EQ(h.otherIncome, money(c.other)) << c.category << " " << c.typed;
    }
}

} // namespace
