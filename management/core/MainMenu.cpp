/*
 * Turns the row table below into a list of menu items built once, finds items by name through an
 * index, and works out each item's visibility for an operator's rights. Visibility starts from
 * each item's hidden flag; then each rights tab with a top menu sets that menu and, when it is
 * shown, the items inside it, recursing into submenus and finishing each menu with its followers.
 * An item is on screen only when it and every container above it are visible.
 */
#include "management/core/MainMenu.h"

#include <algorithm>

namespace menu {
namespace {

// A Hidden row gives an item whose hidden field is set, so initialVisibility starts it invisible.
enum Flag { Plain = 0, Hidden = 1 };

// One menu row; its nesting comes only from its level compared with the rows around it, so the
// rows must stay in menu order.
struct Row {
    int level;
    const char *name;
    const char *caption;
    const char *opens; // a form's name, or empty
    int flags = Plain;
};

// The menu, top to bottom; level 0 is the menu bar.
const Row rows[] = {
    {0, "mnu100", "(&R)库房管理", ""},
    {1, "mnu101", "[入库单]管理", "Tzrkd"},
    {1, "mnu102", "[出库单]管理", "Tzckd"},
    {1, "mnu调拨单管理", "[调拨单]管理", "Tzdbd"},
    {1, "mnuS1", "-", ""},
    {1, "mnuExit", "退    出", ""},
    {0, "mnu促销管理", "(&S)促销管理", ""},
    {1, "mnu促销时间管理", "促销时间管理", "Cxtime"},
    {1, "mnu特价促销管理", "特价促销管理", "Hoursales"},
    {1, "mnu赠品促销管理", "赠品促销管理", "Zpcx"},
    {1, "mnu帐单促销管理", "帐单促销管理", "Billsales"},
    {0, "mnu400", "(&Q)查询/打印", ""},
    {1, "mnu401", "实时监控", "Times"},
    {1, "mnu402", "日常操作", ""},
    {2, "mnu40201", "收入查询", "Srcx"},
    {2, "mnu40202", "销售查询", "Xscx"},
    {2, "mnu40203", "帐单查询", "Zdcx"},
    {2, "Q1", "-", ""},
    {2, "mnu40204", "退货查询", "Thcx"},
    {1, "mnu403", "销售查询", ""},
    {2, "mnu40301", "销售明细查询", "Xsmxcx"},
    {2, "mnu40302", "销售汇总查询", "Xshzcx"},
    {2, "mnu40303", "销售综合查询", "Xszhcx"},
    {1, "mnu404", "营业收入查询", ""},
    {2, "mnu40401", "营业收入明细查询", "Srmxcx"},
    {2, "mnu40402", "营业收入汇总查询", "Srhzcx"},
    {1, "mnu405", "销售成本查询", ""},
    {2, "mnu40501", "销售成本明细查询", "Cbmxcx"},
    {2, "mnu40502", "销售成本汇总查询", "Cbhzcx"},
    {1, "Q2", "-", ""},
    {1, "mnu406", "商品信息查询", "Spcxdy"},
    {1, "mnu商品数量查询", "商品数量查询", "Spslcx"},
    {1, "mnu407", "入库明细查询", "Rkmxcx"},
    {1, "mnu出库明细查询", "出库明细查询", "Ckmxcx"},
    {1, "mnu调拨明细查询", "调拨明细查询", "Dbmxcx"},
    {1, "mnu库存数量查询", "库存数量查询", ""},
    {2, "mnu库存明细查询", "库存明细查询", "Kcmxcx"},
    {2, "mnu库存汇总查询", "库存汇总查询", "Kchzcx"},
    {1, "mnu410", "库存缺货查询", "Kcqhcx"},
    {1, "mnu411", "库存报警查询", "Kcbjcx"},
    {1, "mnu412", "滞销商品查询", "Zxspcx"},
    {1, "mnu一卡通信息查询", "一卡通信息查询", ""},
    {2, "mnu充值明细查询", "充值明细查询", "Yktczcx"},
    {1, "Q3", "-", ""},
    {1, "mnu414", "销售统计图", ""},
    {2, "mnu41401", "日统计图<一>", "Rxstjt11"},
    {2, "mnu41402", "日统计图<二>", "Rxstjt21"},
    {2, "Q4", "-", ""},
    {2, "mnu41403", "月统计图<一>", "Yxstjt11"},
    {2, "mnu41404", "月统计图<二>", "Yxstjt21"},
    {2, "Q5", "-", ""},
    {2, "mnu41405", "年统计图<一>", "Nxstjt11"},
    {2, "mnu41406", "年统计图<二>", "Nxstjt21"},
    {0, "mnu500", "(&C)系统初始", ""},
    {1, "mnu501", "收发类别管理", "Sflb"},
    {1, "mnu502", "品种参数管理", ""},
    {2, "mnu50201", "品种类别管理", "Pzlb"},
    {2, "mnuC1", "-", ""},
    {2, "mnu商品信息管理1", "商品信息管理[1]", "Spxx"},
    {2, "mnu商品信息管理2", "商品信息管理[2]", "Spxx2"},
    {2, "mnuC2", "-", ""},
    {2, "mnu调整统计信息", "调整统计信息", "Tztjxx"},
    {1, "mnu504", "库存限额管理", "Kcxe"},
    {1, "mnu507", "结算方式管理", "Jsfs"},
    {1, "mnu一卡通管理", "一卡通管理", "Yktgl"},
    {1, "mnu仓库信息管理", "仓库信息管理", "Ckxxgl"},
    {0, "mnu600", "(&X)系统服务", ""},
    {1, "mnu601", "更换操作员", "Login"},
    {1, "mnu602", "修改操作员密码", "Pass"},
    {1, "mnu603", "修改一卡通密码", "Pass_czk"},
    {1, "mnu604", "操作员管理", "User"},
    {1, "mnu分级折扣管理", "分级折扣管理", "Fjzkgl"},
    {1, "mnu一卡通服务", "一卡通服务", ""},
    {2, "mnu605", "充值管理", "Yktczgl"},
    {2, "mnu509", "积分赠品管理", "Yktjfzpgl"},
    {2, "mnu606", "积分赠品领取", "Yktjfzplq"},
    {1, "mnu助记码管理", "助记码管理", "Zjmgl"},
    {1, "mnu607", "系统参数管理", "Xtcsb"},
    {1, "mnu608", "票面信息管理", "Pmfjxx"},
    {1, "mnu609", "操作日志管理", "Blackbox"},
    {1, "mnu610", "营业日志管理", "", Hidden},
    {1, "mnu分店信息管理", "分店信息管理", "Shop"},
    {1, "mnu611", "网络站点管理", "Possz"},
    {1, "mnu612", "网络使用状态", "Netuser"},
    {1, "X1", "-", ""},
    {1, "mnu613", "数据备份", "Backup"},
    {1, "mnu614", "数据恢复", "Restore"},
    {1, "mnu615", "数据维护", "Sjwh"},
    {1, "mnu帐单清除", "帐单清除", ""},
    {2, "mnu销售帐单清除", "销售帐单清除", "Xszdqc"},
    {2, "mnu未结帐单清除", "未结帐单清除", "Wjzdqc"},
    {1, "mnu帐单预结管理", "帐单预结管理", "Zdyjgl"},
    {1, "X3", "-", ""},
    {1, "mnu远程数据汇总", "远程数据汇总", ""},
    {2, "mnu建立上报盘", "建立上报盘", "Download"},
    {2, "mnu接收上报盘", "接收上报盘", "Load"},
    {2, "X4", "-", ""},
    {2, "mnuModem管理", "Modem管理", "Modem"},
    {2, "mnu远程数据发送", "远程数据发送", "Remotfs"},
    {2, "mnu远程数据接收", "远程数据接收", "Remotjs"},
    {1, "X2", "-", ""},
    {1, "mnu收银日期管理", "收银日期管理", "Posdate"},
    {1, "mnu网络数据收发", "网络数据收发", "Sjfs"},
    {1, "mnu618", "每日销售记帐", "Postj"},
    {1, "mnu生成条码称信息", "生成条码称信息", "Sctmcxx"},
    {0, "mnu往来单位", "(&D)往来单位", ""},
    {1, "mnu客户管理", "客户管理", ""},
    {2, "mnuKhcx", "客户查询", "Khcx"},
    {2, "mnuKhzk", "客户帐卡管理", "Khzk"},
    {2, "mnuKhqkmx", "客户欠款明细", "Khqkcx"},
    {2, "mnuKhqkfx", "客户高额欠款分析", "Khqkfx"},
    {1, "mnu供应商管理", "供应商管理", ""},
    {2, "mnuGyscx", "供应商查询", "Gyscx"},
    {2, "mnuGyslb", "供应商类别", "Gyslb"},
    {2, "mnu506", "供应商管理", "Gysxx"},
    {0, "help", "(&H)帮助", ""},
    {1, "help_bzzt", "帮助主题", "", Hidden},
    {1, "help_jsjc", "技术支持", "Jszc"},
    {1, "help_online", "在线帮助", ""},
    {1, "help_tip", "日积月累", "Tip", Hidden},
    {1, "help_about", "关于Lumora", "About"},
};

// Items without a right of their own whose visibility follows other items of their menu: shown
// when one of `anyOf` is shown and, if `andAnyOf` is given, also one of those.
struct Follower {
    // The separator or item whose state is set; it must name a row, since applyInside looks up its
    // parent with find and dereferences the result.
    const char *item;
    std::vector<const char *> anyOf;
    std::vector<const char *> andAnyOf;
};

const std::vector<Follower> &followers()
{
    // Built once on first use. Each entry is applied only while applyInside handles the menu that
    // holds its item, after that menu's own items are set.
    static const std::vector<Follower> f = {
        {"Q1", {"mnu40201", "mnu40202", "mnu40203"}, {"mnu40204"}},
        {"Q2", {"mnu406", "mnu407", "mnu库存数量查询", "mnu410", "mnu411", "mnu412", "mnu一卡通信息查询"}, {}},
        {"Q3", {"mnu414"}, {}},
        {"Q4", {"mnu41403", "mnu41404"}, {}},
        {"Q5", {"mnu41405", "mnu41406"}, {}},
        {"mnuC1", {"mnu50201"}, {"mnu商品信息管理1", "mnu商品信息管理2"}},
        {"mnuC2", {"mnu商品信息管理1", "mnu商品信息管理2", "mnu调整统计信息"}, {}},
        {"X1", {"mnu613", "mnu614", "mnu615", "mnu远程数据汇总"}, {}},
        {"X2", {"mnu618"}, {}},
        {"X4", {"mnu远程数据发送", "mnu远程数据接收"}, {"mnu建立上报盘", "mnu接收上报盘"}},
        {"mnuModem管理", {"mnu远程数据发送", "mnu远程数据接收"}, {}},
    };
    return f;
}

// The checks run in order. A row followed by deeper rows is a Submenu whatever its caption, and a
// "-" caption makes a Separator before the opens field is looked at. mnu610, with no form and no
// special name, ends as None.
Command commandOf(const Row &row, bool hasChildren)
{
    const QString name = QString::fromUtf8(row.name);
    if (hasChildren)
        return Command::Submenu;
    if (QString::fromUtf8(row.caption) == QLatin1String("-"))
        return Command::Separator;
    if (*row.opens)
        return Command::Form;
    if (name == QLatin1String("mnuExit"))
        return Command::Exit;
    if (name == QLatin1String("help_bzzt"))
        return Command::HelpPage;
    if (name == QLatin1String("help_online"))
        return Command::OnlineHelp;
    return Command::None;
}

// Walks the rows once, keeping in containers the last name seen at each level. An item's parent is
// the entry one level up, so mnu40201 at level 2 gets mnu402, the latest level-1 row before it.
std::vector<Item> buildItems()
{
    std::vector<Item> list;
    const int count = int(std::size(rows));
    QString containers[3];
    for (int i = 0; i < count; ++i) {
        const Row &r = rows[i];
        // A row has children exactly when the next row is deeper; the last row never has any.
        const bool hasChildren = i + 1 < count && rows[i + 1].level > r.level;
        Item item;
        item.name = QString::fromUtf8(r.name);
        item.caption = QString::fromUtf8(r.caption);
        item.level = r.level;
        item.command = commandOf(r, hasChildren);
        item.form = QString::fromUtf8(r.opens);
        item.hidden = r.flags & Hidden;
        item.parent = r.level > 0 ? containers[r.level - 1] : QString();
        if (item.name == QLatin1String("mnuExit"))
            item.shortcut = QStringLiteral("Ctrl+X");
        // Recorded after the parent lookup, so later rows of deeper levels find this one as their
        // container.
        containers[r.level] = item.name;
        list.push_back(item);
    }
    return list;
}

// A name missing from the state counts as not shown, since value gives false for it.
bool anyShown(const Visibility &state, const std::vector<const char *> &names)
{
    for (const char *n : names)
        if (state.value(QString::fromUtf8(n)))
            return true;
    return false;
}

// Looks only at direct children that have a right of their own, scanning every item. A nested
// submenu among them does not count, however its own items are granted.
bool anyChildGranted(const QString &container, const rights::Granted &granted)
{
    for (const Item &child : items())
        if (child.parent == container)
            if (const rights::ItemRight *r = rights::rightOfItem(child.name); r && granted.contains(r->column))
                return true;
    return false;
}

// Sets the items of a shown menu: each item with a right from it, each submenu without a right
// from its items' rights, then the separators and items that follow others.
void applyInside(Visibility &state, const QString &container, const rights::Granted &granted)
{
    // An item with a right takes it from granted. A submenu without a right is shown when a direct
    // child's right is granted, and only then are its contents set, so a hidden submenu keeps its
    // items' states. Items with neither, such as separators, keep their state.
    for (const Item &child : items()) {
        if (child.parent != container)
            continue;
        if (const rights::ItemRight *r = rights::rightOfItem(child.name)) {
            state[child.name] = granted.contains(r->column);
        } else if (child.command == Command::Submenu) {
            const bool shown = anyChildGranted(child.name, granted);
            state[child.name] = shown;
            if (shown)
                applyInside(state, child.name, granted);
        }
    }
    // Followers run after the first pass so they read this menu's new states. Q1 under mnu402, for
    // example, is shown only when one of mnu40201 to mnu40203 is shown and mnu40204 is shown too.
    for (const Follower &f : followers()) {
        const QString name = QString::fromUtf8(f.item);
        if (find(name)->parent != container)
            continue;
        state[name] = anyShown(state, f.anyOf) && (f.andAnyOf.empty() || anyShown(state, f.andAnyOf));
    }
}

} // namespace

const std::vector<Item> &items()
{
    // Built on the first call and kept for the program's life, so pointers that find returns into
    // it stay valid.
    static const std::vector<Item> list = buildItems();
    return list;
}

const Item *find(const QString &name)
{
    // A name-to-position index built once from items(); an unknown name gives nullptr.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(items().size()); ++i)
            h.insert(items()[i].name, i);
        return h;
    }();
    auto it = index.constFind(name);
    return it == index.cend() ? nullptr : &items()[*it];
}

