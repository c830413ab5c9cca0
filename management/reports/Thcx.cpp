/*
 * 退货查询 criteria: the shared bill-query form in its Returns mode, whose result form is a Thcx2 that
 * reads it.
 */
#include "management/reports/Thcx.h"

#include "management/reports/Thcx2.h"

Thcx::Thcx(QWidget *parent) : reports::BillQueryCriteria(reports::BillQuery::Returns, parent) {}

std::unique_ptr<reports::QueryResultForm> Thcx::resultForm() { return std::make_unique<Thcx2>(*this); }
