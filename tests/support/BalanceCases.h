// The balances a booking of 0.01 onto a stored amount is tried from: one where floating point gets
// the fourth decimal wrong (SQL's "balance + 0.01" stores 628571428571.4401) and one whose result
// the file cannot keep at all (900 000 000 000 000.01 is stored as 900 000 000 000 000). A booking
// stores the first exactly and refuses the second, writing nothing.
#pragma once

#include "platform/db/Error.h"

#include <gtest/gtest.h>

#include <array>

namespace testing_support {

struct BalanceCase {
    const char *start;
    const char *after; // nullptr: the booking is refused
};

// The cases for a booking that adds 0.01, or that takes it off.
inline std::array<BalanceCase, 2> balanceCases(bool takesOff)
{
    return {BalanceCase{takesOff ? "571428571428.57" : "628571428571.43", takesOff ? "571428571428.56" : "628571428571.44"},
            BalanceCase{"900000000000000", nullptr}};
}

// Books the case and checks what it left: `state` changed when the case is booked; when it is
// refused, Overflow if the booking throws (`mustThrow`: it has to; a path that reports the refusal
// instead need not) and `state` as it was.
template <typename Book, typename State>
void expectBookedOrRefused(const BalanceCase &c, const Book &book, const State &state, bool mustThrow = true)
{
    const auto before = state();
    if (c.after) {
        book();
        EXPECT_NE(state(), before);
        return;
    }
    try {
        book();
        if (mustThrow)
            ADD_FAILURE() << "booked";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.number(), db::jet::Overflow);
    }
    EXPECT_EQ(state(), before);
}

} // namespace testing_support
