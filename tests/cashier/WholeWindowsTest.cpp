// Every window of the till shows its controls whole, as the cashier meets it: a table of windows,
// each with the step that shows it (the menu's forms, the windows of the start, the dialogs a form
// opens itself, and the parts a later step shows: the pick list, the member units, the settlement's
// change box and card panel, the statistics' print buttons, the goods lookup's rows).
#include "cashier/Datesz.h"
#include "cashier/Mainmenu.h"
#include "cashier/SalesWindow.h"
#include "cashier/Splash.h"
#include "cashier/TillForms.h"
#include "cashier/model/TillSettings.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/WholeControls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace till;
using namespace testing_support;

namespace {

// Runs a table of windows; each show function brings its window up and calls the check once for
// every state worth measuring, and the single test expects cutControls to find nothing each time.
class WholeWindows : public CommitShop {
public:
    // Checks a window as it stands; a step calls it once for each window it shows.
    using Check = std::function<void(QWidget *)>;
    // One row of the table: window names the form or forms, step says how the cashier reaches it,
    // show builds it and drives it.
    struct Window {
        const char *window;
        const char *step; // what the cashier does to see it
        std::function<void(WholeWindows &, const Check &)> show;
    };

    // A form of the till's table, shown on its own (or over a sales window).
    static void form(const char *name, QWidget *parent, const Check &check)
    {
        // The form table builds the dialog by name and returns it owned; it is destroyed when form
        // returns, after the check.
        const std::unique_ptr<QDialog> window = tilloraForms().make(QString::fromLatin1(name), parent);
        window->show();
        check(window.get());
    }

    // Used for windows built directly rather than through the form table, here Splash and Datesz.
    template <class Dialog>
    static void dialog(const Check &check)
    {
        Dialog window;
        window.show();
        check(&window);
    }

    // The sales window of the layout, shown with the goods (a case of water) on its bill.
    std::unique_ptr<QDialog> salesWindow(const char *layout = "Zdgl", const char *sold = goods::WaterCase)
    {
        // Shown with no parent and waited on until exposed, so the typed goods reach a shown box
        // and the check sees a bill with one line.
        std::unique_ptr<QDialog> window = tilloraForms().make(QString::fromLatin1(layout), nullptr);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        enter(window.get(), "txtBm", QString::fromLatin1(sold));
        return window;
    }

