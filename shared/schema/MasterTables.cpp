/*
 * Defines the master-data tables of the shop's files (goods, categories, suppliers, customers,
 * operators, the operation log) as db::TableDef values built by table() from the column helpers.
 * Several tables come in a server and a station layout under one table name, the station one
 * narrower. serverOperators grows stationOperators by the columns of the rights table, so a right
 * added there becomes a column here.
 */
#include "shared/schema/Columns.h"
#include "shared/schema/OperatorRights.h"
#include "shared/schema/Tables.h"

namespace schema::tables {

using namespace columns;

// The server layout alone has 品名2 and 库存编码, and it names 品种类别 as a third column set beside 条码 and
// 助记码.
db::TableDef serverGoods()
{
    return table("商品信息",
                 {text("编码", GoodsCode), text("条码", Barcode), text("助记码", 6), text("品名", GoodsName),
                  text("品名2", GoodsFullName), text("规格", Spec), text("单位", Unit), number("折合数量"),
                  number("成本"), number("单价1"), number("单价2"), number("单价3"), number("单价4"),
                  text("品种类别", Category), text("供应商", Supplier), text("库存编码", GoodsCode), yesNo("积分统计"),
                  yesNo("库存统计"), number("送货服务费率"), yesNo("称重商品")},
                 {"编码"}, {{"条码"}, {"助记码"}, {"品种类别"}});
}

// The station layout drops 品名2 and 库存编码 and adds the promotion columns 促销类别 (two characters, empty
// by default), 限购数量 and 促销单价.
db::TableDef stationGoods()
{
    return table("商品信息",
                 {text("编码", GoodsCode), text("条码", Barcode), text("助记码", 6), text("品名", GoodsName),
                  text("规格", Spec), text("单位", Unit), number("折合数量"), number("成本"), number("单价1"),
                  number("单价2"), number("单价3"), number("单价4"), text("品种类别", Category),
                  text("供应商", Supplier), text("促销类别", 2, ""), number("限购数量"), currency("促销单价"),
                  yesNo("积分统计"), yesNo("库存统计"), number("送货服务费率"), yesNo("称重商品")},
                 {"编码"}, {{"条码"}, {"助记码"}});
}

// A third table also named 商品信息, sharing only 编码 and 品名 with the other two, with one 单价 in place
// of 单价1 to 单价4.
db::TableDef scaleGoods()
{
    return table("商品信息", {text("编码", GoodsCode), text("品名", GoodsName), number("单价"), text("保质期", 4),
                              text("称重标志", 1), text("商品部门", 4), text("商品数量", 4), text("单位编号", 4)},
                 {"编码"});
}

// The statistics flags, delivery fee rate and the 零售 and 整件 numbers are server columns that
// stationCategories leaves out.
db::TableDef serverCategories()
{
    return table("品种类别", {text("编码", Category), text("类别名称", 16), yesNo("积分统计"), yesNo("库存统计"),
                              number("送货服务费率"), longInt("零售"), longInt("整件")},
                 {"编码"});
}

db::TableDef stationCategories()
{
    return table("品种类别", {text("编码", Category), text("类别名称", 16)}, {"编码"});
}

db::TableDef receiveIssueKinds()
{
    return table("收发类别", {text("编码", Category), text("类别名称", 8), text("收发标志", 1)}, {"编码"});
}

db::TableDef payMethods()
{
    return table("结算方式", {text("编码", PayMethod), text("结算方式", 10), text("统计类别", StatCategory)}, {"编码"});
}

db::TableDef statCategories()
{
    return table("统计类别", {text("统计类别", StatCategory), text("类别名称", 10)}, {"统计类别"});
}

db::TableDef warehouses()
{
    return table("仓库信息", {text("编码", Warehouse), text("仓库名称", 16)}, {"编码"});
}

db::TableDef branches()
{
    return table("分店信息", {text("编码", Branch), text("分店名称", 16), text("分店地址", 20), text("电话", 20),
                              text("联系人", 20), text("传真", 20)},
                 {"编码"});
}

db::TableDef suppliers()
{
    return table("供应商信息",
                 {text("编码", Supplier), text("外码", 1), text("供应商名称", 20), text("类别", Category),
                  text("地址", 30), text("电话", 20), text("邮编", 6), text("联系人", 20), text("传真", 20),
                  text("帐号", 16), text("开户行", 22), text("主要供应商品", 100), text("商品供应情况", 60),
                  text("信誉情况", 30), text("销售及质量反馈", 60)},
                 {"编码"});
}

db::TableDef supplierCategories()
{
    return table("供应商类别", {text("编码", Category), text("类别名称", 16)}, {"编码"});
}

db::TableDef serverCustomers()
{
    return table("客户帐卡",
                 {text("外码", 1), text("帐号", 6), text("客户名称", 20), text("地址", 30), text("电话", 20),
                  text("邮编", 6), text("联系人", 20), text("传真", 20), text("银行帐号", 16), text("开户行", 22),
                  shortInt("客户级别"), text("主要销售商品", 100), text("商品销售情况", 60), text("商誉情况", 30),
                  text("销售及质量反馈", 60), number("挂帐限额"), currency("挂帐金额"), yesNo("帐号封锁"),
                  text("备注", 50)},
                 {"帐号"});
}

db::TableDef stationCustomers()
{
    return table("客户帐卡", {text("外码", 1), text("帐号", 6), text("客户名称", 20), yesNo("帐号封锁"),
                              shortInt("客户级别")},
                 {"帐号"});
}

db::TableDef discountTiers()
{
    return table("分级折扣", {text("操作员", Operator), text("折扣级别", 2), number("消费金额"), number("折扣限额")},
                 {"操作员", "折扣级别"});
}

db::TableDef mnemonics()
{
    return table("助记码信息", {text("字库", 2), text("ID", 10)}, {}, {{"字库", "ID"}});
}

// No key list: LogMove.cpp reads, copies and deletes these rows by rowid instead.
db::TableDef operationLog()
{
    return table("操作日志", {text("操作日期", Date), text("操作时间", LogTime), text("POS_ID", Site),
                              text("操作员", Operator), text("摘要", 255)},
                 {}, {{"操作日期"}});
}

// 校验 is 40 characters because logCheck returns the hex of a SHA-1 digest: 20 bytes, 40 hex digits.
// copyLog deletes a station's note before writing its new one, so each station holds one note at a
// time.
db::TableDef logMoves()
{
    // A station's log rows on their way to the server: those up to the station's row 行号, whose
    // contents give 校验. The server notes them with its copy, so that a move run again after a stop
    // copies them once, and drops the note once the station has deleted them.
    return table("操作日志转入", {text("POS_ID", Site), longInt("行号"), text("校验", 40)}, {"POS_ID"});
}

// Worked count: 12 station columns, then 5 group rights (收银管理 and 系统服务 have none among the seven
// tabs), then 77 item rights, 94 columns in all. Item-right columns follow rightsTable row by row,
// so reordering that table reorders these columns.
db::TableDef serverOperators()
{
    // The station's columns first, in their order; then every menu right, group rights first.
    db::TableDef t = stationOperators();
    for (const rights::Tab &tab : rights::tabs())
        if (!tab.groupRight.isEmpty())
            t.columns.push_back(yesNo(tab.groupRight.toUtf8().constData()));
    for (const rights::ItemRight &right : rights::itemRights())
        t.columns.push_back(yesNo(right.column.toUtf8().constData()));
    return t;
}

// These twelve columns, in this order, are written out again in stationOperatorColumns; a change
// here must be made there too. 收银级别 starts at "1", the first of the levels "1" to "4".
db::TableDef stationOperators()
{
    return table("操作员表", {text("操作员", Operator), text("姓名", OperatorName), text("密码", PasswordHash),
                              yesNo("销售管理"), yesNo("收银管理"), text("收银级别", PriceLevel, "1"), yesNo("收银报表"),
                              yesNo("收银作废"), yesNo("收银退款"), yesNo("收银变价"), yesNo("票据重印"),
                              yesNo("调整日期")},
                 {"操作员"});
}

} // namespace schema::tables
