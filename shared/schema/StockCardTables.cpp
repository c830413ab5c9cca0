#include "shared/schema/Columns.h"
#include "shared/schema/Tables.h"

namespace schema::tables {

using namespace columns;

db::TableDef stock()
{
    return table("库存信息", {text("编码", GoodsCode), text("仓库", Warehouse), number("库存量"),
                              text("品种类别", Category)},
                 {"仓库", "编码"}, {{"编码"}});
}

db::TableDef stockLimits()
{
    return table("库存管理", {text("编码", GoodsCode), text("品种类别", Category), number("最高库存量"),
                              number("最低库存量"), number("库存量"), text("库存状态", 4, ""), longInt("建议购货")},
                 {"编码"});
}

std::vector<db::TableDef> stockBills()
{
    // A bill is (记帐日期, 记帐单号); the key makes a second bill of the same date and number fail
    // with a duplicate-key error, so that two PCs numbering at once cannot both store it.
    const auto header = [](const char *name, std::vector<db::ColumnDef> columns) {
        return table(name, std::move(columns), {"记帐日期", "记帐单号"});
    };
    const auto lines = [](const char *name, std::vector<db::ColumnDef> columns) {
        return table(name, std::move(columns), {}, {{"记帐日期", "记帐单号"}, {"编码"}});
    };
    return {
        header("入库单表头", {text("记帐日期", Date), longInt("记帐单号"), text("记帐单位", Supplier),
                              text("采购员", OperatorName), text("验收人", OperatorName), text("制单", Operator),
                              text("记帐", Operator, ""), text("收发类别", Category), text("仓库", Warehouse),
                              currency("合计")}),
        lines("入库单明细", {text("记帐日期", Date), longInt("记帐单号"), text("记帐单位", Supplier),
                             text("编码", GoodsCode), currency("单价"), number("数量"), currency("小计"), text("备注", 16),
                             text("记帐", Operator, ""), text("收发类别", Category), text("采购员", OperatorName),
                             text("仓库", Warehouse)}),
        header("出库单表头", {text("记帐日期", Date), longInt("记帐单号"), text("记帐单位", Supplier),
                              text("经办人", OperatorName), text("制单", Operator), text("记帐", Operator, ""),
                              text("收发类别", Category), text("仓库", Warehouse), currency("合计")}),
        lines("出库单明细", {text("记帐日期", Date), longInt("记帐单号"), text("记帐单位", Supplier),
                             text("编码", GoodsCode), currency("单价"), number("数量"), currency("小计"), text("备注", 16),
                             text("记帐", Operator, ""), text("收发类别", Category), text("仓库", Warehouse)}),
        header("调拨单表头", {text("记帐日期", Date), longInt("记帐单号"), text("经办人", OperatorName),
                              text("制单", Operator), text("记帐", Operator, ""), text("收发类别", Category),
                              text("调出仓库", Warehouse), text("调入仓库", Warehouse), currency("合计")}),
        lines("调拨单明细", {text("记帐日期", Date), longInt("记帐单号"), text("编码", GoodsCode), currency("单价"),
                             number("数量"), currency("小计"), text("备注", 16), text("记帐", Operator, ""),
                             text("收发类别", Category), text("调出仓库", Warehouse), text("调入仓库", Warehouse)}),
    };
}

db::TableDef shortageList()
{
    return table("商品缺货附表", {text("编码", GoodsCode), text("条码", Barcode), text("品名2", GoodsFullName),
                                  text("规格", Spec), text("单位", Unit), number("最高补货量"), number("最低补货量"),
                                  number("正常补货量")},
                 {"编码"});
}

db::TableDef dailyIncome()
{
    // Exactly these 21 columns in this order: the modem receiver and the report disk insert by
    // position. 星期 holds one double-byte character.
    return table("统计类别总表",
                 {text("分店编码", Branch), text("记帐日期", Date), currency("人民币1"), currency("人民币2"),
                  currency("储值卡1"), currency("储值卡2"), currency("充值卡1"), currency("充值卡2"),
                  currency("信用卡1"), currency("信用卡2"), currency("支票1"), currency("支票2"),
                  currency("会员签单1"), currency("会员签单2"), currency("合计1"), currency("合计2"),
                  currency("成本1"), currency("成本2"), currency("毛利1"), currency("毛利2"), text("星期", 2)},
                 {"分店编码", "记帐日期"}, {{"记帐日期"}});
}

db::TableDef dailyCost()
{
    return table("成本统计总表", {text("分店编码", Branch), text("记帐日期", Date), text("品种类别", Category),
                                  currency("成本1"), currency("成本2")},
                 {"分店编码", "记帐日期", "品种类别"}, {{"记帐日期"}});
}

db::TableDef discountsGiven()
{
    return table("优惠信息", {text("卡号", CardNumber), text("记帐日期", Date), text("记帐时间", Time),
                              text("POS_ID", Site), text("序号", BillNumber), currency("应收金额"), currency("实收金额"),
                              currency("优惠金额"), text("操作员", Operator), yesNo("一卡通")},
                 {}, {{"记帐日期"}});
}

// The chart tables keep their rows in 统计时间 order, which is how the charts read them back.
static db::TableDef chartTable(const char *name)
{
    return table(name, {shortInt("统计时间"), currency("销售收入"), currency("销售成本"), currency("销售毛利")},
                 {"统计时间"});
}

db::TableDef dayChart()
{
    return chartTable("日销售统计表");
}

db::TableDef yearChart()
{
    return chartTable("年销售统计表");
}

db::TableDef serverCards()
{
    return table("一卡通信息",
                 {text("卡号", CardNumber), text("密码", PasswordHash), text("发放日期", Date), text("有效期", Date),
                  text("姓名", 8), text("身份证号", 18), text("地址", 26), text("联系方式", 16), yesNo("储值"),
                  yesNo("积分"), yesNo("优惠"), text("优惠级别", PriceLevel, ""), text("备注", 20),
                  currency("储值余额"), currency("积分余额")},
                 {"卡号"});
}

db::TableDef stationCards()
{
    return table("一卡通信息", {text("卡号", CardNumber), text("密码", PasswordHash), text("有效期", Date),
                                yesNo("积分"), yesNo("优惠"), text("优惠级别", PriceLevel, ""), text("备注", 20),
                                currency("积分余额")},
                 {"卡号"});
}

db::TableDef topUps()
{
    return table("一卡通充值信息", {text("卡号", CardNumber), text("记帐日期", Date), text("记帐时间", Time),
                                    currency("充值金额"), text("操作员", Operator), text("备注", 20)},
                 {}, {{"卡号"}, {"记帐日期"}});
}

// A card's share in one bill: what it paid, or the points the bill earned it.
static db::TableDef cardBillRecord(const char *name)
{
    return table(name, {text("卡号", CardNumber), text("记帐日期", Date), text("记帐时间", Time), text("POS_ID", Site),
                        text("序号", BillNumber), currency("合计"), text("操作员", Operator)},
                 {}, {{"卡号"}, {"记帐日期"}});
}

db::TableDef cardPurchases()
{
    return cardBillRecord("一卡通购物信息");
}

db::TableDef cardPoints()
{
    return cardBillRecord("一卡通积分信息");
}

db::TableDef changeWaiting()
{
    return cardBillRecord("一卡通找零信息");
}

db::TableDef changePending()
{
    return cardBillRecord("一卡通找零预记");
}

db::TableDef chargePending()
{
    // Beside the charge the open bill's header notes: the till's code the server booked it under,
    // which the settings may change before the bill is settled or voided.
    return cardBillRecord("一卡通扣款预记");
}

db::TableDef billChange()
{
    // What each bill the till settled in cash, by credit card or cheque put of its change on a card
    // (0 and no card: none), written with the bill (and copied with it into Misb): a row of an
    // older version's file that asks for a booking of a bill's change is held to it.
    return table("帐单找零转储", {text("记帐日期", Date), text("序号", BillNumber), text("卡号", CardNumber), currency("金额")},
                 {"记帐日期", "序号"});
}

db::TableDef changeBooked()
{
    // The key a till books a bill's change onto a card under, with the card and the amount the
    // server holds booked for it: a booking run again after a stop, or a bill settled again with
    // other lines, moves only the difference, and a bill that is not settled gives back exactly
    // what it put on. A key of an older version has no card and no amount: booked whole.
    return table("找零转储记录",
                 {text("POS_ID", Site), text("记帐日期", Date), text("序号", BillNumber), text("卡号", CardNumber),
                  currency("金额")},
                 {"POS_ID", "记帐日期", "序号"});
}

db::TableDef cardMerges()
{
    // What a merge leaves behind for the bookings still on their way from the tills to an old card.
    return table("一卡通合并记录", {text("原卡号", CardNumber), text("新卡号", CardNumber)}, {}, {{"原卡号"}});
}

db::TableDef pointsGifts()
{
    return table("一卡通积分赠品信息", {text("编码", 2), text("赠品名称", 20), currency("累计购物"),
                                        currency("赠品单价"), text("备注", 20)},
                 {"编码"});
}

std::vector<db::TableDef> promotions()
{
    const auto giftGoods = [](std::vector<db::ColumnDef> columns) {
        for (auto c : {text("编码", GoodsCode), text("品名", GoodsName), text("规格", Spec), text("单位", Unit),
                       number("成本"), number("单价1"), number("单价2"), number("单价3"), number("单价4"),
                       text("品种类别", Category), text("供应商", Supplier), shortInt("赠送数量")})
            columns.push_back(c);
        return columns;
    };
    return {
        table("促销时间表", {text("序号", 2), text("起始时间", Time), text("终止时间", Time), text("起始日期", Date),
                             text("终止日期", Date), text("促销类别", 4), currency("最低限额")},
              {"序号"}),
        table("特价促销商品信息", {text("促销时间", 2), text("编码", GoodsCode), text("品名", GoodsName),
                                   currency("原价"), currency("特价")},
              {}, {{"促销时间", "编码"}}),
        table("赠品促销商品信息", {text("促销时间", 2), text("编码", GoodsCode), text("品名", GoodsName),
                                   shortInt("购买数量")},
              {}, {{"促销时间", "编码"}}),
        table("赠品促销赠品信息", giftGoods({text("促销时间", 2), text("购买商品", GoodsCode)}), {},
              {{"促销时间", "购买商品"}}),
        table("帐单促销赠品信息", giftGoods({text("促销时间", 2)}), {}, {{"促销时间"}}),
    };
}

db::TableDef discountCards()
{
    return table("优惠卡信息", {text("编码", 6), text("卡号", CardNumber), text("优惠级别", PriceLevel),
                                text("有效期", Date)},
                 {}, {{"卡号"}});
}

} // namespace schema::tables
