/*
 * Chart window of the second monthly sales chart, built over its criteria window.
 */
#include "management/reports/Yxstjt22.h"

#include "management/reports/Yxstjt21.h"

Yxstjt22::Yxstjt22(Yxstjt21 &criteria) : reports::SalesChartWindow(criteria) {}
