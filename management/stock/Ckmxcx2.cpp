/*
 * Print form of the stock-out lines, built by MovementPrintForm from its criteria form.
 */
#include "management/stock/Ckmxcx2.h"

#include "management/stock/Ckmxcx.h"

Ckmxcx2::Ckmxcx2(Ckmxcx &criteria) : stock::MovementPrintForm(criteria) {}
