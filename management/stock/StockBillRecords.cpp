/*
 * Stores the three kinds of stock bill. Each bill is a header row plus line rows keyed by 记帐日期 and
 * 记帐单号, in the table pair that billTables picks. Each function that writes opens a Transaction on
 * the caller's database and commits last. saveFirstLine numbers and writes a new bill. saveLine,
 * modifyHeader, voidBill and voidLine first reread the stored header and refuse to change a bill
 * that is gone or posted. Lines keep copies of header fields, and modifyHeader rewrites those
 * copies together with the header.
 */
#include "management/stock/StockBillRecords.h"

#include "management/records/WriteLog.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shared/Amounts.h"
#include "shared/TextWidth.h"

namespace stock {
namespace {

// Names of people on a bill and the remark of a line, in display columns.
constexpr int PersonWidth = 8;
constexpr int RemarkWidth = 16;
// A duplicate bill number means another program numbered outside a transaction; a few more tries
// then give up rather than loop.
constexpr int NumberingAttempts = 5;

const QString Total = QStringLiteral("合计");
// A header or a line counts as posted when its 记帐 holds any text; every row written here gets an
// empty one.
const QString PostedMark = QStringLiteral("记帐");

QString person(const QString &name) { return helpers::CutToWidth(name, PersonWidth); }

// The parameters for whereKey, in its order: the date, then the number.
db::Params keyParams(const BillKey &bill) { return {bill.date, db::Value(bill.number)}; }

QString whereKey() { return QStringLiteral(" where 记帐日期 = ? and 记帐单号 = ?"); }

db::Recordset openHeader(db::Database &db, BillKind kind, const BillKey &bill)
{
    return db.openRecordset(QStringLiteral("select * from ") + billTables(kind).header + whereKey(), keyParams(bill));
}

// The stored header of a bill that may still be changed: BillChanged when it is gone or posted.
db::Recordset openHeaderForChange(db::Database &db, BillKind kind, const BillKey &bill)
{
    db::Recordset header = openHeader(db, kind, bill);
    if (header.eof())
        throw BillChanged(BillChanged::Gone);
    if (!header.value(PostedMark).toString().isEmpty())
        throw BillChanged(BillChanged::Posted);
    return header;
}

void setTotal(db::Database &db, BillKind kind, const BillKey &bill, db::Currency total)
{
    // The total comes first because its ? comes before the two placeholders of whereKey.
    db::Params params = {total};
    params.insert(params.end(), {bill.date, db::Value(bill.number)});
    db.execute(QStringLiteral("update ") + billTables(kind).header + QStringLiteral(" set 合计 = ?") + whereKey(), params);
}

void insertHeader(db::Database &db, BillKind kind, const BillKey &key, const NewBill &bill)
{
    const QString table = billTables(kind).header;
    // Each kind has its own columns: only stock-in keeps a buyer and an inspector, and only a
    // transfer keeps two warehouses. 合计 starts at 0 until setTotal writes it.
    switch (kind) {
    case BillKind::StockIn:
        db.execute(QStringLiteral("insert into ") + table
                       + QStringLiteral(" (记帐日期,记帐单号,记帐单位,采购员,验收人,制单,记帐,收发类别,仓库,合计) "
                                        "values (?,?,?,?,?,?,'',?,?,0)"),
                   {key.date, db::Value(key.number), bill.unit, person(bill.buyer), person(bill.inspector), bill.maker,
                    bill.kindCode, bill.warehouse});
        break;
    case BillKind::StockOut:
        db.execute(QStringLiteral("insert into ") + table
                       + QStringLiteral(" (记帐日期,记帐单号,记帐单位,经办人,制单,记帐,收发类别,仓库,合计) "
                                        "values (?,?,?,?,?,'',?,?,0)"),
                   {key.date, db::Value(key.number), bill.unit, person(bill.handler), bill.maker, bill.kindCode,
                    bill.warehouse});
        break;
    case BillKind::Transfer:
        db.execute(QStringLiteral("insert into ") + table
                       + QStringLiteral(" (记帐日期,记帐单号,经办人,制单,记帐,收发类别,调出仓库,调入仓库,合计) "
                                        "values (?,?,?,?,'',?,?,?,0)"),
                   {key.date, db::Value(key.number), person(bill.handler), bill.maker, bill.kindCode,
                    bill.fromWarehouse, bill.toWarehouse});
        break;
    }
}

// The header values a line keeps a copy of.
NewBill copiesOf(const db::Recordset &header, BillKind kind)
{
    // Fields a kind does not copy stay empty; a transfer, for example, has no unit or buyer.
    NewBill copies;
    copies.kindCode = header.value(QStringLiteral("收发类别")).toString();
    if (kind == BillKind::Transfer) {
        copies.fromWarehouse = header.value(QStringLiteral("调出仓库")).toString();
        copies.toWarehouse = header.value(QStringLiteral("调入仓库")).toString();
        return copies;
    }
    copies.unit = header.value(QStringLiteral("记帐单位")).toString();
    copies.warehouse = header.value(QStringLiteral("仓库")).toString();
    if (kind == BillKind::StockIn)
        copies.buyer = header.value(QStringLiteral("采购员")).toString();
    return copies;
}

void insertLine(db::Database &db, BillKind kind, const BillKey &key, const NewBill &copies, const BillLine &line)
{
    const QString table = billTables(kind).lines;
    // For all three kinds the remark is cut to 16 display columns before it is written.
    const QString remark = helpers::CutToWidth(line.remark, RemarkWidth);
    switch (kind) {
    case BillKind::StockIn:
        // Stock-in lines also carry the buyer, cut to the same width as in the header.
        db.execute(QStringLiteral("insert into ") + table
                       + QStringLiteral(" (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,采购员,仓库) "
                                        "values (?,?,?,?,?,?,?,?,'',?,?,?)"),
                   {key.date, db::Value(key.number), copies.unit, line.code, line.price, line.quantity, line.amount,
                    remark, copies.kindCode, person(copies.buyer), copies.warehouse});
        break;
    case BillKind::StockOut:
        db.execute(QStringLiteral("insert into ") + table
                       + QStringLiteral(" (记帐日期,记帐单号,记帐单位,编码,单价,数量,小计,备注,记帐,收发类别,仓库) "
                                        "values (?,?,?,?,?,?,?,?,'',?,?)"),
                   {key.date, db::Value(key.number), copies.unit, line.code, line.price, line.quantity, line.amount,
                    remark, copies.kindCode, copies.warehouse});
        break;
    case BillKind::Transfer:
        db.execute(QStringLiteral("insert into ") + table
                       + QStringLiteral(" (记帐日期,记帐单号,编码,单价,数量,小计,备注,记帐,收发类别,调出仓库,调入仓库) "
                                        "values (?,?,?,?,?,?,?,'',?,?,?)"),
                   {key.date, db::Value(key.number), line.code, line.price, line.quantity, line.amount, remark,
                    copies.kindCode, copies.fromWarehouse, copies.toWarehouse});
        break;
    }
}

// Deletes the bill's lines and its header after its log row.
void removeBill(db::Database &db, BillKind kind, const BillKey &bill)
{
    const BillTables &t = billTables(kind);
    // Both callers run this inside their own transaction, so the log row stays or goes together
    // with the deletion.
    WriteLog(db, t.name + QStringLiteral("作废：[") + QString::number(bill.number) + QLatin1Char(']'));
    db.execute(QStringLiteral("delete from ") + t.lines + whereKey(), keyParams(bill));
    db.execute(QStringLiteral("delete from ") + t.header + whereKey(), keyParams(bill));
}

} // namespace

const BillTables &billTables(BillKind kind)
{
    static const BillTables in{QStringLiteral("入库单表头"), QStringLiteral("入库单明细"), QStringLiteral("入库单")};
    static const BillTables out{QStringLiteral("出库单表头"), QStringLiteral("出库单明细"), QStringLiteral("出库单")};
    static const BillTables transfer{QStringLiteral("调拨单表头"), QStringLiteral("调拨单明细"), QStringLiteral("调拨单")};
    switch (kind) {
    case BillKind::StockIn: return in;
    case BillKind::StockOut: return out;
    case BillKind::Transfer: return transfer;
    }
    // Reached only for a value outside the enum, in which case it falls back to the stock-in
    // tables.
    return in;
}

BillLine lineFromAmount(const QString &code, double quantity, db::Currency amount, const QString &remark)
{
    // For example, an amount of 10.00 over a quantity of 3 gives 3.333…, which is stored as a
    // price of 3.33, while the amount stays 10.00 rather than price × quantity.
    const db::Currency each = db::Currency::fromDouble(amount.toDouble() / quantity);
    return {code, quantity, db::Currency::fromDouble(helpers::RoundValue(each.toDouble(), 2, 1)), amount, remark};
}

BillLine lineFromPrice(const QString &code, double quantity, db::Currency price, const QString &remark)
{
    // For example, a price of 2.50 and a quantity of 4 give an amount of 10.00; the price is kept
    // exactly as typed.
    return {code, quantity, price, price * quantity, remark};
}

BillChanged::BillChanged(Reason reason)
    : std::runtime_error(reason == Posted ? "the bill was posted meanwhile" : "the bill was voided meanwhile"),
      reason_(reason)
{
}

std::int64_t nextBillNumber(db::Database &db, BillKind kind, const QString &date, std::int64_t lastNumber)
{
    // Only headers whose date shares its first seven characters (the yyyy-mm of BillKey's format)
    // are looked at, so numbering starts again each month.
    const std::int64_t stored =
        db.scalar(QStringLiteral("select max(记帐单号) from ") + billTables(kind).header
                      + QStringLiteral(" where left(记帐日期,7) = ?"),
                  {date.left(7)})
            .toInt();
    // For example, lastNumber 7 and a stored maximum of 5 give 8, so the form's own count wins
    // while it is ahead.
    return std::max(lastNumber, stored) + 1;
}

SavedLine saveFirstLine(db::Database &db, BillKind kind, const NewBill &bill, std::int64_t lastNumber, const BillLine &line)
{
    // Each attempt opens a fresh transaction; the one abandoned by continue goes out of scope
    // before the next one starts.
    for (int attempt = 1;; ++attempt) {
        // The number is taken under the transaction's write lock, so two stations never share it;
        // the key of the header table refuses a second bill of the same date and number anyway.
        db::Transaction transaction(db);
        const BillKey key{bill.date, nextBillNumber(db, kind, bill.date, lastNumber)};
        try {
            insertHeader(db, kind, key, bill);
        } catch (const db::Error &e) {
            // Only a duplicate key is retried, and only until the last attempt; any other error,
            // or a duplicate on the last attempt, propagates uncommitted.
            if (e.number() != db::jet::DuplicateKey || attempt == NumberingAttempts)
                throw;
            // The next try numbers above the refused number; for example, a refused 8 makes the
            // next try at least 9.
            lastNumber = key.number;
            continue;
        }
        // The first line copies its header fields from the NewBill itself, so the bill's total is
        // just this line's amount.
        insertLine(db, kind, key, bill, line);
        setTotal(db, kind, key, line.amount);
        transaction.commit();
        return {key, line.amount};
    }
}

db::Currency saveLine(db::Database &db, BillKind kind, const BillKey &bill, const BillLine &line)
{
    db::Transaction transaction(db);
    const db::Recordset header = openHeaderForChange(db, kind, bill);
    // The new total is the stored 合计 plus this line's amount; for example, 30.00 + 10.00 writes
    // 40.00.
    const db::Currency total = header.value(Total).toCurrency() + line.amount;
    // The line copies the header as stored, not the caller's boxes, so it matches any change
    // another station has made since.
    insertLine(db, kind, bill, copiesOf(header, kind), line);
    setTotal(db, kind, bill, total);
    transaction.commit();
    return total;
}

void modifyHeader(db::Database &db, BillKind kind, const BillKey &bill, const HeaderChange &change)
{
    const BillTables &t = billTables(kind);
    db::Transaction transaction(db);
    // Called only for its check; the recordset it returns is not kept.
    openHeaderForChange(db, kind, bill);
    // Appends the key values after the SET values, matching the order of the placeholders.
    const auto params = [&bill](db::Params values) {
        values.insert(values.end(), {bill.date, db::Value(bill.number)});
        return values;
    };
    switch (kind) {
    case BillKind::StockIn:
        db.execute(QStringLiteral("update ") + t.header + QStringLiteral(" set 收发类别 = ?, 仓库 = ?, 记帐单位 = ?, 采购员 = ?, 验收人 = ?")
                       + whereKey(),
                   params({change.kindCode, change.warehouse, change.unit, person(change.buyer), person(change.inspector)}));
        // The lines keep copies of these fields, so they are rewritten too; the inspector exists
        // only in the header.
        db.execute(QStringLiteral("update ") + t.lines + QStringLiteral(" set 记帐单位 = ?, 收发类别 = ?, 采购员 = ?, 仓库 = ?") + whereKey(),
                   params({change.unit, change.kindCode, person(change.buyer), change.warehouse}));
        break;
    case BillKind::StockOut:
        db.execute(QStringLiteral("update ") + t.header + QStringLiteral(" set 收发类别 = ?, 记帐单位 = ?, 经办人 = ?") + whereKey(),
                   params({change.kindCode, change.unit, person(change.handler)}));
        // Stock-out lines copy only the unit and the kind; the handler stays in the header.
        db.execute(QStringLiteral("update ") + t.lines + QStringLiteral(" set 记帐单位 = ?, 收发类别 = ?") + whereKey(),
                   params({change.unit, change.kindCode}));
        break;
    case BillKind::Transfer:
        db.execute(QStringLiteral("update ") + t.header + QStringLiteral(" set 收发类别 = ?, 经办人 = ?") + whereKey(),
                   params({change.kindCode, person(change.handler)}));
        db.execute(QStringLiteral("update ") + t.lines + QStringLiteral(" set 收发类别 = ?") + whereKey(),
                   params({change.kindCode}));
        break;
    }
    transaction.commit();
}

void voidBill(db::Database &db, BillKind kind, const BillKey &bill)
{
    db::Transaction transaction(db);
    const db::Recordset header = openHeader(db, kind, bill);
    // A bill that is already gone returns without committing, and nothing has been written.
    if (header.eof())
        return;
    if (!header.value(PostedMark).toString().isEmpty())
        throw BillChanged(BillChanged::Posted);
    removeBill(db, kind, bill);
    transaction.commit();
}

VoidedLine voidLine(db::Database &db, BillKind kind, const BillKey &bill, db::Recordset &lines)
{
    try {
        db::Transaction transaction(db);
        const db::Recordset header = openHeaderForChange(db, kind, bill);
        VoidedLine voided;
        // The line's amount is read before remove(); for example, a 合计 of 40.00 less a line of
        // 10.00 leaves 30.00.
        voided.total = header.value(Total).toCurrency() - lines.value(QStringLiteral("小计")).toCurrency();
        lines.remove();
        // The count is taken after the removal, so 0 means the removed line was the bill's last.
        voided.billVoided = lines.recordCount() == 0;
        if (voided.billVoided) {
            // Voiding the last line removes the whole bill, so its total is reported as zero.
            voided.total = db::Currency();
            removeBill(db, kind, bill);
        } else {
            setTotal(db, kind, bill, voided.total);
        }
        transaction.commit();
        return voided;
    } catch (...) {
        // The list dropped the row before the transaction was undone: read it again.
        try {
            lines.requery();
        } catch (const db::Error &) {
            // The first failure is the one to tell.
        }
        // Rethrows the original error, BillChanged included.
        throw;
    }
}

} // namespace stock
