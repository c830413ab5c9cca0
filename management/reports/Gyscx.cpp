/*
 * Picks the supplier row of the shared partner criteria form and makes Gyscx2 as its result.
 */
#include "management/reports/Gyscx.h"

#include "management/reports/Gyscx2.h"

Gyscx::Gyscx(QWidget *parent) : reports::PartnerCriteriaForm(reports::Partner::Supplier, parent) {}

std::unique_ptr<reports::QueryResultForm> Gyscx::printForm() { return std::make_unique<Gyscx2>(*this); }
