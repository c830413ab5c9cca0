#include "management/stock/StockBills.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QStringList>

namespace stock {
namespace {

// What a line's goods says about the stock it moves.
struct StockGoods {
    QString code;      // the goods whose stock row is moved
    QString category;  // its 品种类别, rewritten on the row
    bool keepsStock = false;
    double rate = 1;   // stock units in one unit of the line's goods, to four decimals
};

// The stock goods of each goods code on the bill, read once per code.
class StockGoodsOf {
public:
    StockGoodsOf(db::Database &db, const QString &billName) : db_(db), billName_(billName) {}

    const StockGoods &operator()(const QString &code)
    {
        auto it = known_.find(code);
        if (it == known_.end())
            it = known_.insert(code, read(code));
        return *it;
    }

private:
    StockGoods read(const QString &code)
    {
        db::Recordset goods =
            db_.openRecordset(QStringLiteral("select 折合数量, 库存编码 from 商品信息 where 编码 = ?"), {code});
        if (goods.eof())
            throw PostingRefused(QStringLiteral("商品[%1]已不在商品信息中，该[%2]不能记帐！").arg(code, billName_));
        StockGoods s;
        s.rate = db::Currency::fromDouble(goods.value(QStringLiteral("折合数量")).toDouble()).toDouble();
        s.code = goods.value(QStringLiteral("库存编码")).toString();
        db::Recordset stock =
            db_.openRecordset(QStringLiteral("select 品种类别, 库存统计 from 商品信息 where 编码 = ?"), {s.code});
        if (stock.eof())
            throw PostingRefused(
                QStringLiteral("商品[%1]的库存编码[%2]无此商品，该[%3]不能记帐！").arg(code, s.code, billName_));
        s.category = stock.value(QStringLiteral("品种类别")).toString();
        s.keepsStock = stock.value(QStringLiteral("库存统计")).toBool();
        return s;
    }

    db::Database &db_;
    QString billName_;
    QHash<QString, StockGoods> known_;
};

// The quantity each stock goods moves, in the order the bill first names it.
struct Movement {
    QStringList order;
    QHash<QString, double> quantity;
    QHash<QString, QString> category;
};

void changeStock(db::Database &db, const Movement &movement, const QString &warehouse, int sign)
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

    StockGoodsOf stockGoodsOf(db, t.name);
    Movement movement;
    for (db::Recordset lines = db.openRecordset(QStringLiteral("select 编码, 数量 from ") + t.lines + where, key);
         !lines.eof(); lines.moveNext()) {
        const StockGoods &s = stockGoodsOf(lines.value(QStringLiteral("编码")).toString());
        if (!s.keepsStock)
            continue;
        if (!movement.quantity.contains(s.code)) {
            movement.order << s.code;
            movement.category.insert(s.code, s.category);
        }
        movement.quantity[s.code] += lines.value(QStringLiteral("数量")).toDouble() * s.rate;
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
