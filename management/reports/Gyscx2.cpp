/*
 * Only names its criteria form; PartnerPrintForm does all the work.
 */
#include "management/reports/Gyscx2.h"

#include "management/reports/Gyscx.h"

Gyscx2::Gyscx2(Gyscx &criteria) : reports::PartnerPrintForm(criteria) {}
