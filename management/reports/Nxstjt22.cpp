/*
 * Only names its criteria; SalesChartWindow does the drawing.
 */
#include "management/reports/Nxstjt22.h"

#include "management/reports/Nxstjt21.h"

Nxstjt22::Nxstjt22(Nxstjt21 &criteria) : reports::SalesChartWindow(criteria) {}
