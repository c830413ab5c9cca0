/*
 * Picks the Year1 chart of the shared chart criteria and makes Nxstjt12 as its window.
 */
#include "management/reports/Nxstjt11.h"

#include "management/reports/Nxstjt12.h"

Nxstjt11::Nxstjt11(QWidget *parent) : reports::ChartCriteria(reports::SalesChart::Year1, parent) {}

std::unique_ptr<reports::QueryResultForm> Nxstjt11::chartWindow() { return std::make_unique<Nxstjt12>(*this); }
