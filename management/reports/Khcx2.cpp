/*
 * Only names its criteria form; PartnerPrintForm does all the work.
 */
#include "management/reports/Khcx2.h"

#include "management/reports/Khcx.h"

Khcx2::Khcx2(Khcx &criteria) : reports::PartnerPrintForm(criteria) {}
