/*
 * Passes the criteria and the name Zdyjgl2 to BillList; nothing is added here.
 */
#include "management/storeops/Zdyjgl2.h"

Zdyjgl2::Zdyjgl2(const storeops::BillCriteria &criteria, QWidget *parent) : BillList(criteria, QStringLiteral("Zdyjgl2"), parent) {}
