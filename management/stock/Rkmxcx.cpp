/*
 * A stock-in movement criteria form whose print form is an Rkmxcx2 built over this form.
 */
#include "management/stock/Rkmxcx.h"

#include "management/stock/Rkmxcx2.h"

Rkmxcx::Rkmxcx(QWidget *parent) : stock::MovementCriteriaForm(stock::Movement::StockIn, parent) {}

std::unique_ptr<reports::QueryResultForm> Rkmxcx::printForm() { return std::make_unique<Rkmxcx2>(*this); }
