/*
 * Transfer criteria form: a MovementCriteriaForm set to Transfer whose print form is Dbmxcx2.
 */
#include "management/stock/Dbmxcx.h"

#include "management/stock/Dbmxcx2.h"

Dbmxcx::Dbmxcx(QWidget *parent) : stock::MovementCriteriaForm(stock::Movement::Transfer, parent) {}

std::unique_ptr<reports::QueryResultForm> Dbmxcx::printForm() { return std::make_unique<Dbmxcx2>(*this); }
