#include "management/stock/StockBillRecords.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QStringList>

namespace stock {
namespace {

// The quantity each stock goods moves, in the order the bill first names it.
struct StockMovement {
    QStringList order;
    QHash<QString, double> quantity;
    QHash<QString, QString> category;
};

void changeStock(db::Database &db, const StockMovement &movement, const QString &warehouse, int sign)
{
    for (const QString &code : movement.order) {
        const double q = sign * movement.quantity.value(code);
        const QString category = movement.category.value(code);
        const int changed = db.execute(
            QStringLiteral("update 库存信息 set 库存量 = 库存量 + ?, 品种类别 = ? where 编码 = ? and 仓库 = ?"),
            {q, category, code, warehouse});
        // A goods new to the warehouse gets its row, also when the bill takes stock out of it.
        if (changed == 0)
            db.execute(QStringLiteral("insert into 库存信息 (编码, 仓库, 库存量, 品种类别) values (?, ?, ?, ?)"),
                       {code, warehouse, q, category});
    }
}

} // namespace

PostingRefused::PostingRefused(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

PostResult PostStockBill(db::Database &db, BillKind kind, const BillKey &bill, const QString &operatorCode)
{
    const BillTables &t = billTables(kind);
    const db::Params key = {bill.date, db::Value(bill.number)};
    const QString where = QStringLiteral(" where 记帐日期 = ? and 记帐单号 = ?");

    // The mark is read under the write lock: of two stations posting one bill, the second finds it
    // posted and leaves it.
    db::Transaction transaction(db);
    db::Recordset header = db.openRecordset(QStringLiteral("select * from ") + t.header + where, key);
    if (header.eof())
        throw BillChanged(BillChanged::Gone);
    if (!header.value(QStringLiteral("记帐")).toString().isEmpty())
        return PostResult::AlreadyPosted;

    // Each line with its goods and the goods its stock is kept under, read in one go; the two goods
    // codes tell whether the goods are there.
    enum Field { Code, Quantity, GoodsCode, Rate, StockCode, StockGoodsCode, Category, KeepsStock };
    StockMovement movement;
    for (db::Recordset lines = db.openRecordset(
             QStringLiteral("select l.编码, l.数量, g.编码, g.折合数量, g.库存编码, s.编码, s.品种类别, s.库存统计 "
                            "from %1 as l left join 商品信息 as g on g.编码 = l.编码 "
                            "left join 商品信息 as s on s.编码 = g.库存编码 where l.记帐日期 = ? and l.记帐单号 = ?")
                 .arg(t.lines),
             key);
         !lines.eof(); lines.moveNext()) {
        const QString code = lines.value(Code).toString();
        if (lines.value(GoodsCode).isNull())
            throw PostingRefused(QStringLiteral("商品[%1]已不在商品信息中，该[%2]不能记帐！").arg(code, t.name));
        if (lines.value(StockGoodsCode).isNull())
            throw PostingRefused(QStringLiteral("商品[%1]的库存编码[%2]无此商品，该[%3]不能记帐！")
                                     .arg(code, lines.value(StockCode).toString(), t.name));
        if (!lines.value(KeepsStock).toBool())
            continue;
        const QString stockCode = lines.value(StockGoodsCode).toString();
        if (!movement.quantity.contains(stockCode)) {
            movement.order << stockCode;
            movement.category.insert(stockCode, lines.value(Category).toString());
        }
        // 折合数量 counts to four decimals, as a currency value.
        const double rate = db::Currency::fromDouble(lines.value(Rate).toDouble()).toDouble();
        movement.quantity[stockCode] += lines.value(Quantity).toDouble() * rate;
    }

    db::Params mark = {operatorCode};
    mark.insert(mark.end(), key.begin(), key.end());
    db.execute(QStringLiteral("update ") + t.header + QStringLiteral(" set 记帐 = ?") + where, mark);
    db.execute(QStringLiteral("update ") + t.lines + QStringLiteral(" set 记帐 = ?") + where, mark);
    switch (kind) {
    case BillKind::StockIn:
        changeStock(db, movement, header.value(QStringLiteral("仓库")).toString(), +1);
        break;
    case BillKind::StockOut:
        changeStock(db, movement, header.value(QStringLiteral("仓库")).toString(), -1);
        break;
    case BillKind::Transfer:
        changeStock(db, movement, header.value(QStringLiteral("调出仓库")).toString(), -1);
        changeStock(db, movement, header.value(QStringLiteral("调入仓库")).toString(), +1);
        break;
    }
    transaction.commit();
    return PostResult::Posted;
}

} // namespace stock
