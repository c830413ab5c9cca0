// The forms of member cards and promotions that the main menu opens, by form name.
#pragma once

#include "shared/FormTable.h"

namespace cards {

const forms::FormTable &formTable();

} // namespace cards
