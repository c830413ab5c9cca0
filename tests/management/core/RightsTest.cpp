// Which menu items an operator sees, from the operator's rights, and the guard where a form opens.
#include "management/records/Globals.h"
#include "management/core/MDIFrm.h"
#include "platform/db/Database.h"
#include "shared/schema/OperatorRights.h"
#include "shared/schema/Schema.h"
#include "tests/support/MessageRecorder.h"

#include <QAction>
#include <QDialog>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Splits on spaces and drops empty parts, so an empty text gives an empty list; words("") is how a
// case says that no item of its menu is on screen.
QStringList words(const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

rights::Granted grant(const char *text)
{
    // Builds the granted set from exactly the listed names. For example, grant("库房管理 入库单管理") turns
    // on those two rights and leaves every other right false.
    const QStringList list = words(text);
    return rights::Granted(list.begin(), list.end());
}

rights::Granted allBut(const char *text)
{
    // Starts from every menu right and takes away the listed ones. A case can then make one right
    // false while all the others stay true.
    rights::Granted granted = rights::allMenuRights();
    for (const QString &r : words(text))
        granted.remove(r);
    return granted;
}

// What the operator sees: the items whose own state and every container's state are visible.
QSet<QString> onScreen(const MDIFrm &frame)
{
    QSet<QString> shown;
    // Every known item is tested, so a hidden item is simply absent from the result; the set can
    // be compared whole with an expected set.
    for (const menu::Item &item : menu::items())
        if (menu::onScreen(frame.visibility(), item.name))
            shown.insert(item.name);
    return shown;
}

// The items of one menu (and its submenus) on screen.
QSet<QString> inside(const QSet<QString> &shown, const QString &top)
{
    QSet<QString> result;
    for (const QString &name : shown) {
        // Looks up the item by name. If a name or one of its parents is not found, the pointer
        // ends up null and the name is dropped.
        const menu::Item *item = menu::find(name);
        // Climbs the parent links until it reaches an item with no parent, which is the top-level
        // menu.
        while (item && !item->parent.isEmpty())
            item = menu::find(item->parent);
        // A top-level item has no parent, so it counts as inside itself. This is why each expected
        // list in the table begins with the menu's own name, such as "mnu100".
        if (item && item->name == top)
            result.insert(name);
    }
    return result;
}

struct RightsCase {
    // The label that SCOPED_TRACE shows when the case fails.
    const char *what;
    // The rights applied through applyRights and passed to menu::itemsOnScreen.
    rights::Granted granted;
    const char *menu;   // the top-level menu whose items are compared; nullptr: the whole menu
    const char *shown;  // exactly these items of it are on screen
};

std::vector<RightsCase> cases()
{
    // Each case compares only the items of its own menu, so rights that belong to other menus
    // cannot change the result. An empty shown text means the whole menu, its top entry included,
    // is off screen.
    return {
        {"no right: only 系统服务 with its fixed items, and 帮助", {}, nullptr,
         "mnu600 mnu601 mnu602 mnu603 X3 help help_jsjc help_online help_about"},
        {"no 库房管理: no 退出 either", allBut("库房管理"), "mnu100", ""},
        {"库房管理 with one item keeps 退出", grant("库房管理 入库单管理"), "mnu100", "mnu100 mnu101 mnuS1 mnuExit"},
        {"a false group right hides its menu whatever its items", allBut("促销管理"), "mnu促销管理", ""},
        {"only 商品数量查询: no Q2", grant("查询/打印 商品数量查询"), "mnu400", "mnu400 mnu商品数量查询"},
        {"only 退货查询 of the daily four: no Q1", grant("查询/打印 退货查询"), "mnu400", "mnu400 mnu402 mnu40204"},
        {"退货查询 and 收入查询: Q1 between", grant("查询/打印 收入查询 退货查询"), "mnu400",
         "mnu400 mnu402 mnu40201 Q1 mnu40204"},
        {"库存数量查询 shows its submenu whole and Q2", grant("查询/打印 库存数量查询"), "mnu400",
         "mnu400 Q2 mnu库存数量查询 mnu库存明细查询 mnu库存汇总查询"},
        {"充值明细查询 shows its submenu and Q2", grant("查询/打印 充值明细查询"), "mnu400",
         "mnu400 Q2 mnu一卡通信息查询 mnu充值明细查询"},
        {"one month chart: Q3, the chart menu and Q4", grant("查询/打印 月销售统计图1"), "mnu400",
         "mnu400 Q3 mnu414 Q4 mnu41403"},
        {"day and year charts: Q5 only", grant("查询/打印 日销售统计图2 年销售统计图2"), "mnu400",
         "mnu400 Q3 mnu414 mnu41402 Q5 mnu41406"},
        {"only 调整统计信息: mnuC2 above it", grant("系统初始 调整统计信息"), "mnu500",
         "mnu500 mnu502 mnuC2 mnu调整统计信息"},
        {"only 商品信息管理1: the item, then mnuC2", grant("系统初始 商品信息管理1"), "mnu500",
         "mnu500 mnu502 mnu商品信息管理1 mnuC2"},
        {"品种类别管理 and 商品信息管理2: both separators", grant("系统初始 品种类别管理 商品信息管理2"), "mnu500",
         "mnu500 mnu502 mnu50201 mnuC1 mnu商品信息管理2 mnuC2"},
        {"only 品种类别管理: no separator", grant("系统初始 品种类别管理"), "mnu500", "mnu500 mnu502 mnu50201"},
        {"only 远程数据发送: Modem and sending, no X4", grant("远程数据发送"), "mnu600",
         "mnu600 mnu601 mnu602 mnu603 X1 X3 mnu远程数据汇总 mnuModem管理 mnu远程数据发送"},
        {"report disk and modem: X4 between", grant("接收上报盘 远程数据接收"), "mnu600",
         "mnu600 mnu601 mnu602 mnu603 X1 X3 mnu远程数据汇总 mnu接收上报盘 X4 mnuModem管理 mnu远程数据接收"},
        {"backup alone brings X1; 每日销售记帐 brings X2", grant("数据备份 每日销售记帐"), "mnu600",
         "mnu600 mnu601 mnu602 mnu603 X1 mnu613 X3 X2 mnu618"},
        {"one bill clearing right shows its submenu", grant("未结帐单清除 一卡通积分赠品领取"), "mnu600",
         "mnu600 mnu601 mnu602 mnu603 mnu一卡通服务 mnu606 mnu帐单清除 mnu未结帐单清除 X3"},
        {"往来单位: only the submenu with a right", grant("往来单位 供应商管理"), "mnu往来单位",
         "mnu往来单位 mnu供应商管理 mnu506"},
        {"往来单位 without its group right", grant("客户查询 供应商管理"), "mnu往来单位", ""},
    };
}

TEST(ApplyRights, EveryRightShowsEverythingButTheItemsHiddenFromTheStart)
{
    // An empty form table is enough here, because applyRights only changes which items are
    // visible.
    MDIFrm frame({});
    frame.applyRights(rights::allMenuRights());
    QSet<QString> expected;
    for (const menu::Item &item : menu::items())
        expected.insert(item.name);
    // These three items stay hidden even when every right is granted.
    expected.subtract({QStringLiteral("mnu610"), QStringLiteral("help_bzzt"), QStringLiteral("help_tip")});
    EXPECT_EQ(onScreen(frame), expected);
    // The rule used where a form opens, worked out from the rights alone, must agree with what the
    // frame shows.
    EXPECT_EQ(menu::itemsOnScreen(rights::allMenuRights()), expected);
}

TEST(ApplyRights, ShowsExactlyTheItemsTheRightsAllow)
{
    for (const RightsCase &c : cases()) {
        SCOPED_TRACE(c.what);
        const QStringList expectedList = words(c.shown);
        const QSet<QString> expected(expectedList.begin(), expectedList.end());
        // When a case has a menu, only that menu's items are compared. A case with nullptr
        // compares the whole menu.
        const auto pick = [&](const QSet<QString> &all) { return c.menu ? inside(all, QString::fromUtf8(c.menu)) : all; };

        MDIFrm fresh({});
        fresh.applyRights(c.granted);
        EXPECT_EQ(pick(onScreen(fresh)), expected);

        // A later login re-applies every rule, whatever the previous operator saw.
        for (const rights::Granted &before : {rights::allMenuRights(), rights::Granted()}) {
            MDIFrm changed({});
            changed.applyRights(before);
            // A frame that first got every right, or no right at all, must end up the same as a
            // fresh frame. This catches a rule that only ever hides items or only ever shows them.
            changed.applyRights(c.granted);
            EXPECT_EQ(onScreen(changed), onScreen(fresh));
        }
        // The guard where a form opens holds the same rules.
        EXPECT_EQ(menu::itemsOnScreen(c.granted), onScreen(fresh));
    }
}

TEST(ApplyRights, EveryItemRightNamesAMenuItemAndEveryTabAMenu)
{
    int items = 0;
    for (const rights::ItemRight &r : rights::itemRights()) {
        SCOPED_TRACE(r.column.toStdString());
        ++items;
        // Each item right must name a menu item that exists. ASSERT stops before the next line
        // would dereference a null pointer.
        ASSERT_NE(menu::find(r.menuItem), nullptr);
        // The right's `inside` field must be the actual parent of the menu item it names.
        EXPECT_EQ(menu::find(r.menuItem)->parent, r.inside);
        // The right's tab caption must resolve to a tab.
        ASSERT_NE(rights::tabByCaption(r.tab), nullptr);
    }
    // Fixed counts, so adding or dropping a right fails here until the numbers are updated. The
    // two counts differ, so allMenuRights holds some names that are not item rights.
    EXPECT_EQ(items, 77);
    EXPECT_EQ(rights::allMenuRights().size(), 82);
}

TEST(ApplyRights, EveryRightIsAYesNoColumnOfTheInstalledOperatorTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mis"));
    // Builds a fresh server file from the schema, so the test checks the installed table and not a
    // shop's copy of it.
    schema::createFile(schema::FileKind::ServerMis, path);
    db::Database mis = db::Database::open(path);
    QMap<QString, db::ColumnType> types;
    for (const db::ColumnInfo &c : mis.columns(QStringLiteral("操作员表")))
        types.insert(c.name, c.type);

    // The list covers every menu right plus each cashier right's column.
    QStringList expected(rights::allMenuRights().begin(), rights::allMenuRights().end());
    for (const rights::CashierRight &r : rights::cashierRights())
        expected << r.column;
    for (const QString &column : expected)
        EXPECT_EQ(types.value(column, db::ColumnType::Binary), db::ColumnType::YesNo) << column.toStdString();
    // The cashier level column is checked on its own, since it holds text rather than yes/no.
    EXPECT_EQ(types.value(rights::CashierLevelColumn), db::ColumnType::Text);
}

// A form's button that opens another form asks the menu rights the main window hands it, which
// answer by the logged-in operator's rights as the menu shows its items.
TEST(ApplyRights, TheMainWindowOffersAFormToTheOperatorsWhoseMenuShowsIt)
{
    MDIFrm frame({});
    // The frame hands forms a pointer to its menu rights; null would leave forms nothing to ask.
    const forms::MenuRights *offers = frame.formContext().menu;
    ASSERT_NE(offers, nullptr);
    const struct {
        const char *what;
        rights::Granted granted;
        bool offered;
    } cases[] = {
        {"the item's right and its menu's", grant("往来单位 供应商管理"), true},
        {"without the item's right", allBut("供应商管理"), false},
        {"without the menu's group right", allBut("往来单位"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // menuOffers reads the global CurrentOperator.Rights each time it is called. Changing the
        // global is enough to change the answer, with no applyRights call.
        CurrentOperator.Rights = c.granted;
        EXPECT_EQ(offers->menuOffers(QStringLiteral("Gysxx")), c.offered);
    }
    CurrentOperator.Rights = rights::allMenuRights();
    // An unknown form is refused even when every right is granted.
    EXPECT_FALSE(offers->menuOffers(QStringLiteral("Nosuchform")));
}

class TestForm : public QDialog {
public:
    // The object name matches the "Xtcsb" key, so the recorded modal can be recognised by name.
    explicit TestForm(QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("Xtcsb")); }
};

TEST(FormRegistry, RefusesAFormTheOperatorHasNoRightToAndOpensItWithTheRight)
{
    int made = 0;
    // made counts the factory calls, which shows whether a refusal happened before any form was
    // built.
    forms::FormTable forms = {{QStringLiteral("Xtcsb"), [&](QWidget *f) { ++made; return forms::makeForm<TestForm>(f); }},
                              {QStringLiteral("Tzrkd"), [&](QWidget *f) { ++made; return forms::makeForm<TestForm>(f); }}};
    MDIFrm frame(forms);
    testing_support::MessageRecorder recorder;

    CurrentOperator.Rights = allBut("系统参数管理");
    // A missing item right makes runItem return false, shows one message and builds no form.
    EXPECT_FALSE(frame.runItem(QStringLiteral("mnu607")));
    EXPECT_EQ(made, 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.lastMessage(), QStringLiteral("当前操作员没有使用【系统参数管理】的权限！"));
    EXPECT_EQ(recorder.messages()[0].title, QStringLiteral("【Lumora管理系统】"));

    // The item right alone is not enough when the group right of its menu is false.
    CurrentOperator.Rights = allBut("库房管理");
    // The item right of mnu101 is still granted here. The false group right of its menu is what
    // refuses it.
    EXPECT_FALSE(frame.runItem(QStringLiteral("mnu101")));
    EXPECT_EQ(made, 0);

    CurrentOperator.Rights = grant("系统参数管理");
    // Answers the form's modal run as accepted, so runItem can complete.
    recorder.onModal([](QDialog *d) {
        d->accept();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(frame.runItem(QStringLiteral("mnu607")));
    EXPECT_EQ(made, 1);
    ASSERT_EQ(recorder.modals().size(), 1u);
    EXPECT_EQ(recorder.modals()[0].objectName, QStringLiteral("Xtcsb"));
    // Resets the global operator, so later tests do not inherit these rights.
    CurrentOperator = {};
}

} // namespace
