/*
 * Print form of the stock detail, built by StockLevelPrintForm from its criteria form.
 */
#include "management/stock/Kcmxcx2.h"

#include "management/stock/Kcmxcx.h"

Kcmxcx2::Kcmxcx2(Kcmxcx &criteria) : stock::StockLevelPrintForm(criteria) {}
