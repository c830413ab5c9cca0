/*
 * Stock alarm criteria form: a LimitCriteriaForm in Alarm mode whose print form is Kcbjcx2.
 */
#include "management/stock/Kcbjcx.h"

#include "management/stock/Kcbjcx2.h"

Kcbjcx::Kcbjcx(QWidget *parent) : stock::LimitCriteriaForm(stock::LimitReport::Alarm, parent) {}

std::unique_ptr<reports::QueryResultForm> Kcbjcx::printForm() { return std::make_unique<Kcbjcx2>(*this); }
