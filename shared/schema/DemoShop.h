// The master data, people and stock of a believable small shop, for trying the programs out.
#pragma once

#include "platform/db/Database.h"

namespace schema {

// Fills an installed server Mis; every operator it adds gets the given password.
void addDemoShop(db::Database &server, const QString &operatorPassword);

// The demo shop's sales of one day of the week before the business date, `back` days (1 to 7)
// before it, as the tills left them on the server and the daily posting has not yet taken them:
// settled bills of both tills with a return, on one day a bill charged to a customer's account and
// on the last a pre-settled bill, so that the queries and reports have something to show. Needs
// addDemoShop's goods and people.
void addDemoSales(db::Database &server, const QString &businessDate, int back, int tills);

// The stock as the demo's week finds it: the store room has run out of two goods and holds too
// much of a third, so that the stock status, the shortage list and the alarm show them once the
// week is posted; the bottled water, sold by the bottle and by the case, stands on the floor by
// the case. Needs addDemoShop's stock.
void setDemoWeekStock(db::Database &server);

} // namespace schema
