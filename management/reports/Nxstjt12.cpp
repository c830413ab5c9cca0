/*
 * Only names its criteria; SalesChartWindow does the drawing.
 */
#include "management/reports/Nxstjt12.h"

#include "management/reports/Nxstjt11.h"

Nxstjt12::Nxstjt12(Nxstjt11 &criteria) : reports::SalesChartWindow(criteria) {}
