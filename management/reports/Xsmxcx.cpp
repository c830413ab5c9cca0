/*
 * Criteria form of the detailed sales report; its print form is an Xsmxcx2 bound to this form.
 */
#include "management/reports/Xsmxcx.h"

#include "management/reports/Xsmxcx2.h"

Xsmxcx::Xsmxcx(QWidget *parent) : reports::SalesReportCriteria(reports::SalesReport::Detail, parent) {}

std::unique_ptr<reports::QueryResultForm> Xsmxcx::printForm() { return std::make_unique<Xsmxcx2>(*this); }
