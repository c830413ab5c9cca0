// How the till prices a bill line: the price charged at the bill's level and under the promotion
// marks, and the sales category that names why that price differs from the list price.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

namespace db {
class Recordset;
}

namespace till {

// One row of the station's 商品信息, as the till sells it.
struct Goods {
    QString code;     // 编码
    QString barcode;  // 条码
    QString name;     // 品名
    db::Currency cost;                  // 成本
    db::Currency price[4];              // 单价1 .. 单价4: the list price and the level prices
    db::Currency promotionPrice;        // 促销单价
    QString promotionKind;              // 促销类别: "特", "赠" or empty
    db::Currency giftQuantity;          // 限购数量: the quantity that earns the gift
    double packOf = 1;                  // 折合数量
    bool points = false;                // 积分统计
    bool stock = false;                 // 库存统计
    bool weighed = false;               // 称重商品
    double deliveryRate = 0;            // 送货服务费率

    db::Currency listPrice() const { return price[0]; }
    // 单价k of level "1".."4"; the list price for any other text.
    db::Currency levelPrice(const QString &level) const;
    // "零" by the piece, "整" by the pack.
    QString basicKind() const;
};

// The goods at the recordset's current row (a SELECT * of 商品信息).
Goods goodsAt(const db::Recordset &row);

// RoundValue of quantity × price to `decimals` with the till's rounding mode (ROUND).
db::Currency roundedProduct(db::Currency quantity, db::Currency price, int decimals);
// A value rounded to `decimals` with the till's rounding mode.
db::Currency rounded(db::Currency value, int decimals);

struct LinePrice {
    db::Currency price;     // 优惠价
    db::Currency amount;    // 优惠小计
    QString kind;           // 销售类别
    db::Currency giftQuantity; // 限购数量 of the line: the goods' while it is marked "赠", else 0
};

// A new line of the goods at the bill's price level "1".."4" with quantity q. The special price of
// a goods marked "特" counts at every level where it is the lower price; a goods with no mark is
// never charged its 促销单价, which the exchange leaves at 0. A gift-earning quantity ("赠") is
// charged the list price.
LinePrice priceNewLine(const Goods &goods, const QString &level, db::Currency q);

// The category of a line whose quantity or price has changed, so that it keeps naming the price
// the line is charged: "赠" once a gift goods reaches its quantity, the basic kind at the list
// price, otherwise the special, changed or level category the line had (or the level's "优" when
// it had none of them).
QString kindAfterChange(const QString &previousKind, const QString &basicKind, db::Currency price,
                        db::Currency listPrice, bool earnsGift, const QString &level);

// Whether a line of this category earns or is a gift: such lines keep their price and category
// when the bill's level changes.
bool isGiftKind(const QString &kind);

} // namespace till
