/*
 * Criteria window of the first monthly sales chart; its chart window is a Yxstjt12 bound to it.
 */
#include "management/reports/Yxstjt11.h"

#include "management/reports/Yxstjt12.h"

Yxstjt11::Yxstjt11(QWidget *parent) : reports::ChartCriteria(reports::SalesChart::Month1, parent) {}

std::unique_ptr<reports::QueryResultForm> Yxstjt11::chartWindow() { return std::make_unique<Yxstjt12>(*this); }
