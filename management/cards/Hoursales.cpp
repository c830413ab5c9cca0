/*
 * Sets up the special-price form on the shared promotion-goods dialog. The left grid lists the
 * special-price windows of 促销时间表. A single list on the right shows each goods item of the current
 * window with its list price and special price.
 */
#include "management/cards/Hoursales.h"

#include "management/cards/PromotionTables.h"

Hoursales::Hoursales(QWidget *parent)
    : PromotionGoods(parent, {QStringLiteral("Hoursales"), QStringLiteral("特价促销"), promotion::specialPriceKind(),
                              QStringLiteral("datHour"), QStringLiteral("grdCxhour"),
                              {QStringLiteral("序号"), QStringLiteral("起始时间"), QStringLiteral("终止时间"),
                               QStringLiteral("起始日期"), QStringLiteral("终止日期")},
                              QStringLiteral("退出(&X)"),
                              QStringLiteral("未设置[特价]促销时间，请先设置[特价]促销时间，再设置[特价]促销商品！")})
{
    // With the SpecialPrice value, the entry row makes the name read-only, adds a read-only 原价 box
    // filled from the goods, and checks the typed price through promotion::specialPrice.
    addList({{QStringLiteral("datTj"), QStringLiteral("DBGrid1"), QStringLiteral("txtTjbm"), QStringLiteral("txtTjpm"),
              QStringLiteral("txtTjtj"), QStringLiteral("txtTjyj"), QStringLiteral("cmdTj"), QStringLiteral("增加(&A)"),
              QStringLiteral("作废(&D)"), QStringLiteral("特价")},
             PromotionValue::SpecialPrice,
             QStringLiteral("特价促销商品信息"),
             {QStringLiteral("促销时间")},
             true,
             QStringLiteral("无此商品编码，该商品不能进行特价销售！"),
             QStringLiteral("小时促销管理")});
    // Must come after addList, since start lays out and loads the lists already added.
    start();
}
