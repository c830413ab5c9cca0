/*
 * Criteria form of the bill query; its result form is a Zdcx2 bound to this form.
 */
#include "management/reports/Zdcx.h"

#include "management/reports/Zdcx2.h"

Zdcx::Zdcx(QWidget *parent) : reports::BillQueryCriteria(reports::BillQuery::Bills, parent) {}

std::unique_ptr<reports::QueryResultForm> Zdcx::resultForm() { return std::make_unique<Zdcx2>(*this); }
