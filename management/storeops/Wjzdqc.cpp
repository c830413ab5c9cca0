/*
 * Opens the ClearUnpaid bill criteria and creates its Wjzdqc2 list, parented to this window.
 */
#include "management/storeops/Wjzdqc.h"

#include "management/storeops/Wjzdqc2.h"

Wjzdqc::Wjzdqc(QWidget *parent) : BillCriteria(storeops::BillTask::ClearUnpaid, QStringLiteral("Wjzdqc"), parent) {}

QDialog *Wjzdqc::makeList() { return new Wjzdqc2(*this, this); }
