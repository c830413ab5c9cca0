// The till's full-screen menu: its nine buttons, the rights and refusals, leaving and shutting down.
#include "cashier/Login.h"
#include "cashier/Mainmenu.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "tests/support/TillShop.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace till;

namespace {

// The fixture sets the shop name used in the title, the fixed text and an 800*600 screen layout,
// and makes 1001 the operator, before each menu test.
class Menu : public TillShop {
protected:
    void SetUp() override
    {
        TillShop::SetUp();
        TillSettings.DataPath = data();
        TillSettings.BusinessDate = QString::fromLatin1(BusinessDay);
        TillSettings.UserName = QStringLiteral("星光超市");
        TillSettings.FixedText = QStringLiteral("欢迎使用");
        TillSettings.ScreenLayout = QStringLiteral("800*600");
        TillSite = {QStringLiteral("01"), QStringLiteral("收银机01"), QStringLiteral("前台收银")};
        TillOperator.Code = QStringLiteral("1001");
    }

    // Every window of the till, those that work on the shop's files as empty stand-ins.
    static TillFormTable everyForm()
    {
        // TillFormTable maps a form name to a factory that takes the menu as parent. Five entries
        // are replaced by bare QDialogs that carry the form's name, so opening them records the
        // name without running the real windows against the shop's files.
        TillFormTable forms = tilloraForms();
        for (const char *name : {"Zdgl", "Zdgl2", "Spcx", "Rctj", "Postj"})
            forms[QString::fromLatin1(name)] = [name](QWidget *menu) {
                auto *stand = new QDialog(menu);
                stand->setObjectName(QString::fromLatin1(name));
                return stand;
            };
        return forms;
    }

    // The default argument builds a fresh everyForm() table for each menu. activateWindow is
    // called so the menu, and not some other window, is the one that gets keys.
    std::unique_ptr<Mainmenu> shown(TillFormTable forms = everyForm())
    {
        auto menu = std::make_unique<Mainmenu>(std::move(forms));
        menu->show();
        menu->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        return menu;
    }

    // The object names of the modal windows the recorder saw, in the order they opened; back() is
    // the latest one.
    QStringList opened() const
    {
        QStringList names;
        for (const auto &m : recorder_.modals())
            names << m.objectName;
        return names;
    }
};

TEST_F(Menu, NineButtonsInThreeColumnsOverTheWholeScreen)
{
    auto menu = shown();
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("【LumoraTillora】【用户名称：星光超市】"));
    EXPECT_EQ(menu->size(), menu->screen()->size());
    // Indexed [column][row] to match the loops below, which walk the grid column by column, so
    // each inner list reads down one column of buttons.
    const char *columns[3][3] = {{"我要收银", "商品查询", "我要交班"}, {"更换收银", "修改密码", "我要下班"},
                                 {"关于系统", "返回Windows", "关    机"}};
    auto *grid = static_cast<QGridLayout *>(menu->findChild<QWidget *>(QStringLiteral("fraMain"))->layout());
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(static_cast<QPushButton *>(grid->itemAtPosition(row, column)->widget())->text(),
                      QString::fromUtf8(columns[column][row]));
    auto *first = menu->findChild<QPushButton *>(QStringLiteral("cmdMain(0)"));
    EXPECT_EQ(first->palette().color(QPalette::Button), QColor(0, 0xC0, 0xC0));
    // The screen saver is expected to be held off while the menu is up; a later test checks that
    // leaving releases it.
    EXPECT_TRUE(shell_.screenSaverInhibited());
}

TEST_F(Menu, ButtonsOpenTheirWindowsAndWindowsNotBuiltAreGreyed)
{
    auto menu = shown();
    const std::pair<const char *, const char *> buttons[] = {
        {"cmdMain(0)", "Zdgl"}, {"cmdMain(1)", "Spcx"}, {"cmdMain(2)", "Rctj"}, {"cmdMain(3)", "Postj"},
        {"cmdMain(4)", "Login"}, {"cmdMain(5)", "Pass"}, {"cmdMain(6)", "About"}};
    // The report right is granted first, because buttons 2 and 3 refuse without it (see the next
    // test); with it all seven buttons open their windows without a single message box.
    TillOperator.MayReport = true;
    for (const auto &[button, form] : buttons) {
        click(menu.get(), button);
        EXPECT_EQ(opened().back(), QString::fromLatin1(form)) << button;
    }
    EXPECT_TRUE(recorder_.messages().empty());

    // The same menu opens Zdgl2 once the layout setting reads 640*480, so the layout is read at
    // each click, not when the menu is built.
    TillSettings.ScreenLayout = QStringLiteral("640*480");
    click(menu.get(), "cmdMain(0)");
    EXPECT_EQ(opened().back(), QStringLiteral("Zdgl2"));

    // A table lacking Rctj and Postj greys only buttons 2 and 3. Buttons 7 and 8 open no form and
    // stay enabled like the rest.
    TillFormTable without = tilloraForms();
    without.erase(QStringLiteral("Rctj"));
    without.erase(QStringLiteral("Postj"));
    auto today = shown(without);
    for (int i : {2, 3})
        EXPECT_FALSE(today->findChild<QPushButton *>(QStringLiteral("cmdMain(%1)").arg(i))->isEnabled()) << i;
    for (int i : {0, 1, 4, 5, 6, 7, 8})
        EXPECT_TRUE(today->findChild<QPushButton *>(QStringLiteral("cmdMain(%1)").arg(i))->isEnabled()) << i;
}

