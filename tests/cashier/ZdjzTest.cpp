// The settlement window as the cashier meets it: End in the sales window opens it over the bill,
// the amount is typed into 实收 and Enter settles; the card dialogs come up when a card is used.
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/Mainmenu.h"
#include "cashier/Zdgl.h"
#include "cashier/Zdgl2.h"
#include "cashier/Zdjz.h"
#include "cashier/SettlementWindow.h"
#include "management/cards/ledger/CardLedger.h"
#include "platform/ui/Ui.h"
#include "tests/cashier/CommitShop.h"
#include "tests/support/PrinterCapture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace till;

namespace {

class ZdjzTest : public CommitShop {
protected:
    template <class Window = Zdgl>
    std::unique_ptr<SalesWindow> openWindow()
    {
        auto window = std::make_unique<Window>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static QString text(QWidget *w, const char *label)
    {
        auto *l = w->findChild<QLabel *>(QString::fromUtf8(label));
        EXPECT_NE(l, nullptr) << label;
        return l ? l->text() : QString();
    }
    static void sell(QWidget *window, const char *code)
    {
        auto *box = window->findChild<QLineEdit *>(QStringLiteral("txtBm"));
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(code));
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void settleWith(QWidget *settlement, const QString &amount)
    {
        type(settlement, "txtSs", amount);
        pressEnter(settlement, "txtSs");
    }
    // The card dialog that comes next is answered with card 8001 and its password.
    void answerCardDialog()
    {
        recorder_.onModal([](QDialog *czk) {
            type(czk, "txtUserName", QStringLiteral("8001"));
            type(czk, "txtPassword", QStringLiteral("123"));
            click(czk, "cmdOK(0)");
            return czk->result();
        });
    }
    // End in the sales window, the settlement window driven by `drive`.
    void settleBy(SalesWindow &window, std::function<int(QDialog *)> drive)
    {
        recorder_.onModal(std::move(drive));
        QTest::keyClick(window.findChild<QLineEdit *>(QStringLiteral("txtBm")), Qt::Key_End);
    }
};

TEST_F(ZdjzTest, CashWithChangeClosesOnItsOwnAndTheSalesWindowShowsTheNextBill)
{
    auto window = openWindow();
    sell(window.get(), goods::Cola);
    sell(window.get(), goods::WaterCase);
    bool seen = false;
    settleBy(*window, [&](QDialog *zdjz) {
        seen = true;
        EXPECT_EQ(zdjz->objectName(), QStringLiteral("Zdjz"));
        EXPECT_EQ(zdjz->windowTitle(), QStringLiteral("结帐"));
        EXPECT_EQ(text(zdjz, "lblXj"), QStringLiteral("40.00"));
        EXPECT_EQ(text(zdjz, "lblSf"), QStringLiteral("0.00"));
        EXPECT_EQ(text(zdjz, "lblHj"), QStringLiteral("40.00"));
        EXPECT_EQ(text(zdjz, "lblJsfs"), QStringLiteral("现金"));
        EXPECT_EQ(zdjz->width(), 6360 / 15) << "the card panel is hidden";
        settleWith(zdjz, QStringLiteral("30"));
        EXPECT_EQ(text(zdjz, "lblMess"), QStringLiteral("实收金额不能小于合计金额！！！"));
        EXPECT_EQ(zdjz->findChild<QLineEdit *>(QStringLiteral("txtSs"))->text(), QString());
        settleWith(zdjz, QStringLiteral("50"));
        EXPECT_EQ(text(zdjz, "lblZl"), QStringLiteral("10.00"));
        EXPECT_EQ(text(zdjz, "lblMess"), QStringLiteral("欢迎下次光临"));
        EXPECT_TRUE(zdjz->findChild<QPushButton *>(QStringLiteral("cmdExit"))->hasFocus());
        // The timer closes the window on its sixth tick.
        auto *timer = zdjz->findChild<QTimer *>(QStringLiteral("Timer"));
        EXPECT_TRUE(timer->isActive());
        for (int i = 0; i < 5; ++i)
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        EXPECT_TRUE(zdjz->isVisible());
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        EXPECT_FALSE(zdjz->isVisible());
        return zdjz->result();
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(text(window.get(), "lblXh"), QStringLiteral("0002"));
    EXPECT_EQ(text(window.get(), "lblHj"), QStringLiteral("40.00"));
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("【0001】帐单结帐完毕！"));
    EXPECT_EQ(serverValue(QStringLiteral("select 实收 from 帐单头库 where 序号='0001'")).toCurrency(), db::Currency(40));
}

// The window is handed the bill it settles: over any parent, or none, it opens on that bill's sums
// and settles it.
TEST_F(ZdjzTest, SettlesTheBillItIsHandedWithNoSalesWindowBelow)
{
    const std::unique_ptr<BillSession> session = openSession();
    QDialog stranger;
    for (QWidget *parent : {static_cast<QWidget *>(&stranger), static_cast<QWidget *>(nullptr)}) {
        const QString number = TillSettings.BillNumber;
        session->enterGoods(QString::fromLatin1(goods::Cola));
        Zdjz zdjz(*session, parent);
        zdjz.show();
        EXPECT_EQ(text(&zdjz, "lblHj"), QStringLiteral("10.00"));
        settleWith(&zdjz, QStringLiteral("20"));
        EXPECT_EQ(text(&zdjz, "lblZl"), QStringLiteral("10.00"));
        EXPECT_EQ(text(&zdjz, "lblMess"), QStringLiteral("欢迎下次光临"));
        EXPECT_TRUE(zdjz.committed());
        EXPECT_EQ(header("结帐", number).toBool(), true) << number.toStdString();
    }
}

TEST_F(ZdjzTest, EscBeforeEnterLeavesTheBillOpenAndUnchanged)
{
    auto window = openWindow<Zdgl2>();
    sell(window.get(), goods::Cola);
    settleBy(*window, [&](QDialog *zdjz) {
        EXPECT_EQ(zdjz->objectName(), QStringLiteral("Zdjz2"));
        type(zdjz, "txtSs", QStringLiteral("5"));
        QTest::keyClick(zdjz->findChild<QLineEdit *>(QStringLiteral("txtSs")), Qt::Key_Escape);
        return zdjz->result();
    });
    EXPECT_EQ(text(window.get(), "lblXh"), QStringLiteral("0001"));
    EXPECT_EQ(header("结帐", "0001").toBool(), false);
    EXPECT_EQ(lineCount(QStringLiteral("0001")), 1);
}

TEST_F(ZdjzTest, TheStoredValueCardPaysThroughItsDialogAndShowsItsBalance)
{
    auto window = openWindow();
    sell(window.get(), goods::WaterCase);
    sell(window.get(), goods::WaterCase);
    window->session().selectPayMethod(1);
    settleBy(*window, [&](QDialog *zdjz) {
        // A wrong password first, then the right one. Behind the card dialog, 实收 shows the
        // amount due that the empty entry stands for, with its two decimals.
        recorder_.onModal([&](QDialog *czk) {
            EXPECT_EQ(zdjz->findChild<QLineEdit *>(QStringLiteral("txtSs"))->text(), QStringLiteral("60.00"));
            EXPECT_EQ(czk->windowTitle(), QStringLiteral("请刷卡"));
            type(czk, "txtUserName", QStringLiteral("8001"));
            pressEnter(czk, "txtUserName");
            type(czk, "txtPassword", QStringLiteral("999"));
            pressEnter(czk, "txtPassword");
            return czk->result();
        });
        settleWith(zdjz, QString());
        EXPECT_EQ(text(zdjz, "lblMess"), QStringLiteral("无此储值卡信息或密码输入错误！"));
        answerCardDialog();
        pressEnter(zdjz, "txtSs");
        EXPECT_EQ(text(zdjz, "lblZlt"), QStringLiteral("现金:"));
        EXPECT_EQ(text(zdjz, "lblZl"), QStringLiteral("30.00"));
        EXPECT_EQ(text(zdjz, "lblKh"), QStringLiteral("8001"));
        EXPECT_EQ(text(zdjz, "lbl_Lj"), QStringLiteral("余额："));
        EXPECT_EQ(text(zdjz, "lblLj"), QStringLiteral("0.00"));
        EXPECT_EQ(zdjz->width(), 10185 / 15);
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    EXPECT_EQ(header("分担金额", "0001").toCurrency(), db::Currency(30));
    expectConsistent();
}

// The offer shows the cash paid out as the plain number the cashier counts out; Enter in txtZx
// books the change on the card on the server at once, shows the new balance and "储值成功", and then
// the bill is written.
TEST_F(ZdjzTest, ChangeGoesOntoACardAtTheOfferOnlyUpToIt)
{
    TillSettings.ChangeToCard = true;
    TillSettings.PointsCardEnabled = QStringLiteral("N");
    struct Case {
        const char *typed, *offer, *cash;
    } offers[] = {{"23.5", "3.50", "10"}, {"18.2", "3.20", "5"}};
    for (const Case &c : offers) {
        SCOPED_TRACE(c.typed);
        auto window = openWindow();
        sell(window.get(), goods::Cola);
        settleBy(*window, [&](QDialog *zdjz) {
            settleWith(zdjz, QString::fromLatin1(c.typed));
            auto *txtZx = zdjz->findChild<QLineEdit *>(QStringLiteral("txtZx"));
            EXPECT_TRUE(txtZx->isVisible());
            EXPECT_EQ(txtZx->text(), QString::fromLatin1(c.offer));
            EXPECT_EQ(text(zdjz, "lblZl"), QString::fromLatin1(c.cash));
            click(zdjz, "cmdExit");
            return zdjz->result();
        });
    }

    auto window = openWindow();
    sell(window.get(), goods::Cola);
    QString sayingAsTheBillIsWritten;
    settleBy(*window, [&](QDialog *zdjz) {
        static_cast<SettlementWindow *>(zdjz)->setStepHook([&](CommitStep s) {
            if (s == CommitStep::BillWritten)
                sayingAsTheBillIsWritten = text(zdjz, "lblMess");
        });
        settleWith(zdjz, QStringLiteral("23.5"));
        type(zdjz, "txtZx", QStringLiteral("13.5"));
        pressEnter(zdjz, "txtZx");
        EXPECT_EQ(text(zdjz, "lblMess"), QStringLiteral("转储金额输入错误！"));
        // The server away at the offer: nothing is booked and the bill waits.
        TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
        type(zdjz, "txtZx", QStringLiteral("3.5"));
        pressEnter(zdjz, "txtZx");
        EXPECT_EQ(text(zdjz, "lblMess"), QStringLiteral("网络中断，转储金额不能记帐，请找回现金！"));
        EXPECT_FALSE(static_cast<SettlementWindow *>(zdjz)->committed());
        TillSettings.DataPath = data();
        recorder_.answerInput(QStringLiteral("9999"));
        recorder_.answerInput(QStringLiteral("8001"));
        pressEnter(zdjz, "txtZx");
        EXPECT_EQ(text(zdjz, "lblKh"), QStringLiteral("8001"));
        EXPECT_EQ(text(zdjz, "lbl_Zp"), QStringLiteral("本次："));
        EXPECT_EQ(text(zdjz, "lblZp"), QStringLiteral("3.50"));
        EXPECT_EQ(text(zdjz, "lblLj"), QStringLiteral("33.50"));
        EXPECT_EQ(text(zdjz, "lblBz"), QStringLiteral("老顾客"));
        EXPECT_EQ(text(zdjz, "lblZl"), QStringLiteral("10.00"));
        EXPECT_EQ(zdjz->findChild<QLineEdit *>(QStringLiteral("txtSs"))->text(), QStringLiteral("23.50"));
        EXPECT_EQ(zdjz->width(), 10185 / 15);
        EXPECT_EQ(text(zdjz, "lblMess"), QStringLiteral("欢迎下次光临"));
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    EXPECT_EQ(sayingAsTheBillIsWritten, QStringLiteral("储值成功"));
    EXPECT_EQ(recorder_.inputs().size(), 2u);
    EXPECT_EQ(header("结帐", "0003").toBool(), true);
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(),
              *db::Currency::parse(QStringLiteral("33.5")));
    expectConsistent();
}

// A till that lost the server at the change offer works offline from then on: the menu's status
// panel says so, and the bill settled meanwhile waits on the till (the commit makes no test of its
// own). The next test of the network, here a stored-value payment, finds the server again: the
// panel says so, and that bill takes the waiting one along to the server.
TEST_F(ZdjzTest, TheStatusPanelShowsWhetherTheTillWorksOnTheServer)
{
    queueStart();
    auto till = start();
    ASSERT_NE(till, nullptr) << recorder_.lastMessage().toStdString();
    const auto network = [&] { return till->menu->panelText(6); };
    ASSERT_EQ(network(), QStringLiteral("网络:连通"));
    TillSettings.ChangeToCard = true;
    TillSettings.PointsCardEnabled = QStringLiteral("N");
    const QString away = data() + QStringLiteral("-away");
    auto window = openWindow();
    sell(window.get(), goods::Cola);
    settleBy(*window, [&](QDialog *zdjz) {
        settleWith(zdjz, QStringLiteral("23.5"));
        EXPECT_TRUE(QDir().rename(data(), away));
        pressEnter(zdjz, "txtZx");
        EXPECT_TRUE(QDir().rename(away, data()));
        EXPECT_EQ(text(zdjz, "lblMess"), QStringLiteral("网络中断，转储金额不能记帐，请找回现金！"));
        EXPECT_EQ(network(), QStringLiteral("网络:断开"));
        type(zdjz, "txtZx", QStringLiteral("0"));
        pressEnter(zdjz, "txtZx");
        EXPECT_TRUE(static_cast<SettlementWindow *>(zdjz)->committed());
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    EXPECT_EQ(network(), QStringLiteral("网络:断开"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库")).toInt(), 0) << "the bill waits on the till";

    sell(window.get(), goods::WaterCase);
    window->session().selectPayMethod(1);
    settleBy(*window, [&](QDialog *zdjz) {
        answerCardDialog();
        settleWith(zdjz, QString());
        EXPECT_TRUE(static_cast<SettlementWindow *>(zdjz)->committed());
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    EXPECT_EQ(network(), QStringLiteral("网络:连通"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 帐单头库 where POS_ID='01'")).toInt(), 2);
}

// A booking of change the server refused (as a busy one does) was never made: it leaves nothing that
// holds the bill up, and with the server gone the cashier sets the amount to 0, and Enter pays all
// the change in cash.
TEST_F(ZdjzTest, AChangeBookingNeverMadeHoldsNothingUpAndZeroPaysAllInCash)
{
    TillSettings.ChangeToCard = true;
    TillSettings.PointsCardEnabled = QStringLiteral("N");
    const std::unique_ptr<BillSession> session = openSession();
    session->enterGoods(QString::fromLatin1(goods::Cola));
    const QString number = session->billNumber();
    Zdjz zdjz(*session, nullptr);
    zdjz.show();
    settleWith(&zdjz, QStringLiteral("23.5"));
    onServer(QStringLiteral("create trigger refuse before insert on 一卡通充值信息 begin select raise(abort, '忙'); end"));
    recorder_.answerInput(QStringLiteral("8001"));
    pressEnter(&zdjz, "txtZx");
    EXPECT_FALSE(zdjz.committed());
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！"))) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 一卡通找零预记")).toInt(), 0) << "nothing left noted";

    TillSettings.DataPath = dir_.filePath(QStringLiteral("unplugged"));
    type(&zdjz, "txtZx", QStringLiteral("0"));
    pressEnter(&zdjz, "txtZx");
    EXPECT_TRUE(zdjz.committed()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(text(&zdjz, "lblZl"), QStringLiteral("13.50"));
    EXPECT_EQ(text(&zdjz, "lblMess"), QStringLiteral("欢迎下次光临"));
    EXPECT_EQ(header("结帐", number).toBool(), true);
    EXPECT_EQ(serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号='8001'")).toCurrency(), db::Currency(30));
}

// Change went onto card 8009 before the till stopped; the member spends the card to 0 and it is
// voided. Recalled, the bill says its change is on a card already; the void asks first (the change
// stays on that card), and the cashier keeps the bill. Paid by stored-value card it is refused in a
// box; settled again onto 8002 it settles with its change on 8009, as the window shows before the
// box names the cash to pay out, and as the receipt says; 8002 gets nothing. Card 8010, spent to
// 1.00 since, keeps what it holds when its bill is settled again all in cash: the change stays on
// it, and 找零转储值 shows what is on the card.
TEST_F(ZdjzTest, ChangeThatCannotGoBackStaysOnItsCardAndIsPaidOutOnce)
{
    TillSettings.ChangeToCard = true;
    TillSettings.PointsCardEnabled = QStringLiteral("N");
    onServer(QStringLiteral("insert into 一卡通信息 (卡号,有效期,储值,积分,储值余额,积分余额) values "
                            "('8009','2003-12-31',True,False,0,0),('8010','2003-12-31',True,False,0,0)"));
    onServer(QStringLiteral("update 一卡通信息 set 有效期='2003-12-31' where 卡号='8002'"));
    for (const char *card : {"8009", "8010"}) {
        auto session = openSession();
        session->enterGoods(QString::fromLatin1(goods::Cola));
        stopOnceChangeBooked(*session, {0, "23.5", std::nullopt, QString::fromLatin1(card), "3.5"});
    }
    db::Database server = db::Database::open(data() + QStringLiteral("/Mis"));
    onServer(QStringLiteral("update 一卡通信息 set 储值余额=0 where 卡号='8009'"));
    ASSERT_EQ(cards::voidCard(server, QStringLiteral("8009"), true, [](db::Database &, const QString &) {}), cards::VoidOutcome::Voided);
    onServer(QStringLiteral("update 一卡通信息 set 储值余额=1 where 卡号='8010'"));

    TillSettings.PrintEnabled = true;
    testing_support::PrinterCapture printer;
    auto window = openWindow();
    const auto recall = [&](int entry) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto *box = window->findChild<QLineEdit *>(QStringLiteral("txtBm"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F7);
        auto *parked = window->findChild<QListWidget *>(QStringLiteral("lstWjzd"));
        parked->setCurrentRow(entry);
        QTest::keyClick(parked, Qt::Key_Return);
    };
    // While the box is up, the window shows the cash to pay out that the box names.
    const auto cashShownWithTheBox = [&](QDialog *zdjz, const char *cash, const char *onCard) {
        recorder_.onMessage([=](QWidget *, const ui::Message &box) {
            EXPECT_TRUE(box.text.endsWith(QStringLiteral("仍记在该卡上，请找零现金%1！").arg(QString::fromLatin1(cash)))) << box.text.toStdString();
            EXPECT_EQ(text(zdjz, "lblZl"), QString::fromLatin1(cash));
            EXPECT_EQ(zdjz->findChild<QLineEdit *>(QStringLiteral("txtZx"))->text(), QString::fromLatin1(onCard));
            return ui::Button::Ok;
        });
    };
    recall(1);
    ASSERT_EQ(text(window.get(), "lblXh"), QStringLiteral("0001"));
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("此帐单已有找零3.50转入储值卡[8009]！"));
    recorder_.answerMessage(ui::Button::No);
    QTest::keyClick(window->findChild<QLineEdit *>(QStringLiteral("txtBm")), Qt::Key_Delete);
    EXPECT_EQ(recorder_.lastMessage(),
              QStringLiteral("此帐单转入储值卡[8009]的找零3.50不能退回（卡已作废），作废后仍记在该卡上。是否作废此帐单？"));
    EXPECT_EQ(recorder_.messages().back().defaultButton, ui::Button::No);
    EXPECT_EQ(lineCount(QStringLiteral("0001")), 1) << "kept";

    window->session().selectPayMethod(1);
    settleBy(*window, [&](QDialog *zdjz) {
        answerCardDialog();
        settleWith(zdjz, QString());
        EXPECT_EQ(recorder_.lastMessage(),
                  QStringLiteral("此帐单转入储值卡[8009]的找零3.50不能退回（卡已作废），请以现金结帐并找零不少于3.50！"));
        EXPECT_EQ(text(zdjz, "lblMess"), QString());
        EXPECT_FALSE(static_cast<SettlementWindow *>(zdjz)->committed());
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    window->session().selectPayMethod(0);
    settleBy(*window, [&](QDialog *zdjz) {
        settleWith(zdjz, QStringLiteral("23.5"));
        type(zdjz, "txtZx", QStringLiteral("0.1"));
        recorder_.answerInput(QStringLiteral("8002"));
        cashShownWithTheBox(zdjz, "10.00", "3.50");
        pressEnter(zdjz, "txtZx");
        EXPECT_EQ(recorder_.lastMessage(),
                  QStringLiteral("此帐单转入储值卡[8009]的找零3.50不能退回（卡已作废），仍记在该卡上，请找零现金10.00！"));
        EXPECT_EQ(text(zdjz, "lblKh"), QStringLiteral("8009"));
        EXPECT_EQ(text(zdjz, "lblZp"), QStringLiteral("3.50"));
        EXPECT_EQ(text(zdjz, "lblLj"), QString()) << "a voided card has no balance";
        EXPECT_EQ(text(zdjz, "lblZl"), QStringLiteral("10.00"));
        EXPECT_EQ(zdjz->findChild<QLineEdit *>(QStringLiteral("txtZx"))->text(), QStringLiteral("3.50")) << "what went onto the card";
        EXPECT_TRUE(static_cast<SettlementWindow *>(zdjz)->committed());
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    EXPECT_TRUE(printer.lines().contains(QStringLiteral("本次储值金额:3.50")));
    printer.clear();
    recall(1);
    ASSERT_EQ(text(window.get(), "lblXh"), QStringLiteral("0002"));
    settleBy(*window, [&](QDialog *zdjz) {
        settleWith(zdjz, QStringLiteral("23.5"));
        pressEnter(zdjz, "txtZx"); // 3.50 offered: 8010 holds 3.50 of this bill already
        type(zdjz, "txtZx", QStringLiteral("0"));
        cashShownWithTheBox(zdjz, "10.00", "3.50");
        pressEnter(zdjz, "txtZx");
        EXPECT_EQ(recorder_.lastMessage(),
                  QStringLiteral("此帐单转入储值卡[8010]的找零3.50不能退回（卡上储值余额1.00不足），仍记在该卡上，请找零现金10.00！"));
        EXPECT_EQ(text(zdjz, "lblKh"), QStringLiteral("8010"));
        EXPECT_EQ(text(zdjz, "lblLj"), QStringLiteral("1.00"));
        EXPECT_EQ(text(zdjz, "lblZl"), QStringLiteral("10.00"));
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    EXPECT_TRUE(printer.lines().contains(QStringLiteral("本次储值金额:3.50")));
    const auto balance = [&](const char *card) {
        return serverValue(QStringLiteral("select 储值余额 from 一卡通信息 where 卡号=?"), {card}).toCurrency();
    };
    EXPECT_EQ(balance("8001"), db::Currency(30)) << "no card charged";
    EXPECT_EQ(balance("8002"), db::Currency(100)) << "paid out once";
    EXPECT_EQ(balance("8010"), db::Currency(1)) << "never below 0";
    EXPECT_EQ(serverValue(QStringLiteral("select sum(金额) from 找零转储记录")).toCurrency(), db::Currency::fromDouble(7));
    EXPECT_EQ(header("结帐", "0001").toBool(), true);
    EXPECT_EQ(header("结帐", "0002").toBool(), true);
}

TEST_F(ZdjzTest, ThePointsCardIsAskedForAndItsGiftShown)
{
    TillSettings.ManualCardNumber = true;
    TillSettings.PointsMinimum = db::Currency(10);
    auto window = openWindow();
    sell(window.get(), goods::WaterCase);
    settleBy(*window, [&](QDialog *zdjz) {
        recorder_.onModal([](QDialog *yqk) {
            EXPECT_EQ(yqk->windowTitle(), QStringLiteral("请输入卡号或刷卡    [积分卡]"));
            EXPECT_GE(yqk->width(), ui::titleWidth(yqk->windowTitle())) << "the title shows whole";
            type(yqk, "txtKh", QStringLiteral("8002"));
            pressEnter(yqk, "txtKh");
            return yqk->result();
        });
        recorder_.onModal([](QDialog *yqk) {
            type(yqk, "txtKh", QStringLiteral("8001"));
            pressEnter(yqk, "txtKh");
            return yqk->result();
        });
        settleWith(zdjz, QString());
        EXPECT_EQ(text(zdjz, "lblKh"), QStringLiteral("8001"));
        EXPECT_EQ(text(zdjz, "lblLj"), QStringLiteral("120.00"));
        EXPECT_EQ(text(zdjz, "lblZp"), QStringLiteral("毛巾"));
        EXPECT_EQ(text(zdjz, "lblBz"), QStringLiteral("老顾客"));
        click(zdjz, "cmdExit");
        return zdjz->result();
    });
    EXPECT_EQ(recorder_.modals().size(), 3u) << "8002 is no points card of the server, so the dialog came again";
    expectConsistent();
}

} // namespace
