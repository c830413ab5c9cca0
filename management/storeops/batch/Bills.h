// The sales bills of the main database as the back office pre-settles and clears them, one bill at
// a time: header and lines change together, and a bill is known by its branch as well.
#pragma once

#include "platform/db/Value.h"

#include <QString>

namespace db {
class Database;
}

namespace storeops {

// The bills a criteria window chooses.
struct BillFilter {
    QString begin;        // "yyyy-mm-dd"
    QString end;
    QString shop;         // 分店编码; empty: every branch
    QString till;         // POS_ID; empty: every till
    QString operatorCode; // 操作员; empty: every operator
    bool unpaidOnly = false; // only bills without a payment method (结算方式 empty)
};

// "where 记帐日期 >=? and 记帐日期 <=?", then the branch, till and operator when chosen, and the
// unpaid clause; `params` gets the values in order.
QString billWhere(const BillFilter &filter, db::Params &params);

// A bill of the main database: branch, date, till and number.
struct BillKey {
    QString branch;
    QString date;
    QString till;
    QString number;
};

// " where 分店编码=? and 记帐日期=? and POS_ID=? and 序号=?" and its values: the lines (or header) of
// the bill, and of no other branch's bill that shares its date, till and number.
QString billKeyWhere(const BillKey &bill, db::Params &params);

// Marks the bill pre-settled or not, its header and every line, in one transaction.
void setPresettled(db::Database &mis, const BillKey &bill, bool presettled);

// Removes the bill, its lines and its header, in one transaction. Stock, statistics and accounts
// stay as they are.
void removeBill(db::Database &mis, const BillKey &bill);

} // namespace storeops
