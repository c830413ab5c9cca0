/*
 * Print form of the summary sales report, built over its criteria form.
 */
#include "management/reports/Xshzcx2.h"

#include "management/reports/Xshzcx.h"

Xshzcx2::Xshzcx2(Xshzcx &criteria) : reports::SalesReportPrint(criteria) {}
