/*
 * Print form of the transfer lines, built by MovementPrintForm from its criteria form.
 */
#include "management/stock/Dbmxcx2.h"

#include "management/stock/Dbmxcx.h"

Dbmxcx2::Dbmxcx2(Dbmxcx &criteria) : stock::MovementPrintForm(criteria) {}
