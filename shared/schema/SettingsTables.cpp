/*
 * Defines the settings tables: device and printer setups, the Serial row, system parameters,
 * receipt texts and the site tables, with a server and a station layout of 网络站点.
 */
#include "shared/schema/Columns.h"
#include "shared/schema/Tables.h"

namespace schema::tables {

using namespace columns;

// 网络站点 and 数据路径 are the pair Serial also carries; InstallSettings fills both from siteCode and
// dataPath.
db::TableDef configSite()
{
    return table("网络站点", {text("网络站点", Site), text("数据路径", Path)});
}

db::TableDef barcodeDevice()
{
    return table("条码设备", {text("端口", 4), text("初始参数", 20), text("数据流量", 1), yesNo("回车换行")});
}

db::TableDef priceScale()
{
    return table("电子计价称", {text("启用", 1), text("串口", 1), text("初始参数", 20), text("数据流量", 1)});
}

db::TableDef receiptPrinter()
{
    return table("打印机设置", {text("端口", 4), text("初始参数", 20), text("数据流量", 1), shortInt("打印纸"),
                                shortInt("打印份数")});
}

db::TableDef serial()
{
    return table("Serial", {text("用户名称", 40), text("技术支持", 60), text("脚注", 38), text("网络站点", Site),
                            text("数据路径", Path), text("仓库编码", Warehouse)});
}

db::TableDef parameters()
{
    return table("系统参数信息", {text("参数编码", 10), text("参数说明", 50), text("参数内容", 50)}, {"参数编码"});
}

db::TableDef serverSites()
{
    // 网络地址 may hold the absolute path of a station's program folder (a shop laid out without a
    // share root), which outgrows the 30 columns 网络站点管理 saves.
    return table("网络站点", {text("编码", Site), text("站点名称", 20), text("站点信息", 20), text("网络地址", Path),
                              yesNo("启用"), yesNo("收银")},
                 {"编码"});
}

// The server layout adds 网络地址 and 收银 to these columns.
db::TableDef stationSites()
{
    return table("网络站点", {text("编码", Site), text("站点名称", 20), text("站点信息", 20), yesNo("启用")}, {"编码"});
}

// Unlike the other site tables, 编码 stands only in the last list, with an empty list before it.
db::TableDef sitesInUse()
{
    return table("网络使用状态", {text("编码", Site), text("站点名称", 20), text("操作员", Operator),
                                  text("操作员姓名", OperatorName), text("站点信息", 20)},
                 {}, {{"编码"}});
}

db::TableDef tillDates()
{
    return table("收银日期信息", {text("编码", Site), text("站点名称", 16), text("站点信息", 20),
                                  text("记帐日期", Date), text("统计日期", Date)},
                 {"编码"});
}

db::TableDef receiptTexts()
{
    return table("页眉页脚", {text("项目", 10), text("说明", 36)}, {"项目"});
}

} // namespace schema::tables
