// The main window's menu as the operator meets it: every item in its place, and the rights that
// show, hide and guard them.
#include "management/Forms.h"
#include "management/records/Globals.h"
#include "management/core/MDIFrm.h"
#include "platform/ui/LockKeys.h"
#include "tests/support/BackOffice.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ShellRecorder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// One action as the menu bar shows it, compared field by field with a row of the menu table.
struct MenuLine {
    int level;
    QString name, caption;
    bool hidden;
    QString shortcut;
    bool operator==(const MenuLine &) const = default;
};

// Prints a row readably when EXPECT_EQ fails.
void PrintTo(const MenuLine &l, std::ostream *os)
{
    *os << l.level << ' ' << l.name.toStdString() << ' ' << l.caption.toStdString() << (l.hidden ? " hidden" : "")
        << ' ' << l.shortcut.toStdString();
}

// The menu bar as shown: every action with its level, depth first.
void walk(const QList<QAction *> &actions, int level, std::vector<MenuLine> &out)
{
    for (QAction *a : actions) {
        // A separator is given the caption "-", so the table's separator rows must carry "-".
        // hidden is the action's own visibility flag, not whether the window is on screen.
        out.push_back({level, a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(), !a->isVisible(),
                       a->shortcut().toString()});
        // Walking depth first puts a submenu's items right after their parent item, one level
        // deeper, as the table orders them.
        if (a->menu())
            walk(a->menu()->actions(), level + 1, out);
    }
}

TEST(MainMenu, TheWindowShowsEveryRowOfTheTableInItsPlace)
{
    MDIFrm frame(lumoraForms());
    std::vector<MenuLine> shown;
    walk(frame.menuBar()->actions(), 0, shown);
    std::vector<MenuLine> table;
    for (const menu::Item &item : menu::items())
        table.push_back({item.level, item.name, item.caption, item.hidden, item.shortcut});
    // The bar must match the table exactly: the same count, order, captions, hidden flags and
    // shortcuts.
    EXPECT_EQ(shown, table);
}

