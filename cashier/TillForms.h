// The till's menu reaches its windows through the programs' one form table: one row per built
// window, named as the shop knows it ("Zdgl", "Pass"), with the factory that makes it over the menu.
#pragma once

#include "cashier/TillWindow.h"

namespace till {

// Every window of the till that its menu opens. A menu button whose window has no row is greyed.
const TillFormTable &tilloraForms();

} // namespace till
