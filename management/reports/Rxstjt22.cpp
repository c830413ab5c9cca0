/*
 * Chart window of the second daily sales chart, run over its Rxstjt21 criteria.
 */
#include "management/reports/Rxstjt22.h"

#include "management/reports/Rxstjt21.h"

Rxstjt22::Rxstjt22(Rxstjt21 &criteria) : reports::SalesChartWindow(criteria) {}
