/*
 * Picks the Year2 chart of the shared chart criteria and makes Nxstjt22 as its window.
 */
#include "management/reports/Nxstjt21.h"

#include "management/reports/Nxstjt22.h"

Nxstjt21::Nxstjt21(QWidget *parent) : reports::ChartCriteria(reports::SalesChart::Year2, parent) {}

std::unique_ptr<reports::QueryResultForm> Nxstjt21::chartWindow() { return std::make_unique<Nxstjt22>(*this); }
