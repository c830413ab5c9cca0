/*
 * Passes the criteria and the name Xszdqc2 to BillList; nothing is added here.
 */
#include "management/storeops/Xszdqc2.h"

Xszdqc2::Xszdqc2(const storeops::BillCriteria &criteria, QWidget *parent) : BillList(criteria, QStringLiteral("Xszdqc2"), parent) {}
