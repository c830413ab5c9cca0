/*
 * Declares the work tables the report forms fill. Query's work tables are built afresh on each
 * call. The shift-report tables and the income-query table are built once and handed out by
 * reference.
 */
#include "shared/schema/Columns.h"
#include "shared/schema/Schema.h"
#include "shared/schema/Tables.h"

namespace schema {

using namespace columns;

// Each call returns new definitions. 商品信息 is the only one keyed (on 编码). The others get an index
// on 编码 instead of a key.
std::vector<db::TableDef> tables::queryWorkTables()
{
    // Copied columns keep the type of their source; 品名 takes the full name 品名2 as well.
    return {
        table("商品信息", {text("编码", GoodsCode), text("条码", Barcode), text("品名", GoodsFullName),
                           text("规格", Spec), text("单位", Unit), number("单价1"), text("供应商", Supplier)},
              {"编码"}),
        table("出入调明细查询", {text("记帐日期", Date), longInt("记帐单号"), text("记帐单位", Supplier),
                                 text("编码", GoodsCode), currency("单价"), number("数量"), currency("小计"),
                                 text("采购员", OperatorName), text("备注", 16)},
              {}, {{"编码"}}),
        table("销售汇总查询", {text("编码", GoodsCode), currency("数量小计"), currency("金额小计"),
                               currency("成本小计"), currency("销售毛利"), number("销售毛利率")},
              {}, {{"编码"}}),
        table("销售明细查询", {text("序号", BillNumber), text("编码", GoodsCode), currency("单价"), currency("成本"),
                               currency("数量"), currency("金额"), currency("成本小计")},
              {}, {{"编码"}}),
        table("库存数量汇总", {text("编码", GoodsCode), number("库存量")}, {}, {{"编码"}}),
    };
}

const std::vector<db::TableDef> &shiftReportTables()
{
    // Function-local static: built on the first call, initialised once even with concurrent
    // callers, and shared by reference with every caller until exit. None of these tables is given
    // a key or index.
    static const std::vector<db::TableDef> list = {
        table("交班审核1", {text("结算方式", PayMethod), currency("合计"), currency("折扣合计"), currency("营业外合计")}),
        table("交班审核", {text("结算方式", 10), currency("合计"), currency("折扣合计"), currency("营业外合计"),
                           text("统计类别", StatCategory)}),
        table("收入日报11", {text("统计类别", StatCategory), currency("小_计")}),
        table("收入日报1", {text("统计类别", StatCategory), text("类别名称", 10), currency("小计")}),
        table("收入日报21", {text("品种类别", Category), currency("合_计")}),
        table("收入日报2", {text("编码", Category), text("类别名称", 16), currency("合计")}),
        // 找零转储值: the change the bills put onto stored-value cards, which the drawer holds beside
        // the takings.
        table("收入日报3", {currency("折扣"), currency("营业外收入"), currency("销售赠品"), currency("找零转储值")}),
    };
    return list;
}

const db::TableDef &incomeQueryTable()
{
    // Built once like the shift-report list; callers hold a reference to the same definition.
    static const db::TableDef t =
        table("临时收入查询1", {text("统计类别", StatCategory), currency("小计"), currency("分担")});
    return t;
}

} // namespace schema
