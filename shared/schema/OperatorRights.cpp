/*
 * Holds the operator rights as static tables: rightsTable lists each menu right tab by tab, and
 * itemRights flattens it into ItemRight values in the same order, filling in captions. tabs gives
 * the seven tabs of the rights editor, and cashierRights the till's seven Yes/No rights. Each is a
 * function-local static built once on its first call, so the pointers the two lookups return stay
 * valid until the program ends.
 */
#include "shared/schema/OperatorRights.h"

namespace rights {
namespace {

// One right as written in rightsTable; each field is a UTF-8 literal that itemRights turns into a
// QString.
struct Row {
    const char *column;
    const char *checkBox;
    const char *checkCaption; // nullptr: the column name
    const char *menuItem;
    // Either the tab's top menu, as "mnu100" for 库房管理, or another menu such as "mnu402".
    const char *inside;
};

// tab must equal the caption of an entry in tabs(), since itemRights copies it into
// ItemRight::tab; all six tabs here do. 收银管理 has no rows here; its rights are the cashierRights.
struct TabRows {
    const char *tab;
    std::vector<Row> rows;
};

// The order of tabs and rows is the order of itemRights and of the item-right columns
// serverOperators appends: 3, 4, 28, 9, 26 and 7 rows, 77 in all. A given checkCaption differs
// from the column, as "日销售统计图1" shown as "日销售统计图<一>".
const std::vector<TabRows> &rightsTable()
{
    static const std::vector<TabRows> t = {
        {"库房管理",
         {
             {"入库单管理", "chk101", "[入库单]管理", "mnu101", "mnu100"},
             {"出库单管理", "chk102", "[出货单]管理", "mnu102", "mnu100"},
             {"调拨单管理", "chk103", "[调拨单]管理", "mnu调拨单管理", "mnu100"},
         }},
        {"促销管理",
         {
             {"促销时间管理", "chk促销时间管理", nullptr, "mnu促销时间管理", "mnu促销管理"},
             {"特价促销管理", "chk特价促销管理", nullptr, "mnu特价促销管理", "mnu促销管理"},
             {"赠品促销管理", "chk赠品促销管理", nullptr, "mnu赠品促销管理", "mnu促销管理"},
             {"帐单促销管理", "chk帐单促销管理", nullptr, "mnu帐单促销管理", "mnu促销管理"},
         }},
        {"查询/打印",
         {
             {"实时监控", "chk401", nullptr, "mnu401", "mnu400"},
             {"收入查询", "chk40201", nullptr, "mnu40201", "mnu402"},
             {"销售查询", "chk40202", nullptr, "mnu40202", "mnu402"},
             {"帐单查询", "chk40203", nullptr, "mnu40203", "mnu402"},
             {"退货查询", "chk40204", nullptr, "mnu40204", "mnu402"},
             {"销售明细查询", "chk40301", nullptr, "mnu40301", "mnu403"},
             {"销售汇总查询", "chk40302", nullptr, "mnu40302", "mnu403"},
             {"销售综合查询", "chk40303", nullptr, "mnu40303", "mnu403"},
             {"营业收入明细查询", "chk40401", nullptr, "mnu40401", "mnu404"},
             {"营业收入汇总查询", "chk40402", nullptr, "mnu40402", "mnu404"},
             {"销售成本明细查询", "chk40501", nullptr, "mnu40501", "mnu405"},
             {"销售成本汇总查询", "chk40502", nullptr, "mnu40502", "mnu405"},
             {"商品信息查询", "chk406", nullptr, "mnu406", "mnu400"},
             {"商品数量查询", "chk商品数量查询", nullptr, "mnu商品数量查询", "mnu400"},
             {"入库明细查询", "chk407", nullptr, "mnu407", "mnu400"},
             {"出库明细查询", "chk出库明细查询", nullptr, "mnu出库明细查询", "mnu400"},
             {"调拨明细查询", "chk调拨明细查询", nullptr, "mnu调拨明细查询", "mnu400"},
             {"库存数量查询", "chk409", nullptr, "mnu库存数量查询", "mnu400"},
             {"库存缺货查询", "chk410", nullptr, "mnu410", "mnu400"},
             {"库存报警查询", "chk411", nullptr, "mnu411", "mnu400"},
             {"滞销商品查询", "chk412", nullptr, "mnu412", "mnu400"},
             {"充值明细查询", "chk413", nullptr, "mnu充值明细查询", "mnu一卡通信息查询"},
             {"日销售统计图1", "chk41401", "日销售统计图<一>", "mnu41401", "mnu414"},
             {"日销售统计图2", "chk41402", "日销售统计图<二>", "mnu41402", "mnu414"},
             {"月销售统计图1", "chk41403", "月销售统计图<一>", "mnu41403", "mnu414"},
             {"月销售统计图2", "chk41404", "月销售统计图<二>", "mnu41404", "mnu414"},
             {"年销售统计图1", "chk41405", "年销售统计图<一>", "mnu41405", "mnu414"},
             {"年销售统计图2", "chk41406", "年销售统计图<二>", "mnu41406", "mnu414"},
         }},
        {"系统初始",
         {
             {"收发类别管理", "chk501", nullptr, "mnu501", "mnu500"},
             {"品种类别管理", "chk50201", nullptr, "mnu50201", "mnu502"},
             {"商品信息管理1", "chk50202", "商品信息管理[1]", "mnu商品信息管理1", "mnu502"},
             {"商品信息管理2", "chk50203", "商品信息管理[2]", "mnu商品信息管理2", "mnu502"},
             {"调整统计信息", "chk调整统计信息", nullptr, "mnu调整统计信息", "mnu502"},
             {"库存限额管理", "chk504", nullptr, "mnu504", "mnu500"},
             {"结算方式管理", "chk507", nullptr, "mnu507", "mnu500"},
             {"一卡通管理", "chk508", nullptr, "mnu一卡通管理", "mnu500"},
             {"仓库信息管理", "chk503", nullptr, "mnu仓库信息管理", "mnu500"},
         }},
        {"系统服务",
         {
             {"操作员管理", "chk604", nullptr, "mnu604", "mnu600"},
             {"分级折扣管理", "chk分级折扣管理", nullptr, "mnu分级折扣管理", "mnu600"},
             {"一卡通充值管理", "chk605", "充值管理", "mnu605", "mnu一卡通服务"},
             {"一卡通积分赠品管理", "chk509", "积分赠品管理", "mnu509", "mnu一卡通服务"},
             {"一卡通积分赠品领取", "chk606", "积分赠品领取", "mnu606", "mnu一卡通服务"},
             {"助记码管理", "chk助记码管理", nullptr, "mnu助记码管理", "mnu600"},
             {"系统参数管理", "chk607", nullptr, "mnu607", "mnu600"},
             {"票面信息管理", "chk608", nullptr, "mnu608", "mnu600"},
             {"操作日志管理", "chk609", nullptr, "mnu609", "mnu600"},
             {"分店信息管理", "chk分店信息", "分店信息管理", "mnu分店信息管理", "mnu600"},
             {"网络站点管理", "chk611", nullptr, "mnu611", "mnu600"},
             {"网络使用状态", "chk612", nullptr, "mnu612", "mnu600"},
             {"数据备份", "chk613", nullptr, "mnu613", "mnu600"},
             {"数据恢复", "chk614", nullptr, "mnu614", "mnu600"},
             {"数据维护", "chk615", nullptr, "mnu615", "mnu600"},
             {"销售帐单清除", "chk销售帐单清除", nullptr, "mnu销售帐单清除", "mnu帐单清除"},
             {"未结帐单清除", "chk未结帐单清除", nullptr, "mnu未结帐单清除", "mnu帐单清除"},
             {"帐单预结管理", "chk帐单预结管理", nullptr, "mnu帐单预结管理", "mnu600"},
             {"建立上报盘", "chk619", nullptr, "mnu建立上报盘", "mnu远程数据汇总"},
             {"接收上报盘", "chk620", nullptr, "mnu接收上报盘", "mnu远程数据汇总"},
             {"远程数据发送", "chk远程数据发送", nullptr, "mnu远程数据发送", "mnu远程数据汇总"},
             {"远程数据接收", "chk远程数据接收", nullptr, "mnu远程数据接收", "mnu远程数据汇总"},
             {"收银日期管理", "chk收银日期管理", nullptr, "mnu收银日期管理", "mnu600"},
             {"网络数据收发", "chk网络数据收发", nullptr, "mnu网络数据收发", "mnu600"},
             {"每日销售记帐", "chk618", nullptr, "mnu618", "mnu600"},
             {"生成条码称信息", "chk生成条码称信息", nullptr, "mnu生成条码称信息", "mnu600"},
         }},
        {"往来单位",
         {
             {"客户查询", "chk客户查询", nullptr, "mnuKhcx", "mnu客户管理"},
             {"客户帐卡管理", "chk客户帐卡管理", nullptr, "mnuKhzk", "mnu客户管理"},
             {"客户欠款明细", "chk客户欠款明细", nullptr, "mnuKhqkmx", "mnu客户管理"},
             {"客户高额欠款分析", "chk客户高额欠款分析", nullptr, "mnuKhqkfx", "mnu客户管理"},
             {"供应商查询", "chk供应商查询", nullptr, "mnuGyscx", "mnu供应商管理"},
             {"供应商类别", "chk供应商类别", nullptr, "mnuGyslb", "mnu供应商管理"},
             {"供应商管理", "chk供应商管理", nullptr, "mnu506", "mnu供应商管理"},
         }},
    };
    return t;
}

} // namespace

// 收银管理 has neither group right nor top menu, and 系统服务 has a top menu ("mnu600") but no group
// right, so serverOperators adds five group-right columns from these seven tabs.
const std::vector<Tab> &tabs()
{
    static const std::vector<Tab> t = {
        {QStringLiteral("收银管理"), QStringLiteral("fraSyy"), {}, {}},
        {QStringLiteral("库房管理"), QStringLiteral("fra100"), QStringLiteral("库房管理"), QStringLiteral("mnu100")},
        {QStringLiteral("促销管理"), QStringLiteral("fraCxgl"), QStringLiteral("促销管理"), QStringLiteral("mnu促销管理")},
        {QStringLiteral("查询/打印"), QStringLiteral("fra400"), QStringLiteral("查询/打印"), QStringLiteral("mnu400")},
        {QStringLiteral("系统初始"), QStringLiteral("fra500"), QStringLiteral("系统初始"), QStringLiteral("mnu500")},
        {QStringLiteral("系统服务"), QStringLiteral("fra600"), {}, QStringLiteral("mnu600")},
        {QStringLiteral("往来单位"), QStringLiteral("fra往来单位"), QStringLiteral("往来单位"), QStringLiteral("mnu往来单位")},
    };
    return t;
}

const std::vector<ItemRight> &itemRights()
{
    // Built once by a lambda at the static's initialization; a null checkCaption takes the column,
    // so {"实时监控", "chk401", nullptr, ...} gets the caption "实时监控".
    static const std::vector<ItemRight> rights = [] {
        std::vector<ItemRight> list;
        for (const TabRows &tab : rightsTable())
            for (const Row &r : tab.rows)
                list.push_back({QString::fromUtf8(r.column), QString::fromUtf8(tab.tab), QString::fromUtf8(r.checkBox),
                                QString::fromUtf8(r.checkCaption ? r.checkCaption : r.column),
                                QString::fromUtf8(r.menuItem), QString::fromUtf8(r.inside)});
        return list;
    }();
    return rights;
}

const std::vector<CashierRight> &cashierRights()
{
    // All seven columns are Yes/No columns of stationOperators; that table's 销售管理 and the text
    // 收银级别 are not in this list.
    static const std::vector<CashierRight> rights = {
        {QStringLiteral("收银管理"), QStringLiteral("chk收银管理"), QStringLiteral("收银管理")},
        {QStringLiteral("收银报表"), QStringLiteral("chkBb"), QStringLiteral("打印报表")},
        {QStringLiteral("收银作废"), QStringLiteral("chkZf"), QStringLiteral("帐单作废")},
        {QStringLiteral("收银退款"), QStringLiteral("chkTk"), QStringLiteral("退货退款")},
        {QStringLiteral("收银变价"), QStringLiteral("chkBj"), QStringLiteral("变价销售")},
        {QStringLiteral("票据重印"), QStringLiteral("chk票据重印"), QStringLiteral("票据重印")},
        {QStringLiteral("调整日期"), QStringLiteral("chk调整日期"), QStringLiteral("调整日期")},
    };
    return rights;
}

// Linear search over the seven tabs: the first with an equal caption wins, and nullptr comes back
// when none matches, so callers must check before use.
const Tab *tabByCaption(const QString &caption)
{
    for (const Tab &t : tabs())
        if (t.caption == caption)
            return &t;
    return nullptr;
}

// Finds a right by its menu item, e.g. "mnu101" gives 入库单管理; a menu that only holds items, such as
// "mnu100" or "mnu600", is no row's menuItem and gives nullptr.
const ItemRight *rightOfItem(const QString &menuItem)
{
    for (const ItemRight &r : itemRights())
        if (r.menuItem == menuItem)
            return &r;
    return nullptr;
}

} // namespace rights

namespace schema {

// Written out apart from stationOperators() in MasterTables.cpp, in the same twelve-column order;
// the two must change together.
const QStringList &stationOperatorColumns()
{
    static const QStringList columns = {"操作员",   "姓名",     "密码",     "销售管理", "收银管理", "收银级别",
                                        "收银报表", "收银作废", "收银退款", "收银变价", "票据重印", "调整日期"};
    return columns;
}

} // namespace schema
