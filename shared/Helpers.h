// The helper module built into the back office, the till and the settings program: display-width
// text, key filters and the Enter chain, amounts, dates and waiting, form decorations.
#pragma once

#include "shared/Amounts.h"
#include "shared/DateBoxes.h"
#include "shared/Dates.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"
#include "shared/TextWidth.h"
