// The main window's menu as the operator meets it: every item in its place, and the rights that
// show, hide and guard them.
#include "management/Forms.h"
#include "management/core/Globals.h"
#include "management/core/MDIFrm.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ShellRecorder.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// The menu as the shop's documents give it: dots for the level, then name|caption|form, and
// "hidden" for the items hidden when the window is created.
const char *const ExpectedMenu = R"(
mnu100|(&R)库房管理|
.mnu101|[入库单]管理|Tzrkd
.mnu102|[出库单]管理|Tzckd
.mnu调拨单管理|[调拨单]管理|Tzdbd
.mnuS1|-|
.mnuExit|退    出|
mnu促销管理|(&S)促销管理|
.mnu促销时间管理|促销时间管理|Cxtime
.mnu特价促销管理|特价促销管理|Hoursales
.mnu赠品促销管理|赠品促销管理|Zpcx
.mnu帐单促销管理|帐单促销管理|Billsales
mnu400|(&Q)查询/打印|
.mnu401|实时监控|Times
.mnu402|日常操作|
..mnu40201|收入查询|Srcx
..mnu40202|销售查询|Xscx
..mnu40203|帐单查询|Zdcx
..Q1|-|
..mnu40204|退货查询|Thcx
.mnu403|销售查询|
..mnu40301|销售明细查询|Xsmxcx
..mnu40302|销售汇总查询|Xshzcx
..mnu40303|销售综合查询|Xszhcx
.mnu404|营业收入查询|
..mnu40401|营业收入明细查询|Srmxcx
..mnu40402|营业收入汇总查询|Srhzcx
.mnu405|销售成本查询|
..mnu40501|销售成本明细查询|Cbmxcx
..mnu40502|销售成本汇总查询|Cbhzcx
.Q2|-|
.mnu406|商品信息查询|Spcxdy
.mnu商品数量查询|商品数量查询|Spslcx
.mnu407|入库明细查询|Rkmxcx
.mnu出库明细查询|出库明细查询|Ckmxcx
.mnu调拨明细查询|调拨明细查询|Dbmxcx
.mnu库存数量查询|库存数量查询|
..mnu库存明细查询|库存明细查询|Kcmxcx
..mnu库存汇总查询|库存汇总查询|Kchzcx
.mnu410|库存缺货查询|Kcqhcx
.mnu411|库存报警查询|Kcbjcx
.mnu412|滞销商品查询|Zxspcx
.mnu一卡通信息查询|一卡通信息查询|
..mnu充值明细查询|充值明细查询|Yktczcx
.Q3|-|
.mnu414|销售统计图|
..mnu41401|日统计图<一>|Rxstjt11
..mnu41402|日统计图<二>|Rxstjt21
..Q4|-|
..mnu41403|月统计图<一>|Yxstjt11
..mnu41404|月统计图<二>|Yxstjt21
..Q5|-|
..mnu41405|年统计图<一>|Nxstjt11
..mnu41406|年统计图<二>|Nxstjt21
mnu500|(&C)系统初始|
.mnu501|收发类别管理|Sflb
.mnu502|品种参数管理|
..mnu50201|品种类别管理|Pzlb
..mnuC1|-|
..mnu商品信息管理1|商品信息管理[1]|Spxx
..mnu商品信息管理2|商品信息管理[2]|Spxx2
..mnuC2|-|
..mnu调整统计信息|调整统计信息|Tztjxx
.mnu504|库存限额管理|Kcxe
.mnu507|结算方式管理|Jsfs
.mnu一卡通管理|一卡通管理|Yktgl
.mnu仓库信息管理|仓库信息管理|Ckxxgl
mnu600|(&X)系统服务|
.mnu601|更换操作员|Login
.mnu602|修改操作员密码|Pass
.mnu603|修改一卡通密码|Pass_czk
.mnu604|操作员管理|User
.mnu分级折扣管理|分级折扣管理|Fjzkgl
.mnu一卡通服务|一卡通服务|
..mnu605|充值管理|Yktczgl
..mnu509|积分赠品管理|Yktjfzpgl
..mnu606|积分赠品领取|Yktjfzplq
.mnu助记码管理|助记码管理|Zjmgl
.mnu607|系统参数管理|Xtcsb
.mnu608|票面信息管理|Pmfjxx
.mnu609|操作日志管理|Blackbox
.mnu610|营业日志管理||hidden
.mnu分店信息管理|分店信息管理|Shop
.mnu611|网络站点管理|Possz
.mnu612|网络使用状态|Netuser
.X1|-|
.mnu613|数据备份|Backup
.mnu614|数据恢复|Restore
.mnu615|数据维护|Sjwh
.mnu帐单清除|帐单清除|
..mnu销售帐单清除|销售帐单清除|Xszdqc
..mnu未结帐单清除|未结帐单清除|Wjzdqc
.mnu帐单预结管理|帐单预结管理|Zdyjgl
.X3|-|
.mnu远程数据汇总|远程数据汇总|
..mnu建立上报盘|建立上报盘|Download
..mnu接收上报盘|接收上报盘|Load
..X4|-|
..mnuModem管理|Modem管理|Modem
..mnu远程数据发送|远程数据发送|Remotfs
..mnu远程数据接收|远程数据接收|Remotjs
.X2|-|
.mnu收银日期管理|收银日期管理|Posdate
.mnu网络数据收发|网络数据收发|Sjfs
.mnu618|每日销售记帐|Postj
.mnu生成条码称信息|生成条码称信息|Sctmcxx
mnu往来单位|(&D)往来单位|
.mnu客户管理|客户管理|
..mnuKhcx|客户查询|Khcx
..mnuKhzk|客户帐卡管理|Khzk
..mnuKhqkmx|客户欠款明细|Khqkcx
..mnuKhqkfx|客户高额欠款分析|Khqkfx
.mnu供应商管理|供应商管理|
..mnuGyscx|供应商查询|Gyscx
..mnuGyslb|供应商类别|Gyslb
..mnu506|供应商管理|Gysxx
help|(&H)帮助|
.help_bzzt|帮助主题||hidden
.help_jsjc|技术支持|Jszc
.help_online|在线帮助|
.help_tip|日积月累|Tip|hidden
.help_about|关于Lumora|About
)";

