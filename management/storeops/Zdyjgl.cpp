/*
 * Opens the Presettle bill criteria and creates its Zdyjgl2 list, parented to this window.
 */
#include "management/storeops/Zdyjgl.h"

#include "management/storeops/Zdyjgl2.h"

Zdyjgl::Zdyjgl(QWidget *parent) : BillCriteria(storeops::BillTask::Presettle, QStringLiteral("Zdyjgl"), parent) {}

QDialog *Zdyjgl::makeList() { return new Zdyjgl2(*this, this); }
