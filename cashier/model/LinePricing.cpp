/*
 * Reads Goods from a 商品信息 row and prices bill lines. A new line's price is chosen between the
 * level price and the special price, and a gift goods that reaches its quantity is charged the
 * list price. Its category otherwise comes from kindAfterChange, which also judges later quantity
 * or price changes. Amounts are rounded through RoundValue with the till's rounding mode.
 */
#include "cashier/model/LinePricing.h"

#include "cashier/model/TillSettings.h"
#include "platform/db/Recordset.h"
#include "shared/Amounts.h"

namespace till {

db::Currency Goods::levelPrice(const QString &level) const
{
    // Only a single digit 1..4 picks a level: "3" gives price[2], while "5", "12" or empty text
    // fall back to price[0].
    const int k = level.size() == 1 ? level[0].digitValue() : 0;
    return k >= 1 && k <= 4 ? price[k - 1] : price[0];
}

// A packOf of 0 or 1 counts as sold by the piece.
QString Goods::basicKind() const { return packOf <= 1 ? QStringLiteral("零") : QStringLiteral("整"); }

Goods goodsAt(const db::Recordset &row)
{
    Goods g;
    g.code = row.value(QStringLiteral("编码")).toString();
    g.barcode = row.value(QStringLiteral("条码")).toString();
    g.name = row.value(QStringLiteral("品名")).toString();
    g.cost = row.value(QStringLiteral("成本")).toCurrency();
    for (int k = 0; k < 4; ++k)
        g.price[k] = row.value(QStringLiteral("单价%1").arg(k + 1)).toCurrency();
    g.promotionPrice = row.value(QStringLiteral("促销单价")).toCurrency();
    g.promotionKind = row.value(QStringLiteral("促销类别")).toString();
    g.giftQuantity = row.value(QStringLiteral("限购数量")).toCurrency();
    g.packOf = row.value(QStringLiteral("折合数量")).toDouble();
    g.points = row.value(QStringLiteral("积分统计")).toBool();
    g.stock = row.value(QStringLiteral("库存统计")).toBool();
    g.weighed = row.value(QStringLiteral("称重商品")).toBool();
    g.deliveryRate = row.value(QStringLiteral("送货服务费率")).toDouble();
    return g;
}

db::Currency rounded(db::Currency value, int decimals)
{
    return db::Currency::fromDouble(helpers::RoundValue(value.toDouble(), decimals, TillSettings.RoundingMode));
}

db::Currency roundedProduct(db::Currency quantity, db::Currency price, int decimals)
{
    return rounded(price * quantity.toDouble(), decimals);
}

LinePrice priceNewLine(const Goods &goods, const QString &level, db::Currency q)
{
    const bool special = goods.promotionKind == QStringLiteral("特");
    LinePrice line;
    const db::Currency levelPrice = goods.levelPrice(level);
    // Example: at level "2" with a level price of 5.00, a promotion price of 4.50 gives 4.50 and
    // one of 6.00 gives 5.00. Level "1" takes the promotion price even when it is higher.
    line.price = special && (level == QStringLiteral("1") || goods.promotionPrice < levelPrice) ? goods.promotionPrice
                                                                                               : levelPrice;
    // A special goods whose level price is lower keeps no "特" mark and is categorised like an
    // unmarked line.
    if (special && line.price == goods.promotionPrice) {
        line.kind = QStringLiteral("特");
    } else if (goods.promotionKind == QStringLiteral("赠")) {
        line.giftQuantity = goods.giftQuantity;
        // A gift promotion without a quantity to buy earns nothing, as a quantity change judges it.
        if (goods.giftQuantity > db::Currency() && q >= goods.giftQuantity) {
            line.kind = QStringLiteral("赠");
            line.price = goods.listPrice();
        }
    }
    if (line.kind.isEmpty())
        line.kind = kindAfterChange(QString(), goods.basicKind(), line.price, goods.listPrice(), false, level);
    // The line amount is rounded to one decimal place.
    line.amount = roundedProduct(q, line.price, 1);
    return line;
}

QString kindAfterChange(const QString &previousKind, const QString &basicKind, db::Currency price,
                        db::Currency listPrice, bool earnsGift, const QString &level)
{
    if (earnsGift)
        return QStringLiteral("赠");
    if (price == listPrice)
        return basicKind;
    // While the price is off list and no gift is earned, a line already marked special, changed or
    // level-discounted keeps that mark.
    if (previousKind == QStringLiteral("特") || previousKind == QStringLiteral("变") ||
        previousKind.startsWith(QStringLiteral("优")))
        return previousKind;
    // A price below list with no earlier mark gets "优" plus the level, e.g. "优2"; a price above
    // list gets the basic kind.
    return price < listPrice ? QStringLiteral("优") + level : basicKind;
}

bool isGiftKind(const QString &kind) { return kind == QStringLiteral("赠") || kind == QStringLiteral("送"); }

} // namespace till
