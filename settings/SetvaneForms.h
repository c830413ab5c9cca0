// The settings menu reaches its dialogs through the programs' one form table: one row per dialog,
// named as the shop knows it ("Wlzd", "Sjwh"), with the factory that makes it over the menu.
#pragma once

#include "shared/FormTable.h"

namespace setvane {

using SetvaneFormTable = forms::FormTable;

// Every dialog the menu opens.
const SetvaneFormTable &setvaneForms();

} // namespace setvane
