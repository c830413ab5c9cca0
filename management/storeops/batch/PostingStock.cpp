// The stock steps of the daily posting: the day's sold quantities off each warehouse's stock, and
// the status and suggested purchase of the goods with limits.
#include "management/storeops/batch/PostingRun_p.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace storeops {

namespace {

// VB's "invalid use of Null": a limit row whose quantities are empty.
constexpr int InvalidUseOfNull = 94;

// The quantities one warehouse sold of each stock goods, for the run's connection alone.
const QString Sold = QStringLiteral("当日记帐数量");

void makeSoldTable(Run &r)
{
    db::TableDef t;
    t.name = Sold;
    t.temporary = true;
    t.columns = {{QStringLiteral("库存编码"), db::ColumnType::Text, 6, false, std::nullopt},
                 {QStringLiteral("数量小计"), db::ColumnType::Double, 0, false, std::nullopt}};
    t.indexes = {{QStringLiteral("key"), {QStringLiteral("库存编码")}, true, true}};
    r.before();
    try {
        db::createTable(r.mis, t);
    } catch (const db::Error &e) {
        // Left by an earlier run on this connection.
        if (e.number() != db::jet::TableExists)
            throw;
    }
}

// Rounded half to even, as the posting rounds its stock figures.
std::int64_t roundHalfEven(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t q = numerator / denominator, rest = numerator % denominator;
    if (rest < 0) {
        rest += denominator;
        --q;
    }
    if (2 * rest > denominator || (2 * rest == denominator && q % 2 != 0))
        ++q;
    return q;
}

// A quantity in thousandths, the precision quantities are kept to.
std::int64_t thousandths(double quantity) { return std::llround(quantity * 1000); }

} // namespace

StockAdvice stockAdvice(double highest, double lowest, double stock)
{
    const std::int64_t high = thousandths(highest), low = thousandths(lowest), have = thousandths(stock);
    StockAdvice a;
    a.status = high < have ? QStringLiteral("超储") : low > have ? QStringLiteral("需购") : QString();
    // (highest + lowest) × 0.618 + 0.01 in millionths, to the nearest whole unit; then what is
    // missing to it, in thousandths, to the nearest whole unit as well.
    const std::int64_t target = roundHalfEven((high + low) * 618 + 10000, 1000000);
    if (have < target * 1000)
        a.purchase = roundHalfEven(target * 1000 - have, 1000);
    return a;
}

void postStock(Run &r)
{
    // The shop floor first, then the warehouses by code.
    std::vector<std::pair<QString, QString>> warehouses = {{QStringLiteral("00"), QStringLiteral("门 市")}};
    r.before();
    for (db::Recordset rs = r.mis.openRecordset(QStringLiteral("select 编码,仓库名称 from 仓库信息 order by 编码"), {},
                                                db::RecordsetType::Snapshot);
         !rs.eof(); rs.moveNext())
        warehouses.emplace_back(rs.value(0).toString(), rs.value(1).toString());
    makeSoldTable(r);

    const double share = 10.0 / double(warehouses.size());
    double done = 10;
    for (const auto &[code, name] : warehouses) {
        r.exec(QStringLiteral("delete from ") + Sold);
        const int sold = r.exec(
            QStringLiteral("insert into %1 (库存编码,数量小计) select 商品信息.库存编码,sum(帐单库.数量*商品信息.折合数量) "
                           "from 帐单库,商品信息 where 帐单库.仓库编码=? and 帐单库.记帐日期=? and 帐单库.库存记帐=False "
                           "and 帐单库.库存统计=True and 帐单库.编码=商品信息.编码 group by 商品信息.库存编码")
                .arg(Sold),
            {code, r.run.date});
        if (sold > 0) {
            // A goods without a stock row in the warehouse is told and left: stock rows come from
            // the stock bills only.
            r.before();
            for (db::Recordset missing = r.mis.openRecordset(
                     QStringLiteral("select 库存编码 from %1 where 库存编码 not in (select 编码 from 库存信息 where 仓库=?) "
                                    "order by 库存编码")
                         .arg(Sold),
                     {code}, db::RecordsetType::Snapshot);
                 !missing.eof(); missing.moveNext())
                r.report.notices.push_back({QStringLiteral("【每日销售记帐】"),
                                            QStringLiteral("[%1]无编码为[%2]的商品的库存信息，该商品不能进行记帐！")
                                                .arg(name, missing.value(0).toString())});
            r.exec(QStringLiteral("update 库存信息 set 库存量=round(库存量-(select 数量小计 from %1 where 库存编码=库存信息.编码),3) "
                                  "where 仓库=? and 编码 in (select 库存编码 from %1)")
                       .arg(Sold),
                   {code});
        }
        done += share;
        r.progress(done);
    }
    r.exec(QStringLiteral("drop table ") + Sold);
    // Every line of the day is marked in one statement, also those of goods without stock keeping
    // and without a stock row: the day is taken off stock once.
    r.exec(QStringLiteral("update 帐单库 set 库存记帐=True where 记帐日期=? and 库存记帐=False"), {r.run.date});
}

void postStockStatus(Run &r)
{
    // The stock over every warehouse, "00" included; a goods with limits but no stock row keeps its
    // figure.
    r.exec(QStringLiteral("update 库存管理 set 库存量=(select round(sum(库存量),3) from 库存信息 where 库存信息.编码=库存管理.编码) "
                          "where 编码 in (select 编码 from 库存信息)"));
    r.before();
    db::Recordset limits = r.mis.openRecordset(
        QStringLiteral("select 编码,最高库存量,最低库存量,库存量,库存状态,建议购货 from 库存管理 order by 编码"), {},
        db::RecordsetType::Snapshot);
    const int rows = limits.recordCount();
    double done = 20;
    for (; !limits.eof(); limits.moveNext()) {
        const QString code = limits.value(0).toString();
        for (int i = 1; i <= 3; ++i)
            if (limits.value(i).isNull())
                throw db::Error(InvalidUseOfNull, QStringLiteral("库存管理中商品[%1]的%2为空").arg(code, limits.fieldName(i)));
        const StockAdvice a = stockAdvice(limits.value(1).toDouble(), limits.value(2).toDouble(), limits.value(3).toDouble());
        if (limits.value(4).toString() != a.status || limits.value(5).isNull() || limits.value(5).toInt() != a.purchase)
            r.exec(QStringLiteral("update 库存管理 set 库存状态=?,建议购货=? where 编码=?"), {a.status, db::Value(a.purchase), code});
        done += 10.0 / rows;
        r.progress(done);
    }
}

} // namespace storeops
