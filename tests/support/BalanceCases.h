// The balances a booking of 0.01 onto a stored amount is tried from: one where floating point gets
// the fourth decimal wrong (SQL's "balance + 0.01" stores 628571428571.4401) and one whose result
// the file cannot keep at all (900 000 000 000 000.01 is stored as 900 000 000 000 000). A booking
// stores the first exactly and refuses the second, writing nothing.
#pragma once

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

} // namespace testing_support