Visibility initialVisibility()
{
    Visibility state;
    // Every item starts visible except the Hidden rows: mnu610, help_bzzt and help_tip.
    for (const Item &item : items())
        state.insert(item.name, !item.hidden);
    return state;
}

void applyRights(Visibility &state, const rights::Granted &granted)
{
    // Tabs without a top menu are skipped. With a group right, the top menu's state is that right,
    // and a refused menu leaves its contents untouched. Without a group right, the top menu keeps
    // its state and only its contents are set.
    for (const rights::Tab &tab : rights::tabs()) {
        if (tab.topMenu.isEmpty())
            continue;
        if (!tab.groupRight.isEmpty()) {
            const bool shown = granted.contains(tab.groupRight);
            state[tab.topMenu] = shown;
            if (!shown)
                continue;
        }
        applyInside(state, tab.topMenu, granted);
    }
}

bool onScreen(const Visibility &state, const QString &name)
{
    // Climbs from the item through its parents; any container whose state is false or absent hides
    // it. For an unknown name the loop never runs, and the final check returns false.
    for (const Item *item = find(name); item; item = item->parent.isEmpty() ? nullptr : find(item->parent))
        if (!state.value(item->name))
            return false;
    return find(name) != nullptr;
}

QSet<QString> itemsOnScreen(const rights::Granted &granted)
{
    // Starts from the creation-time states on each call, so one operator's rights leave no trace
    // in the next result.
    Visibility state = initialVisibility();
    applyRights(state, granted);
    QSet<QString> shown;
    for (const Item &item : items())
        if (onScreen(state, item.name))
            shown.insert(item.name);
    return shown;
}

bool offersForm(const rights::Granted &granted, const QString &form)
{
    // Rebuilds the whole visibility on each call; the form is offered when any on-screen Form item
    // opens it.
    const QSet<QString> shown = itemsOnScreen(granted);
    return std::any_of(items().begin(), items().end(), [&](const Item &item) {
        return item.command == Command::Form && item.form == form && shown.contains(item.name);
    });
}

QString onlineHelpAddress() { return QStringLiteral(SHOP_HELP_ADDRESS); }

} // namespace menu
