// The master data, people and stock of a believable small shop, for trying the programs out.
#pragma once

#include "platform/db/Database.h"

namespace schema {

// Fills an installed server Mis; every operator it adds gets the given password.
void addDemoShop(db::Database &server, const QString &operatorPassword);

// The demo shop's sales of the week before the business date, as the tills left them on the server
// and the daily posting has not yet taken them: settled bills of both tills with a return, a bill
// charged to a customer's account (its amount owed) and a pre-settled bill, so that the queries
// and reports have something to show. Needs addDemoShop's goods and people.
void addDemoSales(db::Database &server, const QString &businessDate, int tills);

} // namespace schema
