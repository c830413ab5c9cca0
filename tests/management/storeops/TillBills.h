// Bills sold at a till, written into its own Mis as the till writes them: a header and one line.
#pragma once

#include "management/storeops/batch/TillExchange.h"
#include "platform/db/Value.h"

#include <QString>

// A bill of one line of goods 010001 at the till whose Mis is given, settled or still open; `unit`
// is its member unit (null for none at all).
void sellAtTill(const QString &tillMis, const QString &date, const QString &number, double amount, bool settled,
                const db::Value &unit = db::Value(QStringLiteral("")));

// The exchange's run for the day `date` of the shop's branch 0001, on the shop of the data folder.
storeops::ExchangeRun dayRun(const QString &dataFolder, const char *date);
