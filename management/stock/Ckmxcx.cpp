/*
 * Stock-out criteria form: a MovementCriteriaForm set to StockOut whose print form is Ckmxcx2.
 */
#include "management/stock/Ckmxcx.h"

#include "management/stock/Ckmxcx2.h"

Ckmxcx::Ckmxcx(QWidget *parent) : stock::MovementCriteriaForm(stock::Movement::StockOut, parent) {}

std::unique_ptr<reports::QueryResultForm> Ckmxcx::printForm() { return std::make_unique<Ckmxcx2>(*this); }
