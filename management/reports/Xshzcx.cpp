/*
 * Criteria form of the summary sales report; its print form is an Xshzcx2 bound to this form.
 */
#include "management/reports/Xshzcx.h"

#include "management/reports/Xshzcx2.h"

Xshzcx::Xshzcx(QWidget *parent) : reports::SalesReportCriteria(reports::SalesReport::Summary, parent) {}

std::unique_ptr<reports::QueryResultForm> Xshzcx::printForm() { return std::make_unique<Xshzcx2>(*this); }