    // Focuses, empties, types and presses Return, so text left in the box never joins the new
    // entry.
    static void enter(QWidget *window, const char *box, const QString &text)
    {
        auto *edit = control<QLineEdit>(window, QString::fromLatin1(box));
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // End in the sales window; the settlement window is handed to `drive` as it opens.
    void settle(QDialog *sales, std::function<void(QDialog *)> drive)
    {
        // opened records that the handler ran; the handler closes the settlement window through
        // cmdExit so the End key press can return.
        bool opened = false;
        recorder_.onModal([&](QDialog *zdjz) {
            opened = true;
            drive(zdjz);
            click(zdjz, "cmdExit");
            return zdjz->result();
        });
        // End in the sales window's entry box is what opens the settlement window as a modal.
        QTest::keyClick(control<QLineEdit>(sales, QStringLiteral("txtBm")), Qt::Key_End);
        EXPECT_TRUE(opened) << "the settlement window opened";
    }

    static const std::vector<Window> &windows();
};

const std::vector<WholeWindows::Window> &WholeWindows::windows()
{
    using W = WholeWindows;
    // Built once on the first call and reused.
    static const std::vector<Window> table = {
        {"Mainmenu", "the till starts",
         [](W &, const Check &check) {
             Mainmenu menu(tilloraForms());
             menu.show();
             check(&menu);
         }},
        {"Splash", "the till starts", [](W &, const Check &check) { dialog<Splash>(check); }},
        {"Datesz", "the till starts offline", [](W &, const Check &check) { dialog<Datesz>(check); }},
        {"Login", "the till starts, or 更换操作员", [](W &, const Check &check) { form("Login", nullptr, check); }},
        {"Pass", "修改密码", [](W &, const Check &check) { form("Pass", nullptr, check); }},
        {"About", "关于", [](W &, const Check &check) { form("About", nullptr, check); }},
        {"Rctj", "我要交班, then (&T)统计报表 with 打印 ticked: the three print buttons",
         [](W &, const Check &check) {
             // PrintEnabled is switched on so the print buttons exist; cmdOK(0) shows the fraBb
             // group, which gets a second check. The global setting is not reset here.
             TillSettings.PrintEnabled = true;
             const std::unique_ptr<QDialog> window = tilloraForms().make(QStringLiteral("Rctj"), nullptr);
             window->show();
             check(window.get());
             click(window.get(), "cmdOK(0)");
             EXPECT_TRUE(control<QGroupBox>(window.get(), QStringLiteral("fraBb"))->isVisible());
             check(window.get());
         }},
        {"Postj", "我要下班", [](W &, const Check &check) { form("Postj", nullptr, check); }},
        {"Spcx", "F9 in the sales window, then 查询 over every goods: the grid with its rows",
         [](W &, const Check &check) {
             const std::unique_ptr<QDialog> window = tilloraForms().make(QStringLiteral("Spcx"), nullptr);
             window->show();
             check(window.get());
             // cmdCx(1) queries every goods, and the grid must hold rows before the second check
             // so the cells are measured too.
             click(window.get(), "cmdCx(1)");
             EXPECT_GT(control<QTableView>(window.get(), QStringLiteral("grdSpxx"))->model()->rowCount(), 0);
             check(window.get());
         }},
        {"Zdgl", "我要收银, a goods sold; then a barcode two goods share: the pick list",
         [](W &w, const Check &check) {
             const std::unique_ptr<QDialog> sales = w.salesWindow();
             check(sales.get());
             // This barcode belongs to two goods, so the fraTm pick list opens.
             enter(sales.get(), "txtBm", QStringLiteral("6900000000001"));
             EXPECT_TRUE(control<QWidget>(sales.get(), QStringLiteral("fraTm"))->isVisible());
             check(sales.get());
         }},
        {"Zdgl", "F5 (会员单位), a unit's code and Enter: the member units",
         [](W &w, const Check &check) {
             const std::unique_ptr<QDialog> sales = w.salesWindow();
             // F5 then unit code A opens the grdHydw member-unit grid, checked before and after.
             QTest::keyClick(control<QLineEdit>(sales.get(), QStringLiteral("txtBm")), Qt::Key_F5);
             check(sales.get());
             enter(sales.get(), "txtWm", QStringLiteral("A"));
             EXPECT_TRUE(control<QWidget>(sales.get(), QStringLiteral("grdHydw"))->isVisible());
             check(sales.get());
         }},
        {"Zdgl2", "我要收银 on a 640x480 screen, a goods sold",
         [](W &w, const Check &check) { check(w.salesWindow("Zdgl2").get()); }},
        {"Zdjz", "End over a bill", [](W &w, const Check &check) { w.settle(w.salesWindow().get(), check); }},
        {"Zdjz2", "End over a bill on a 640x480 screen",
         [](W &w, const Check &check) { w.settle(w.salesWindow("Zdgl2").get(), check); }},
        {"Zdjz", "more handed over than due with change onto a card: the change box",
         [](W &w, const Check &check) {
             // ChangeToCard is set only for this entry and reset afterwards; 23.5 handed over on a
             // cola bill brings up the txtZx change box.
             TillSettings.ChangeToCard = true;
             const std::unique_ptr<QDialog> sales = w.salesWindow("Zdgl", goods::Cola);
             w.settle(sales.get(), [&](QDialog *zdjz) {
                 enter(zdjz, "txtSs", QStringLiteral("23.5"));
                 EXPECT_TRUE(control<QLineEdit>(zdjz, QStringLiteral("txtZx"))->isVisible());
                 check(zdjz);
             });
             TillSettings.ChangeToCard = false;
         }},
        {"Czk, Zdjz", "F3 储值卡, Enter in 实收: the card dialog with its password, then the card panel",
         [](W &w, const Check &check) {
             const std::unique_ptr<QDialog> sales = w.salesWindow();
             // Choosing the second pay method before End makes Enter in txtSs open the card
             // dialog; its handler is installed inside the settlement handler so it catches
             // exactly that dialog and checks it before and after typing.
             static_cast<SalesWindow *>(sales.get())->session().selectPayMethod(1);
             w.settle(sales.get(), [&](QDialog *zdjz) {
                 w.recorder_.onModal([&](QDialog *czk) {
                     check(czk);
                     type(czk, "txtUserName", QStringLiteral("8001"));
                     type(czk, "txtPassword", QStringLiteral("123"));
                     check(czk);
                     click(czk, "cmdOK(0)");
                     return czk->result();
                 });
                 pressEnter(zdjz, "txtSs");
                 EXPECT_EQ(control<QGroupBox>(zdjz, QStringLiteral("fraJz"))->title(), QStringLiteral("储值信息"));
                 check(zdjz);
             });
         }},
        {"Yqk", "Enter in 实收 on a bill that earns points: the points card dialog",
         [](W &w, const Check &check) {
             // Manual card numbers and a points minimum of 10 make the water bill earn points, so
             // Enter in txtSs opens Yqk; these settings are not reset here.
             TillSettings.ManualCardNumber = true;
             TillSettings.PointsMinimum = db::Currency(10);
             const std::unique_ptr<QDialog> sales = w.salesWindow();
             w.settle(sales.get(), [&](QDialog *zdjz) {
                 w.recorder_.onModal([&](QDialog *yqk) {
                     check(yqk);
                     type(yqk, "txtKh", QStringLiteral("8001"));
                     pressEnter(yqk, "txtKh");
                     return yqk->result();
                 });
                 pressEnter(zdjz, "txtSs");
                 check(zdjz);
             });
         }},
    };
    return table;
}

TEST_F(WholeWindows, EveryWindowShowsEveryControlWhole)
{
    // Each entry is traced by window and step; checked counts the calls, and an entry that never
    // calls the check fails.
    for (const Window &window : windows()) {
        SCOPED_TRACE(std::string(window.window) + ": " + window.step);
        int checked = 0;
        window.show(*this, [&](QWidget *shown) {
            ++checked;
            // cutControls lists the controls not shown whole, so an empty list is expected.
            EXPECT_EQ(cutControls(shown), QStringList()) << "check " << checked;
        });
        EXPECT_GT(checked, 0) << "the step showed no window";
    }
}

} // namespace
