/*
 * Criteria form of the comprehensive sales report; its print form is an Xszhcx2 bound to this
 * form.
 */
#include "management/reports/Xszhcx.h"

#include "management/reports/Xszhcx2.h"

Xszhcx::Xszhcx(QWidget *parent) : reports::SalesReportCriteria(reports::SalesReport::Comprehensive, parent) {}

std::unique_ptr<reports::QueryResultForm> Xszhcx::printForm() { return std::make_unique<Xszhcx2>(*this); }
