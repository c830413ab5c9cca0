// Amounts as a test writes them.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

namespace testing_support {

// "40", "12.34": a text the test knows to be an amount.
inline db::Currency money(const char *text) { return *db::Currency::parse(QString::fromLatin1(text)); }

} // namespace testing_support