TEST_F(Menu, ShiftReportsNeedTheRightAndTheDayClosesOncePerLogin)
{
    auto menu = shown();
    // Without the right, button 2 shows an information box and opens nothing. The later
    // opened().isEmpty() also covers this click.
    TillOperator.MayReport = false;
    click(menu.get(), "cmdMain(2)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("你无此项权限！\r\n\r\n请按回车返回！"));
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("LumoraTillora"));
    EXPECT_EQ(recorder_.messages().back().icon, ui::Icon::Information);

    TillSettings.DayClosed = true;
    click(menu.get(), "cmdMain(3)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("今日已进行下班操作！\r\n\r\n不能重复进行！"));
    EXPECT_TRUE(opened().isEmpty());

    // A change of cashier opens the day closing again, and writes its log row at once.
    recorder_.onModal(loginWith(QStringLiteral("1001"), QString()));
    click(menu.get(), "cmdMain(4)");
    EXPECT_FALSE(TillSettings.DayClosed);
    EXPECT_EQ(menu->panelText(4), QStringLiteral("管理员"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要 = ?"),
                          {QStringLiteral("【Tillora：前台收银】登录成功！")})
                  .toInt(),
              1);
    click(menu.get(), "cmdMain(3)");
    EXPECT_EQ(opened().back(), QStringLiteral("Postj"));
}

TEST_F(Menu, LeavingAsksAndOnlyYesEndsWithItsLogRow)
{
    auto menu = shown();
    // The recorder answers No. Escape asks the same question as button 7, and No keeps the menu up
    // and writes no log row.
    recorder_.answerMessage(ui::Button::No);
    QTest::keyClick(menu.get(), Qt::Key_Escape);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("确认要退出【LumoraTillora】吗?"));
    EXPECT_EQ(recorder_.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(recorder_.messages()[0].defaultButton, ui::Button::No);
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);

    recorder_.answerMessage(ui::Button::Yes);
    click(menu.get(), "cmdMain(7)");
    // Yes hides the menu, lets the screen saver run again and writes one exit row stamped with the
    // business day.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(shell_.screenSaverInhibited());
    EXPECT_EQ(serverValue(QStringLiteral("select 操作日期 || ' ' || 摘要 from 操作日志")).toString(),
              QStringLiteral("2003-05-20 【Tillora：前台收银】正常退出"));
}

TEST_F(Menu, ShutDownAsksTheSystemUnlessTheAnswerIsNo)
{
    auto menu = shown();
    // Nothing was set to answer the box, so it takes its default, No, and the system is not asked
    // to power off.
    click(menu.get(), "cmdMain(8)"); // No is the default
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("确认要关掉本台收银机吗?"));
    EXPECT_EQ(recorder_.messages().back().defaultButton, ui::Button::No);
    EXPECT_EQ(shell_.powerOffs(), 0);

    recorder_.answerMessage(ui::Button::Yes);
    click(menu.get(), "cmdMain(8)");
    EXPECT_EQ(shell_.powerOffs(), 1);

    // When the power-off call fails, the menu tells the cashier to check this machine's shutdown
    // rights.
    shell_.setSucceeds(false);
    recorder_.answerMessage(ui::Button::Yes);
    click(menu.get(), "cmdMain(8)");
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("系统拒绝关机，请检查本机的关机权限！"));
}

TEST_F(Menu, TheKeyboardIsTheMenusWhileItIsInFront)
{
    auto menu = shown();
    // The menu holds the keyboard only while it is the active window. Activating another window
    // releases it, activating the menu takes it back, and hiding the menu releases it for good.
    QApplication::setActiveWindow(menu.get());
    EXPECT_EQ(QWidget::keyboardGrabber(), menu.get());
    // A window over the menu gets the keys.
    QDialog over;
    over.show();
    QApplication::setActiveWindow(&over);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    over.hide();
    QApplication::setActiveWindow(menu.get());
    EXPECT_EQ(QWidget::keyboardGrabber(), menu.get());
    menu->hide();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

} // namespace
