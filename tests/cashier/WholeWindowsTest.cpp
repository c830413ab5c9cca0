// Every window of the till shows its controls whole: its menu, each form of its table as it opens
// (the settlement windows over a sales window with a bill), and the settlement window's card panel
// once a stored-value card has paid.
#include "cashier/Mainmenu.h"
#include "cashier/SalesWindow.h"
#include "cashier/TillForms.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/WholeControls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

using namespace till;
using namespace testing_support;

namespace {

class WholeWindows : public CommitShop {
protected:
    std::unique_ptr<SalesWindow> openSalesWindow()
    {
        std::unique_ptr<SalesWindow> window(static_cast<SalesWindow *>(tilloraForms().make(QStringLiteral("Zdgl"), nullptr).release()));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto *box = window->findChild<QLineEdit *>(QStringLiteral("txtBm"));
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(goods::WaterCase));
        QTest::keyClick(box, Qt::Key_Return);
        return window;
    }
};

TEST_F(WholeWindows, TheMenuAndEveryFormOfTheTableShowEveryControlWhole)
{
    Mainmenu menu(tilloraForms());
    menu.show();
    EXPECT_EQ(cutControls(&menu), QStringList());
    const std::unique_ptr<SalesWindow> sales = openSalesWindow();
    for (const forms::FormEntry &entry : tilloraForms()) {
        SCOPED_TRACE(entry.form.toStdString());
        QWidget *parent = entry.form.startsWith(QLatin1String("Zdjz")) ? sales.get() : nullptr;
        const std::unique_ptr<QDialog> form = tilloraForms().make(entry.form, parent);
        form->show();
        EXPECT_EQ(cutControls(form.get()), QStringList());
    }
}

// The card panel that a stored-value payment shows: its caption "储值信息" whole, as the card
// dialog's password box shows its first dot.
TEST_F(WholeWindows, TheStoredValuePaymentShowsItsCardDialogAndPanelWhole)
{
    const std::unique_ptr<SalesWindow> sales = openSalesWindow();
    sales->session().selectPayMethod(1);
    bool settled = false;
    recorder_.onModal([&](QDialog *zdjz) {
        recorder_.onModal([](QDialog *czk) {
            type(czk, "txtUserName", QStringLiteral("8001"));
            type(czk, "txtPassword", QStringLiteral("123"));
            EXPECT_EQ(cutControls(czk), QStringList());
            click(czk, "cmdOK(0)");
            return czk->result();
        });
        pressEnter(zdjz, "txtSs");
        EXPECT_EQ(control<QGroupBox>(zdjz, "fraJz")->title(), QStringLiteral("储值信息"));
        EXPECT_EQ(cutControls(zdjz), QStringList());
        settled = true;
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    QTest::keyClick(sales->findChild<QLineEdit *>(QStringLiteral("txtBm")), Qt::Key_End);
    EXPECT_TRUE(settled);
}

} // namespace
