// The table definitions, one function per table layout; the file kinds put them together.
#pragma once

#include "platform/db/Schema.h"

#include <vector>

namespace schema::tables {

// Sites, settings, devices and parameters.
db::TableDef configSite();
db::TableDef barcodeDevice();
db::TableDef priceScale();
db::TableDef receiptPrinter();
db::TableDef serial();
db::TableDef parameters();
db::TableDef serverSites();
db::TableDef stationSites();
db::TableDef sitesInUse();
db::TableDef tillDates();
db::TableDef receiptTexts();

// Master data and people.
db::TableDef serverGoods();
db::TableDef stationGoods();
db::TableDef scaleGoods();
db::TableDef serverCategories();
db::TableDef stationCategories();
db::TableDef receiveIssueKinds();
db::TableDef payMethods();
db::TableDef statCategories();
db::TableDef warehouses();
db::TableDef branches();
db::TableDef suppliers();
db::TableDef supplierCategories();
db::TableDef serverCustomers();
db::TableDef stationCustomers();
db::TableDef discountTiers();
db::TableDef mnemonics();
db::TableDef operationLog();
db::TableDef logMoves(); // the server's note of a station's log rows it has copied
db::TableDef serverOperators();
db::TableDef stationOperators();

// Sales bills.
db::TableDef serverBillHeaders();
db::TableDef serverBillLines();
db::TableDef stationBillHeaders();
db::TableDef stationBillLines();
db::TableDef memberBillsCharged(); // the server's record of the bills the posting charged to accounts

// Stock, statistics, member cards and promotions.
db::TableDef stock();
db::TableDef stockLimits();
std::vector<db::TableDef> stockBills();
db::TableDef shortageList();
db::TableDef dailyIncome();
db::TableDef dailyCost();
db::TableDef discountsGiven();
db::TableDef dayChart();
db::TableDef yearChart();
db::TableDef serverCards();
db::TableDef stationCards();
db::TableDef topUps();
db::TableDef cardPurchases();
db::TableDef cardPoints();
db::TableDef changeWaiting(); // change put on cards that an older till left waiting for the server
db::TableDef changePending(); // the till's note of the change it is booking on the server for an open bill
db::TableDef chargePending(); // the till's note of the code it charges a card for an open bill under
db::TableDef billChange();    // the till's record of what each settled bill put of its change on a card
db::TableDef changeBooked();  // the server's key of the change a till put on a card, with the amount
db::TableDef cardMerges();    // the server's record of which card each merged card went into
db::TableDef pointsGifts();
std::vector<db::TableDef> promotions(); // the schedule and the four goods tables
db::TableDef discountCards();

// Work tables of the report forms, in Query.
std::vector<db::TableDef> queryWorkTables();

} // namespace schema::tables
