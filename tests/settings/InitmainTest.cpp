// The settings menu: a button per dialog, each opened modally, the frame kept in the middle, and the
// last button closing the program's window.
#include "settings/Initmain.h"
#include "tests/settings/SetvaneShop.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

using namespace setvane;

namespace {

using InitmainTest = SetvaneShop;

} // namespace

TEST_F(InitmainTest, EachButtonOpensItsDialogModallyAndTheLastClosesTheMenu)
{
    Initmain menu;
    menu.show();
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Setvane"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(menu.width(), screen.width());
    EXPECT_EQ(menu.height(), screen.height() - 20) << "300 twips less than the screen";

    const std::pair<const char *, const char *> buttons[] = {
        {"网络站点", "Wlzd"}, {"电子计价称", "Dzjjc"}, {"条码设备", "Barcode"}, {"打印机设置", "Printtest"},
        {"数据维护", "Sjwh"}, {"帐单修复", "Sos"},     {"数据恢复", "Restore"},
    };
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        auto *button = menu.findChild<QPushButton *>(QStringLiteral("cmdMain(%1)").arg(i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->text(), QString::fromUtf8(buttons[i].first));
        click(&menu, button->objectName().toLatin1().constData());
        ASSERT_EQ(recorder_.modals().size(), std::size_t(i + 1));
        EXPECT_EQ(recorder_.modals().back().objectName, QString::fromLatin1(buttons[i].second));
    }
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();

    // The frame of buttons stays in the middle of the window.
    menu.setFixedSize(1000, 700);
    auto *frame = menu.findChild<QFrame *>(QStringLiteral("fraMain"));
    EXPECT_EQ(frame->geometry().center(), menu.rect().center());

    auto *exit = menu.findChild<QPushButton *>(QStringLiteral("cmdMain(7)"));
    EXPECT_EQ(exit->text(), QStringLiteral("退   出"));
    click(&menu, "cmdMain(7)");
    EXPECT_FALSE(menu.isVisible());
}
