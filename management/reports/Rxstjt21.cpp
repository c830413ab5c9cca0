/*
 * Criteria window of the second daily sales chart: it picks SalesChart::Day2 and makes an Rxstjt22
 * bound to itself.
 */
#include "management/reports/Rxstjt21.h"

#include "management/reports/Rxstjt22.h"

Rxstjt21::Rxstjt21(QWidget *parent) : reports::ChartCriteria(reports::SalesChart::Day2, parent) {}

std::unique_ptr<reports::QueryResultForm> Rxstjt21::chartWindow() { return std::make_unique<Rxstjt22>(*this); }
