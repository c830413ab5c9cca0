/*
 * Opens the ClearSales bill criteria and creates its Xszdqc2 list, parented to this window.
 */
#include "management/storeops/Xszdqc.h"

#include "management/storeops/Xszdqc2.h"

Xszdqc::Xszdqc(QWidget *parent) : BillCriteria(storeops::BillTask::ClearSales, QStringLiteral("Xszdqc"), parent) {}

QDialog *Xszdqc::makeList() { return new Xszdqc2(*this, this); }
