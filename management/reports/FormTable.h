// The forms of sales analysis and reports that the main menu opens, by form name.
#pragma once

#include "shared/FormTable.h"

namespace reports {

const forms::FormTable &formTable();

} // namespace reports
