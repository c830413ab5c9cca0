// The master data, people and stock of a believable small shop, for trying the programs out.
#pragma once

#include "platform/db/Database.h"

namespace schema {

// Fills an installed server Mis; every operator it adds gets the given password.
void addDemoShop(db::Database &server, const QString &operatorPassword);

} // namespace schema
