/*
 * Print form of the comprehensive sales report, built over its criteria form.
 */
#include "management/reports/Xszhcx2.h"

#include "management/reports/Xszhcx.h"

Xszhcx2::Xszhcx2(Xszhcx &criteria) : reports::SalesReportPrint(criteria) {}
