/*
 * Print form of the detailed sales report, built over its criteria form.
 */
#include "management/reports/Xsmxcx2.h"

#include "management/reports/Xsmxcx.h"

Xsmxcx2::Xsmxcx2(Xsmxcx &criteria) : reports::SalesReportPrint(criteria) {}
