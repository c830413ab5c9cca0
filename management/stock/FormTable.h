// The forms of stock documents and queries that the main menu opens, by form name.
#pragma once

#include "shared/FormTable.h"

namespace stock {

const forms::FormTable &formTable();

} // namespace stock
