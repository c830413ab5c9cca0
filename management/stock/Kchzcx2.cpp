/*
 * Print form of the stock summary, built by StockLevelPrintForm from its criteria form.
 */
#include "management/stock/Kchzcx2.h"

#include "management/stock/Kchzcx.h"

Kchzcx2::Kchzcx2(Kchzcx &criteria) : stock::StockLevelPrintForm(criteria) {}
