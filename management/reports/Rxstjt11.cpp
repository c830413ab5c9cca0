/*
 * Criteria window of the first daily sales chart: it picks SalesChart::Day1 and makes an Rxstjt12
 * bound to itself.
 */
#include "management/reports/Rxstjt11.h"

#include "management/reports/Rxstjt12.h"

Rxstjt11::Rxstjt11(QWidget *parent) : reports::ChartCriteria(reports::SalesChart::Day1, parent) {}

std::unique_ptr<reports::QueryResultForm> Rxstjt11::chartWindow() { return std::make_unique<Rxstjt12>(*this); }