TEST(MainMenu, TheTableHoldsTheShopsMenu)
{
    // The menus of the bar, in order, as the shop's documents give them.
    QStringList bar;
    for (const menu::Item &item : menu::items())
        if (item.level == 0)
            bar << item.caption;
    EXPECT_EQ(bar, (QStringList{"(&R)库房管理", "(&S)促销管理", "(&Q)查询/打印", "(&C)系统初始", "(&X)系统服务",
                                "(&D)往来单位", "(&H)帮助"}));
    // 121 rows in all, separators and hidden rows included.
    EXPECT_EQ(menu::items().size(), 121u);
    // A sample of rows from every depth, with the form each opens and where it stands.
    struct Row {
        const char *name, *caption, *form, *parent;
    };
    for (const Row &r : {Row{"mnu101", "[入库单]管理", "Tzrkd", "mnu100"}, Row{"mnu40201", "收入查询", "Srcx", "mnu402"},
                         Row{"mnu41406", "年统计图<二>", "Nxstjt21", "mnu414"}, Row{"mnu607", "系统参数管理", "Xtcsb", "mnu600"},
                         Row{"mnu609", "操作日志管理", "Blackbox", "mnu600"}, Row{"mnu615", "数据维护", "Sjwh", "mnu600"},
                         Row{"mnu506", "供应商管理", "Gysxx", "mnu供应商管理"}, Row{"help_about", "关于Lumora", "About", "help"}}) {
        SCOPED_TRACE(r.name);
        const menu::Item *item = menu::find(QString::fromUtf8(r.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(item->form, QString::fromUtf8(r.form));
        EXPECT_EQ(item->parent, QString::fromUtf8(r.parent));
    }
    EXPECT_EQ(menu::find(QStringLiteral("mnuExit"))->shortcut, QStringLiteral("Ctrl+X"));
    for (const char *hidden : {"mnu610", "help_bzzt", "help_tip"})
        EXPECT_TRUE(menu::find(QString::fromUtf8(hidden))->hidden) << hidden;
}

TEST(MainMenu, ItemsOfFormsNotYetBuiltAreDisabledAndBuiltOnesOpenTheirForm)
{
    MDIFrm frame(lumoraForms());
    for (const menu::Item &item : menu::items()) {
        SCOPED_TRACE(item.name.toStdString());
        // Only visible form items are checked: one is enabled exactly when its form is in the form
        // table.
        if (item.command == menu::Command::Form && !item.hidden) {
            EXPECT_EQ(frame.menuItem(item.name)->isEnabled(), forms::findForm(lumoraForms(), item.form) != nullptr);
        }
    }
    // mnu610 is hidden and stays disabled; the exit and online-help commands open no form and are
    // enabled anyway.
    EXPECT_FALSE(frame.menuItem(QStringLiteral("mnu610"))->isEnabled());
    EXPECT_TRUE(frame.menuItem(QStringLiteral("mnuExit"))->isEnabled());
    EXPECT_TRUE(frame.menuItem(QStringLiteral("help_online"))->isEnabled());
}

TEST(MainMenu, ASubmenuOfOnlyDisabledItemsIsDisabledItself)
{
    // Only the parameter editor is built: 系统服务 holds it, the other menus open onto nothing.
    forms::FormTable one = {{QStringLiteral("Xtcsb"), forms::makeForm<QDialog>}};
    // A form table with a single entry leaves almost every submenu with nothing enabled.
    MDIFrm frame(one);
    const std::pair<const char *, bool> submenus[] = {
        {"mnu600", true},          // the parameter editor
        {"mnu100", true},          // 退    出 is always there
        {"help", true},            // 在线帮助
        {"mnu促销管理", false},    {"mnu402", false},  {"mnu400", false}, // a menu of disabled submenus too
        {"mnu一卡通服务", false},  {"mnu往来单位", false},
    };
    // A submenu is enabled only if something below it is enabled, through every depth.
    for (const auto &[name, enabled] : submenus)
        EXPECT_EQ(frame.menuItem(QString::fromUtf8(name))->isEnabled(), enabled) << name;
}

TEST(MainMenu, ShowsTitleAndStatusPanels)
{
    // The guard restores the global records when the test ends.
    testing_support::GlobalRecordsGuard records;
    AppInfo.UserName = QStringLiteral("星光超市");
    AppInfo.FixedText = QStringLiteral("欢迎使用");
    MDIFrm frame(lumoraForms());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("【Lumora管理系统】【用户名称：星光超市】"));
    EXPECT_EQ(frame.panelText(1), QStringLiteral("欢迎使用【Lumora管理系统】"));
    EXPECT_EQ(frame.panelText(3).size(), 5); // the clock, "hh:mm"
}

TEST(MainMenu, LockPanelsShowWhatTheDesktopTellsAndNothingElse)
{
    // Where nothing can tell, no state is shown, rather than a guess.
    {
        // Each frame reads its lock states from the source set just before it is built; the source
        // is cleared right after, so the panels keep what the frame read while it was being built.
        ui::setLockSources({[] { return ui::LockStates{}; }});
        MDIFrm frame(lumoraForms());
        ui::setLockSources({});
        for (int panel : {5, 6, 7})
            EXPECT_EQ(frame.panelText(panel), QString()) << panel;
    }
    ui::setLockSources({[] { return ui::LockStates{true, false}; }});
    MDIFrm frame(lumoraForms());
    ui::setLockSources({});
    auto *caps = frame.findChild<QLabel *>(QStringLiteral("Panel5"));
    auto *num = frame.findChild<QLabel *>(QStringLiteral("Panel6"));
    // The text shows even when the lock is off; the enabled state carries the on or off.
    EXPECT_EQ(caps->text(), QStringLiteral("CAPS"));
    EXPECT_TRUE(caps->isEnabled()) << "Caps Lock on";
    EXPECT_EQ(num->text(), QStringLiteral("NUM"));
    EXPECT_FALSE(num->isEnabled()) << "Num Lock off";
    EXPECT_EQ(frame.panelText(7), QString()) << "no indicator tells the insert mode";
}

TEST(MainMenu, ANarrowWindowKeepsEveryStatusPanelOnTheBar)
{
    testing_support::GlobalRecordsGuard records;
    AppInfo.FixedText = QStringLiteral("欢迎使用");
    AppInfo.SupportText = QStringLiteral("北京星光科技有限公司 电话 010-88888888 传真 010-88888889 地址 北京市海淀区");
    MDIFrm frame(lumoraForms());
    frame.setPanelText(2, QStringLiteral("2003-05-20"));
    frame.setPanelText(4, QStringLiteral("管理员"));
    frame.setPanelText(8, QStringLiteral("技术支持：") + AppInfo.SupportText);
    // At 640, 800 and 1024 pixels wide, the long support text must not push any of the eight
    // panels off the bar or hide it.
    for (int width : {640, 800, 1024}) {
        SCOPED_TRACE(width);
        frame.resize(width, 480);
        frame.show();
        QApplication::processEvents();
        // On a 640-pixel screen the window manager makes the window that wide whatever it asks for.
        EXPECT_LE(frame.minimumSizeHint().width(), width);
        EXPECT_EQ(frame.width(), width);
        QStatusBar *bar = frame.statusBar();
        ASSERT_NE(bar, nullptr);
        for (int panel = 1; panel <= 8; ++panel) {
            auto *label = frame.findChild<QLabel *>(QStringLiteral("Panel%1").arg(panel));
            const QRect r = label->geometry();
            EXPECT_GE(r.left(), 0) << panel;
            EXPECT_LE(r.right(), bar->width() - 1) << panel;
            EXPECT_TRUE(label->isVisible()) << panel;
        }
        // The support panel gives way to the others but keeps at least 30 pixels.
        EXPECT_GE(frame.findChild<QLabel *>(QStringLiteral("Panel8"))->width(), 30) << "the support panel keeps a width";
    }
}

TEST(MainMenu, TheHelpItemsOpenTheirAddressesInTheBrowser)
{
    // The recorder takes the addresses instead of a real browser.
    testing_support::ShellRecorder shell;
    AppInfo.ProgramFolder = QStringLiteral("/shop/lumora");
    MDIFrm frame(lumoraForms());
    EXPECT_TRUE(frame.runItem(QStringLiteral("help_online")));
    EXPECT_TRUE(frame.runItem(QStringLiteral("help_bzzt")));
    ASSERT_EQ(shell.opened().size(), 2u);
    EXPECT_EQ(shell.opened()[0].toString(), menu::onlineHelpAddress());
    // The local help is the index page under the program folder's Help folder.
    EXPECT_EQ(shell.opened()[1].toLocalFile(), QStringLiteral("/shop/lumora/Help/index.htm"));
    // No guard here, so the global records are reset by hand.
    AppInfo = {};
}

TEST(MainMenu, WithoutABrowserTheHelpSaysWhereItIs)
{
    testing_support::ShellRecorder shell;
    testing_support::MessageRecorder recorder;
    MDIFrm frame(lumoraForms());
    EXPECT_TRUE(frame.runItem(QStringLiteral("help_online")));
    EXPECT_TRUE(recorder.messages().empty()) << "a browser that opened needs no word";
    // The recorder now reports that the browser could not open; runItem still succeeds and shows
    // one message ending in the address.
    shell.setSucceeds(false);
    EXPECT_TRUE(frame.runItem(QStringLiteral("help_online")));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_TRUE(recorder.lastMessage().endsWith(menu::onlineHelpAddress())) << recorder.lastMessage().toStdString();
}

} // namespace
