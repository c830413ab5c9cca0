// Every window of the settings program shows its controls whole: a table of windows, each with the
// step that shows it (the menu, each dialog as the menu opens it, and what a choice in a dialog
// shows or fills).
#include "settings/Initmain.h"
#include "settings/SetvaneForms.h"
#include "tests/settings/SetvaneShop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WholeControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>

using namespace setvane;
using namespace testing_support;

namespace {

using WholeWindows = SetvaneShop;

// Checks a window as it stands; a step calls it once for each state it shows.
using Check = std::function<void(QWidget *)>;

// A dialog of the menu as it opens, then after the step's own actions, checked after each.
std::function<void(const Check &)> opened(const char *name, std::function<void(QDialog *)> then = {})
{
    return [name, then](const Check &check) {
        const std::unique_ptr<QDialog> dialog = setvaneForms().make(QString::fromLatin1(name), nullptr);
        dialog->show();
        check(dialog.get());
        if (then) {
            then(dialog.get());
            check(dialog.get());
        }
    };
}

struct Window {
    const char *window;
    const char *step; // what the user does to see it
    std::function<void(const Check &)> show;
};

TEST_F(WholeWindows, EveryWindowShowsEveryControlWhole)
{
    const Window windows[] = {
        {"initmain", "setvane starts",
         [](const Check &check) {
             Initmain menu;
             menu.show();
             check(&menu);
         }},
        // The program folder lies deep, its names of wide letters: the box grows to show it.
        {"Wlzd", "网络站点, then 网络运行 unticked: the program folder in 数据目录",
         [](const Check &check) {
             const ScopedEnv deep("SHOP_PROGRAM_DIR", QStringLiteral("/srv/WWWMMM/商店管理系统/收银机程序/WMWMWM"));
             opened("Wlzd", [](QDialog *wlzd) {
                 click(wlzd, "chkWl");
                 EXPECT_FALSE(control<QCheckBox>(wlzd, QStringLiteral("chkWl"))->isChecked());
                 EXPECT_FALSE(control<QLineEdit>(wlzd, QStringLiteral("txtPath"))->text().isEmpty());
             })(check);
         }},
        {"Dzjjc", "电子计价称, then 启用电子计价称 ticked",
         opened("Dzjjc", [](QDialog *dzjjc) { click(dzjjc, "chkDzc"); })},
        // The scan test needs a reader on a serial port; the codes it reads go into a text area,
        // which scrolls.
        {"Barcode", "条码设备, then the serial reader chosen",
         opened("Barcode", [](QDialog *barcode) { click(barcode, "optType(1)"); })},
        {"Printtest", "打印机设置, then the serial printer chosen",
         opened("Printtest", [](QDialog *printtest) { click(printtest, "optPtype(1)"); })},
        {"Sjwh", "数据维护", opened("Sjwh")},
        {"Sos", "帐单修复", opened("Sos")},
        // The server's path as the station keeps it, deep and of wide letters: the box grows to it.
        {"Restore", "数据恢复, then 服 务 器 chosen: the server's path and the till's number",
         [this](const Check &check) {
             onStation(QStringLiteral("update Serial set 数据路径 = ?"), {QStringLiteral("/srv/WWWMMM/商店管理系统/服务器数据/WMWMWM")});
             opened("Restore", [](QDialog *restore) {
                 click(restore, "optRest(1)");
                 EXPECT_TRUE(control<QGroupBox>(restore, QStringLiteral("fraServer"))->isVisible());
             })(check);
         }},
    };
    for (const Window &window : windows) {
        SCOPED_TRACE(std::string(window.window) + ": " + window.step);
        int checked = 0;
        window.show([&](QWidget *shown) {
            ++checked;
            EXPECT_EQ(cutControls(shown), QStringList()) << "check " << checked;
        });
        EXPECT_GT(checked, 0) << "the step showed no window";
    }
}

} // namespace
