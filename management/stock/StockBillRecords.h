// The stock bills in the main database: the three kinds with their header and line tables, the
// numbering of a new bill, a line written with its bill's total, the void of a line or a bill, and
// the posting of a bill into stock. Every change is one transaction on the caller's connection.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace db {
class Database;
class Recordset;
}

namespace stock {

enum class BillKind { StockIn, StockOut, Transfer };

// What the three kinds call their tables and themselves.
struct BillTables {
    QString header; // "入库单表头"
    QString lines;  // "入库单明细"
    QString name;   // "入库单"
};
const BillTables &billTables(BillKind kind);

// A bill is its date and its number, counted from 1 in each month.
struct BillKey {
    QString date; // "yyyy-mm-dd"
    std::int64_t number = 0;
};

// The header of a new bill as the boxes give it; texts are cut to their columns when written.
struct NewBill {
    QString date;
    QString kindCode;      // 收发类别
    QString unit;          // 记帐单位: the supplier (stock-in) or the receiving unit (stock-out)
    QString buyer;         // 采购员 (stock-in)
    QString inspector;     // 验收人 (stock-in)
    QString handler;       // 经办人 (stock-out, transfer)
    QString warehouse;     // 仓库 (stock-in, stock-out)
    QString fromWarehouse; // 调出仓库 (transfer)
    QString toWarehouse;   // 调入仓库 (transfer)
    QString maker;         // 制单: the operator's code
};

// One line as the operator typed it.
struct BillLine {
    QString code;
    double quantity = 0;
    db::Currency price;  // 单价
    db::Currency amount; // 小计
    QString remark;
};
// A stock-in line: the amount typed, the unit price derived from it rounded to two decimals.
BillLine lineFromAmount(const QString &code, double quantity, db::Currency amount, const QString &remark);
// A stock-out or transfer line: the unit price typed, the amount price × quantity.
BillLine lineFromPrice(const QString &code, double quantity, db::Currency price, const QString &remark);

// A change refused because another station posted or voided the bill since it was shown.
class BillChanged : public std::runtime_error {
public:
    enum Reason { Posted, Gone };
    explicit BillChanged(Reason reason);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// A new bill's number: one more than the larger of the number a form counted last and the highest
// number stored in the bill's month, read inside the caller's transaction.
std::int64_t nextBillNumber(db::Database &db, BillKind kind, const QString &date, std::int64_t lastNumber);

struct SavedLine {
    BillKey bill;
    db::Currency total; // the bill's 合计 afterwards
};
// Writes a new bill: its header under the next number (nextBillNumber), its first line and its total,
// in one transaction. The line copies the header's unit, kind, buyer and warehouses.
SavedLine saveFirstLine(db::Database &db, BillKind kind, const NewBill &bill, std::int64_t lastNumber, const BillLine &line);
// Adds a line to a stored open bill and its amount to the bill's total, in one transaction; the
// line copies the stored header. BillChanged when the bill was posted or voided meanwhile.
db::Currency saveLine(db::Database &db, BillKind kind, const BillKey &bill, const BillLine &line);

// The header fields Modify rewrites; which of them a kind stores is the kind's own.
struct HeaderChange {
    QString kindCode;
    QString unit;
    QString buyer;
    QString inspector;
    QString handler;
    QString warehouse; // stock-in only: the warehouses of the other kinds stay as stored
};
// Rewrites the header of an open bill and the copies its lines keep, in one transaction.
// BillChanged when the bill was posted or voided meanwhile.
void modifyHeader(db::Database &db, BillKind kind, const BillKey &bill, const HeaderChange &change);

// Voids the bill: the log row "<name>作废：[<number>]", its lines and its header, in one transaction.
// BillChanged when it was posted meanwhile; a bill already gone is no error.
void voidBill(db::Database &db, BillKind kind, const BillKey &bill);

struct VoidedLine {
    bool billVoided = false; // it was the bill's last line: the bill went with it
    db::Currency total;      // the bill's 合计 afterwards
};
// Voids the current line of the bill's lines list: its amount leaves the bill's total, and the bill
// is voided with its last line (as voidBill). One transaction; when it fails the list is read
// again, so that it shows what is stored.
VoidedLine voidLine(db::Database &db, BillKind kind, const BillKey &bill, db::Recordset &lines);

// Posting refused before anything changed: a line names a goods, or a stock goods, that is gone.
class PostingRefused : public std::runtime_error {
public:
    explicit PostingRefused(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

enum class PostResult { Posted, AlreadyPosted };
// Posts the bill into 库存信息 in one transaction: the header's mark is read afresh first (a bill
// posted by another station is left alone), then the header and every line are marked with the
// operator's code and each line moves the stock of its stock goods by 数量 × 折合数量 (a stock-in
// adds in its warehouse, a stock-out subtracts, a transfer subtracts in 调出仓库 and adds in
// 调入仓库), creating a missing stock row with that quantity. A failure leaves bill and stock as
// they were.
PostResult PostStockBill(db::Database &db, BillKind kind, const BillKey &bill, const QString &operatorCode);

} // namespace stock
