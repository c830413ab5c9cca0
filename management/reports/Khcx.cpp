/*
 * Picks the customer row of the shared partner criteria form and makes Khcx2 as its result.
 */
#include "management/reports/Khcx.h"

#include "management/reports/Khcx2.h"

Khcx::Khcx(QWidget *parent) : reports::PartnerCriteriaForm(reports::Partner::Customer, parent) {}

std::unique_ptr<reports::QueryResultForm> Khcx::printForm() { return std::make_unique<Khcx2>(*this); }
