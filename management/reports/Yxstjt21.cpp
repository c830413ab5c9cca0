/*
 * Criteria window of the second monthly sales chart; its chart window is a Yxstjt22 bound to it.
 */
#include "management/reports/Yxstjt21.h"

#include "management/reports/Yxstjt22.h"

Yxstjt21::Yxstjt21(QWidget *parent) : reports::ChartCriteria(reports::SalesChart::Month2, parent) {}

std::unique_ptr<reports::QueryResultForm> Yxstjt21::chartWindow() { return std::make_unique<Yxstjt22>(*this); }
