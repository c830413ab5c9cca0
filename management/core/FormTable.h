// The forms of the application core that the main menu opens, by form name.
#pragma once

#include "shared/FormTable.h"

namespace core {

const forms::FormTable &formTable();

} // namespace core