struct MenuLine {
    int level;
    QString name, caption, form;
    bool hidden;
    QString shortcut;
};

std::vector<MenuLine> expectedMenu()
{
    std::vector<MenuLine> lines;
    for (QString line : QString::fromUtf8(ExpectedMenu).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        int level = 0;
        while (line.startsWith(QLatin1Char('.'))) {
            ++level;
            line.remove(0, 1);
        }
        const QStringList f = line.split(QLatin1Char('|'));
        lines.push_back({level, f[0], f[1], f[2], f.size() > 3 && f[3] == QLatin1String("hidden"),
                         f[0] == QLatin1String("mnuExit") ? QStringLiteral("Ctrl+X") : QString()});
    }
    return lines;
}

// The menu bar as shown: every action with its level, depth first.
void walk(const QList<QAction *> &actions, int level, std::vector<MenuLine> &out)
{
    for (QAction *a : actions) {
        out.push_back({level, a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(),
                       menu::find(a->objectName()) ? menu::find(a->objectName())->form : QStringLiteral("?"),
                       !a->isVisible(), a->shortcut().toString()});
        if (a->menu())
            walk(a->menu()->actions(), level + 1, out);
    }
}

TEST(MainMenu, IsBuiltFromTheTableInItsOrderWithCaptionsLevelsFormsAndShortcut)
{
    MDIFrm frame(lumoraForms());
    std::vector<MenuLine> shown;
    walk(frame.menuBar()->actions(), 0, shown);
    const std::vector<MenuLine> expected = expectedMenu();
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(shown[i].name, expected[i].name);
        EXPECT_EQ(shown[i].caption, expected[i].caption);
        EXPECT_EQ(shown[i].level, expected[i].level);
        EXPECT_EQ(shown[i].form, expected[i].form);
        EXPECT_EQ(shown[i].hidden, expected[i].hidden);
        EXPECT_EQ(shown[i].shortcut, expected[i].shortcut);
    }
}

TEST(MainMenu, ItemsOfFormsNotYetBuiltAreDisabledAndBuiltOnesOpenTheirForm)
{
    MDIFrm frame(lumoraForms());
    QSet<QString> built;
    for (const FormEntry &entry : lumoraForms())
        built.insert(entry.menuItem);
    for (const menu::Item &item : menu::items()) {
        SCOPED_TRACE(item.name.toStdString());
        if (item.command == menu::Command::Form && !item.hidden) {
            EXPECT_EQ(frame.menuItem(item.name)->isEnabled(), built.contains(item.name));
        }
    }
    EXPECT_FALSE(frame.menuItem(QStringLiteral("mnu610"))->isEnabled());
    EXPECT_TRUE(frame.menuItem(QStringLiteral("mnuExit"))->isEnabled());
    EXPECT_TRUE(frame.menuItem(QStringLiteral("help_online"))->isEnabled());
}

TEST(MainMenu, ShowsTitleAndStatusPanels)
{
    AppInfo.UserName = QStringLiteral("星光超市");
    AppInfo.FixedText = QStringLiteral("欢迎使用");
    MDIFrm frame(lumoraForms());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("【Lumora管理系统】【用户名称：星光超市】"));
    EXPECT_EQ(frame.panelText(1), QStringLiteral("欢迎使用【Lumora管理系统】"));
    EXPECT_EQ(frame.panelText(3).size(), 5); // the clock, "hh:mm"
    EXPECT_EQ(frame.panelText(5), QStringLiteral("CAPS"));
    EXPECT_EQ(frame.panelText(6), QStringLiteral("NUM"));
    EXPECT_EQ(frame.panelText(7), QStringLiteral("Ins"));
}

TEST(MainMenu, TheHelpItemsOpenTheirAddressesInTheBrowser)
{
    testing_support::ShellRecorder shell;
    AppInfo.ProgramFolder = QStringLiteral("/shop/lumora");
    MDIFrm frame(lumoraForms());
    EXPECT_TRUE(frame.runItem(QStringLiteral("help_online")));
    EXPECT_TRUE(frame.runItem(QStringLiteral("help_bzzt")));
    ASSERT_EQ(shell.opened().size(), 2u);
    EXPECT_EQ(shell.opened()[0].toString(), menu::onlineHelpAddress());
    EXPECT_EQ(shell.opened()[1].toLocalFile(), QStringLiteral("/shop/lumora/Help/index.htm"));
    AppInfo = {};
}

} // namespace
