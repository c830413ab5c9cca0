/*
 * Chart window of the first monthly sales chart, built over its criteria window.
 */
#include "management/reports/Yxstjt12.h"

#include "management/reports/Yxstjt11.h"

Yxstjt12::Yxstjt12(Yxstjt11 &criteria) : reports::SalesChartWindow(criteria) {}
