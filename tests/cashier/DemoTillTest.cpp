// A till of the demo shop through a day as the README tells it: online, then offline, and a receipt
// into its printer file.
#include "cashier/Mainmenu.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "tests/support/TillShop.h"

#include <QDialog>
#include <QDir>

using namespace till;

namespace {

class DemoTill : public TillShop {
protected:
    DemoTill() { demo_ = true; }
};

TEST_F(DemoTill, StartsOnlineAndOfflineLogsTheCashierInAndPrintsAReceipt)
{
    queueStart(QStringLiteral("1002"));
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(session->menu->panelText(6), QStringLiteral("网络:连通"));
    EXPECT_EQ(session->menu->panelText(4), QStringLiteral("王丽"));
    EXPECT_EQ(TillSettings.BusinessDate, QString::fromLatin1(BusinessDay));

    // A bill of the demo goods, settled, printed on the till's printer ("prn", the capture file).
    onStation(QStringLiteral("insert into 帐单库 (记帐日期,序号,编码,单价,优惠价,数量,小计,优惠小计,销售类别,结帐) "
                             "values (?,'0001','020003',2.8,2.8,2,5.6,5.6,'零',1)"),
              {QString::fromLatin1(BusinessDay)});
    Receipt receipt;
    receipt.Due = db::Currency::fromDouble(5.6);
    receipt.Received = db::Currency(10);
    receipt.PaymentMethod = QStringLiteral("现金");
    receipt.BillSerial = QStringLiteral("0001");
    receipt.CopyCount = ReceiptPrinter.Copies;
    TillPrinter::instance().PrintReceipt(receipt, tellerFor(nullptr));
    const QStringList printed = printer_.lines();
    ASSERT_GE(printed.size(), 8) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(printed[1], QStringLiteral("可乐               2.8      2    5.6"));
    EXPECT_EQ(printed[4], QStringLiteral("实收:     10.00   找零:4.40"));
    EXPECT_EQ(printed[6], QStringLiteral("2003-05-20-01-1002-0001  ") + printed[6].right(5));

    // Leaving the till, and starting again with the server gone.
    recorder_.answerMessage(ui::Button::Yes);
    session->menu->close();
    session.reset();
    ASSERT_TRUE(QDir().rename(data(), data() + QStringLiteral(".off")));
    recorder_.clear();
    queueStart(QStringLiteral("1002"));
    recorder_.onModal([](QDialog *datesz) {
        type(datesz, "txtYear", QStringLiteral("2003"));
        type(datesz, "txtMonth", QStringLiteral("5"));
        type(datesz, "txtDay", QStringLiteral("20"));
        click(datesz, "cmdOK(0)");
        return datesz->result();
    });
    session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(session->menu->panelText(6), QStringLiteral("网络:断开"));
    EXPECT_EQ(TillSettings.BusinessDate, QString::fromLatin1(BusinessDay));
}

} // namespace
