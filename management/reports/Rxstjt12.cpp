/*
 * Chart window of the first daily sales chart, run over its Rxstjt11 criteria.
 */
#include "management/reports/Rxstjt12.h"

#include "management/reports/Rxstjt11.h"

Rxstjt12::Rxstjt12(Rxstjt11 &criteria) : reports::SalesChartWindow(criteria) {}
