/*
 * Stock summary criteria form: a StockLevelCriteriaForm in Summary mode whose print form is
 * Kchzcx2.
 */
#include "management/stock/Kchzcx.h"

#include "management/stock/Kchzcx2.h"

Kchzcx::Kchzcx(QWidget *parent) : stock::StockLevelCriteriaForm(stock::StockLevelReport::Summary, parent) {}

std::unique_ptr<reports::QueryResultForm> Kchzcx::printForm() { return std::make_unique<Kchzcx2>(*this); }
