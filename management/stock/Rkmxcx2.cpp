/*
 * A movement print form that takes its criteria from the given Rkmxcx.
 */
#include "management/stock/Rkmxcx2.h"

#include "management/stock/Rkmxcx.h"

Rkmxcx2::Rkmxcx2(Rkmxcx &criteria) : stock::MovementPrintForm(criteria) {}
