/*
 * Passes the criteria and the name Wjzdqc2 to BillList; nothing is added here.
 */
#include "management/storeops/Wjzdqc2.h"

Wjzdqc2::Wjzdqc2(const storeops::BillCriteria &criteria, QWidget *parent) : BillList(criteria, QStringLiteral("Wjzdqc2"), parent) {}
