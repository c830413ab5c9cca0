/*
 * Sets up the bill promotion form on the shared promotion-goods dialog. The left grid shows the
 * windows of 促销时间表 whose kind is the bill kind, with their minimum formatted as a column. A single
 * gift list on the right shows the gift quantities of the current window, entered through the
 * code, name and quantity boxes named here.
 */
#include "management/cards/Billsales.h"

#include "management/cards/PromotionTables.h"

Billsales::Billsales(QWidget *parent)
    : PromotionGoods(parent, {QStringLiteral("Billsales"), QStringLiteral("帐单促销"), promotion::billKind(),
                              QStringLiteral("datBill"), QStringLiteral("grdCxBill"),
                              {QStringLiteral("序号"), QStringLiteral("起始时间"), QStringLiteral("终止时间"),
                               QStringLiteral("最低限额"), QStringLiteral("起始日期"), QStringLiteral("终止日期")},
                              QStringLiteral("退出(&X)"), QStringLiteral("请先设置促销帐单信息，然后设置赠品信息！")})
{
    // The gifts in the order they were entered.
    addList({{QStringLiteral("datZpxx"), QStringLiteral("DBGrid3"), QStringLiteral("txtZpbm"), QStringLiteral("txtZppm"),
              QStringLiteral("txtZpsl"), {}, QStringLiteral("cmdZp"), QStringLiteral("增加(&A)"), QStringLiteral("作废(&D)"),
              QStringLiteral("数量")},
             PromotionValue::GiftQuantity,
             QStringLiteral("帐单促销赠品信息"),
             {QStringLiteral("促销时间")},
             false,
             QStringLiteral("无此商品编码，该商品不能做为赠品！"),
             QStringLiteral("促销管理")});
    // Must come after addList. start lays out every list already added, opens the windows and
    // loads the front list for the current window.
    start();
}
