// The forms of store operations and data exchange that the main menu opens, by form name.
#pragma once

#include "shared/FormTable.h"

namespace storeops {

const forms::FormTable &formTable();

} // namespace storeops
