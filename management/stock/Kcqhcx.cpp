/*
 * Shortage criteria form: a LimitCriteriaForm in Shortage mode whose print form is Kcqhcx2.
 */
#include "management/stock/Kcqhcx.h"

#include "management/stock/Kcqhcx2.h"

Kcqhcx::Kcqhcx(QWidget *parent) : stock::LimitCriteriaForm(stock::LimitReport::Shortage, parent) {}

std::unique_ptr<reports::QueryResultForm> Kcqhcx::printForm() { return std::make_unique<Kcqhcx2>(*this); }
