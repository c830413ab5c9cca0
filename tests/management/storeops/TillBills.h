// Bills sold at a till, written into its own Mis as the till writes them: a header and one line.
#pragma once

#include "platform/db/Value.h"

#include <QString>

// A bill of one line of goods 010001 at the till whose Mis is given, settled or still open; `unit`
// is its member unit (null for none at all).
void sellAtTill(const QString &tillMis, const QString &date, const QString &number, double amount, bool settled,
                const db::Value &unit = db::Value(QStringLiteral("")));
