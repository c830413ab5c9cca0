// The bills of the income, cost, chart and monitor tests, on a shop of two branches and two tills:
// the business date 2003-05-20 has a bill of each payment kind 1 to 6 and one of kind 7, cash parts
// on two of them, one pre-settled bill and stamps 00:00, 01:00, 01:01 and 23:59; the 19th has one
// bill.
#pragma once

#include "tests/support/Bills.h"

namespace testing_support {

// Adds the second branch 0002, the till 02 and those bills.
void addAnalysisBills(Bills &bills);

} // namespace testing_support
