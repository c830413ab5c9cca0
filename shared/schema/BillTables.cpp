#include "shared/schema/Columns.h"
#include "shared/schema/Tables.h"

namespace schema::tables {

using namespace columns;

db::TableDef serverBillHeaders()
{
    // Exactly these 17 columns in this order: the modem receiver inserts header rows by position.
    // Both bill tables keep a day's rows in the order of their serial numbers, with the columns the
    // live monitor narrows them by, so that its count and the order of its rows come from the index
    // alone; the index serves every reader of a date or a range of dates as well. 分店编码 comes
    // before 帐单预结 so that rows of equal date and number keep their order when a bill is
    // pre-settled or released (a list ordered by date and number stays where it stood).
    return table("帐单头库",
                 {text("分店编码", Branch), text("记帐日期", Date), text("记帐时间", Time), text("POS_ID", Site),
                  text("序号", BillNumber), text("会员单位", MemberUnit), yesNo("一卡通"), text("优惠级别", PriceLevel),
                  currency("合计"), currency("折扣"), currency("实收"), currency("分担金额"), currency("营业外收入"),
                  text("结算方式", PayMethod), text("统计类别", StatCategory), text("操作员", Operator),
                  yesNo("帐单预结")},
                 {"分店编码", "记帐日期", "POS_ID", "序号"}, {{"记帐日期", "序号", "POS_ID", "分店编码", "操作员", "帐单预结"}});
}

db::TableDef serverBillLines()
{
    // The 19 columns that the tills and the exchange fill, then the server's own: 积分统计 (read by
    // the station restore), 记帐 (set on report-disk lines) and 销售类别2 (carried by the modem
    // record). A line's position is its insertion order; a counter column would travel with the
    // positional report-disk copy and collide at the head office.
    return table("帐单库",
                 {text("分店编码", Branch), text("记帐日期", Date), text("记帐时间", Time), text("POS_ID", Site),
                  text("序号", BillNumber), text("编码", GoodsCode), currency("成本"), currency("单价"),
                  currency("优惠价"), currency("数量"), currency("小计"), currency("优惠小计"), currency("成本小计"),
                  text("销售类别", SalesKind), text("操作员", Operator), yesNo("库存统计"), yesNo("库存记帐"),
                  yesNo("帐单预结"), text("仓库编码", Warehouse), yesNo("积分统计"), yesNo("记帐"),
                  text("销售类别2", SalesKind)},
                 {}, {{"分店编码", "记帐日期", "POS_ID", "序号"}, {"记帐日期", "序号", "POS_ID", "分店编码", "操作员", "帐单预结"}, {"编码"}});
}

db::TableDef memberBillsCharged()
{
    // What the daily posting put on a member unit's account for each bill it charged, so that
    // settling the bill takes off exactly that, whatever the posting's switch says by then. A row
    // goes when its bill is settled.
    return table("会员签单记帐",
                 {text("分店编码", Branch), text("记帐日期", Date), text("POS_ID", Site), text("序号", BillNumber),
                  text("帐号", MemberUnit), currency("金额")},
                 {"分店编码", "记帐日期", "POS_ID", "序号"});
}

db::TableDef stationBillHeaders()
{
    return table("帐单头库",
                 {text("记帐日期", Date), text("记帐时间", Time), text("序号", BillNumber), text("会员单位", MemberUnit),
                  yesNo("一卡通"), text("优惠级别", PriceLevel), currency("合计"), currency("折扣"), currency("实收"),
                  currency("分担金额"), currency("营业外收入"), text("结算方式", PayMethod),
                  text("统计类别", StatCategory), text("操作员", Operator), yesNo("帐单预结"), yesNo("结帐"),
                  yesNo("结转")},
                 {"记帐日期", "序号"});
}

db::TableDef stationBillLines()
{
    return table("帐单库",
                 {text("记帐日期", Date), text("记帐时间", Time), text("序号", BillNumber), text("编码", GoodsCode),
                  currency("成本"), currency("单价"), currency("单价2"), currency("单价3"), currency("单价4"),
                  currency("优惠价"), currency("数量"), currency("小计"), currency("优惠小计"), currency("成本小计"),
                  text("销售类别", SalesKind), text("销售类别2", SalesKind), text("操作员", Operator),
                  yesNo("库存统计"), yesNo("积分统计"), yesNo("称重商品"), number("送货服务费率"), number("限购数量"),
                  text("仓库编码", Warehouse), yesNo("结帐"), yesNo("帐单预结"), yesNo("结转")},
                 {}, {{"记帐日期", "序号"}});
}

} // namespace schema::tables
