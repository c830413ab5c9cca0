/*
 * Stock detail criteria form: a StockLevelCriteriaForm in Detail mode whose print form is Kcmxcx2.
 */
#include "management/stock/Kcmxcx.h"

#include "management/stock/Kcmxcx2.h"

Kcmxcx::Kcmxcx(QWidget *parent) : stock::StockLevelCriteriaForm(stock::StockLevelReport::Detail, parent) {}

std::unique_ptr<reports::QueryResultForm> Kcmxcx::printForm() { return std::make_unique<Kcmxcx2>(*this); }
