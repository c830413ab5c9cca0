// The sales windows as a cashier meets them: keys into the real widgets, the rows they write, the
// message line, the printer, and the reader and the scale on pseudo-terminals.
#include "cashier/Mainmenu.h"
#include "cashier/model/BarcodeDevice.h"
#include "cashier/model/PriceScale.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/TillDialogs.h"
#include "cashier/TillForms.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/Zdgl.h"
#include "cashier/Zdgl2.h"
#include "platform/printer/Printer.h"
#include "tests/cashier/SalesShop.h"
#include "tests/support/PtyPair.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace till;

namespace {

// Every test starts from SalesShop, with the receipt printer set to port PRN, paper 75 and one
// copy.
class SalesWindowTest : public SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        ReceiptPrinter.Port = QStringLiteral("PRN");
        ReceiptPrinter.Paper = 75;
        ReceiptPrinter.Copies = 1;
    }

    // Builds a Zdgl or a Zdgl2 with the form table, makes its session read the fixture's clock,
    // then shows and activates it and waits for exposure so key events reach it.
    template <class Window = Zdgl>
    std::unique_ptr<SalesWindow> openWindow()
    {
        auto window = std::make_unique<Window>();
        window->setTillContext({&tilloraForms(), {}});
        // The lambda captures this and reads clock at each call, so the window must not outlive
        // the fixture.
        window->session().setClock([this] { return clock; });
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    template <class W = QWidget>
    static W *child(QWidget *window, const char *name)
    {
        // A missing child records a failure under its name and still returns null.
        auto *w = window->findChild<W *>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // A click on a check box's mark.
    static void clickBox(QWidget *window, const char *box)
    {
        auto *check = child<QCheckBox>(window, box);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    }

    static QString text(QWidget *window, const char *label) { return child<QLabel>(window, label)->text(); }

    static QColor messageColour(QWidget *window)
    {
        // The colour is read from lblMess's palette entry for WindowText.
        return child<QLabel>(window, "lblMess")->palette().color(QPalette::WindowText);
    }

    static void key(QWidget *window, const char *widget, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(child(window, widget), Qt::Key(k), mods);
    }

    // Types into a box of the window (which the window empties whenever it loses the focus; Delete
    // would void the bill).
    static void typeInto(QWidget *window, const char *box, const QString &text)
    {
        auto *edit = child<QLineEdit>(window, box);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Types into the entry box and presses Enter, as the cashier does.
    static void sell(QWidget *window, const QString &entry)
    {
        typeInto(window, "txtBm", entry);
        key(window, "txtBm", Qt::Key_Return);
    }
};

// Compares the two layouts: the exit button captions differ, the big window sells and closes, and
// the small one is checked on grid formats and a refusal.
TEST_F(SalesWindowTest, TheTwoLayoutsDifferOnlyWhereTheyShould)
{
    auto big = openWindow<Zdgl>();
    EXPECT_EQ(big->windowTitle(), QStringLiteral("帐单管理"));
    EXPECT_EQ(text(big.get(), "lblPos(0)"), QStringLiteral("星光超市-01号Tillora"));
    EXPECT_EQ(child<QPushButton>(big.get(), "cmdEXit")->text(), QStringLiteral("退出(Esc)"));
    EXPECT_EQ(text(big.get(), "lblXh"), QStringLiteral("0001"));
    EXPECT_EQ(text(big.get(), "lblZkjb"), QStringLiteral("1"));
    EXPECT_EQ(text(big.get(), "lblHj"), QStringLiteral("0.00"));
    EXPECT_TRUE(child<QCheckBox>(big.get(), "chkPrint")->isChecked());
    auto *methods = child<QListWidget>(big.get(), "lstJsfs");
    ASSERT_EQ(methods->count(), 3);
    EXPECT_EQ(methods->item(0)->text(), QStringLiteral("01 现金        1"));
    EXPECT_EQ(methods->currentRow(), 0);
    EXPECT_EQ(child<QListWidget>(big.get(), "lstWjzd")->item(0)->text(), QStringLiteral("未结帐单查询"));
    sell(big.get(), QStringLiteral("10000"));
    big->close();

    auto small = openWindow<Zdgl2>();
    EXPECT_EQ(child<QPushButton>(small.get(), "cmdEXit")->text(), QStringLiteral("退出(&X)"));
    EXPECT_EQ(small->layout().numberCaption, QStringLiteral("序  号"));
    sell(small.get(), QString::fromLatin1(goods::Cola));
    auto *grid = child<QTableView>(small.get(), "grdSpxx2");
    // Column 3's delegate formats 1234.5 with grouping and two decimals under the default locale.
    auto *price = dynamic_cast<NumberFormat *>(grid->itemDelegateForColumn(3));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->displayText(1234.5, QLocale()), QStringLiteral("1,234.50"));
    EXPECT_EQ(grid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("小计金额"));
    // With MayVoid off, entering 0.5 as the apples' quantity is refused with the message checked
    // below.
    TillOperator.MayVoid = false;
    sell(small.get(), QString::fromLatin1(goods::Apples));
    typeInto(small.get(), "txtSl", QStringLiteral("0.5"));
    key(small.get(), "txtSl", Qt::Key_Return);
    EXPECT_EQ(text(small.get(), "lblMess"), QStringLiteral("对不起，你没有退货操作权！！！"));
}

// Inside an 800*600 menu, the window frame starts at the origin, ends within the menu's width, and
// its bottom stays at or above height minus 3, since 50 / 15 is integer division giving 3;
// lblMess's bottom edge must also lie inside the window.
TEST_F(SalesWindowTest, WithItsFrameTheWindowEndsAboveTheMenusFootAndShowsItsMessageLine)
{
    Mainmenu menu(tilloraForms());
    menu.setGeometry(0, 0, 800, 600);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    Zdgl window(&menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_LE(window.frameGeometry().bottom(), menu.height() - 50 / 15);
    EXPECT_LE(window.frameGeometry().right(), menu.width());
    auto *message = child<QLabel>(&window, "lblMess");
    EXPECT_LE(message->mapTo(&window, QPoint(0, message->height())).y(), window.height());
}

// F3 moves to the payment list, two Downs and Enter choose row 2, and that row's centre must lie
// in the viewport, so a shrunk list scrolls to the choice.
TEST_F(SalesWindowTest, TheShrunkPaymentListShowsTheMethodChosen)
{
    auto window = openWindow();
    key(window.get(), "txtBm", Qt::Key_F3);
    for (int i = 0; i < 2; ++i)
        key(window.get(), "lstJsfs", Qt::Key_Down);
    key(window.get(), "lstJsfs", Qt::Key_Return);
    auto *methods = child<QListWidget>(window.get(), "lstJsfs");
    ASSERT_EQ(methods->currentRow(), 2);
    EXPECT_TRUE(methods->viewport()->rect().contains(methods->visualItemRect(methods->currentItem()).center()));
}

TEST_F(SalesWindowTest, ACashierSellsByKeysAndTheWindowShowsTheBill)
{
    auto window = openWindow();
    // "kl" is the cola, which the later Up steps back to.
    sell(window.get(), QStringLiteral("kl")); // a mnemonic typed in lower case
    sell(window.get(), QString::fromLatin1(goods::WaterCase));
    // Two lines totalling 40.00; the total in words is shown in blue, the entry box is empty, and
    // bill 0001 is current in the parked list.
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(text(window.get(), "lblHj"), QStringLiteral("40.00"));
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("肆拾元整"));
    EXPECT_EQ(messageColour(window.get()), QColor(Qt::blue));
    EXPECT_EQ(child<QLineEdit>(window.get(), "txtBm")->text(), QString());
    EXPECT_EQ(child<QListWidget>(window.get(), "lstWjzd")->currentItem()->text(), QStringLiteral("0001"));

    // "+" on the number pad, a quantity, Enter; Up moves to the cola.
    key(window.get(), "txtBm", Qt::Key_Plus, Qt::KeypadModifier);
    // While a quantity is being typed, mnuBkjz is disabled.
    EXPECT_TRUE(child(window.get(), "txtSl")->hasFocus());
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("mnuBkjz"))->isEnabled());
    typeInto(window.get(), "txtSl", QStringLiteral("3"));
    key(window.get(), "txtSl", Qt::Key_Return);
    EXPECT_EQ(line(goods::WaterCase, "数量").toDouble(), 3);
    // 3 water plus 1 cola gives 4 in lblSl.
    EXPECT_EQ(text(window.get(), "lblSl"), QStringLiteral("4"));
    EXPECT_TRUE(child(window.get(), "txtBm")->hasFocus());
    key(window.get(), "txtBm", Qt::Key_Up);
    // F12 opens the quantity box for the cola that Up made current.
    key(window.get(), "txtBm", Qt::Key_F12);
    typeInto(window.get(), "txtSl", QStringLiteral("2"));
    key(window.get(), "txtSl", Qt::Key_Return);
    EXPECT_EQ(line(goods::Cola, "数量").toDouble(), 2);

    // PgDn steps the bill's level; "/" the line's; a blank changes its price.
    key(window.get(), "txtBm", Qt::Key_PageDown);
    // PgDn raises the bill's level from 1 to 2, and the cola's price falls to 9.5.
    EXPECT_EQ(text(window.get(), "lblZkjb"), QStringLiteral("2"));
    EXPECT_EQ(line(goods::Cola, "优惠价").toDouble(), 9.5);
    // The queued 9.2 answers the price prompt that Space opens; the change is refused as out of
    // range.
    recorder_.answerInput(QStringLiteral("9.2"));
    key(window.get(), "txtBm", Qt::Key_Space);
    EXPECT_EQ(recorder_.inputs().back().title, QStringLiteral("变价销售"));
    EXPECT_EQ(line(goods::WaterCase, "优惠价").toDouble(), 29); // the current line is the water again
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("该商品变价金额超出变价范围！"));

    // F2 parks it, F7 and Enter recall it.
    key(window.get(), "txtBm", Qt::Key_F2);
    // F2 parks bill 0001 and opens 0002; F7 focuses the parked list, whose row 0 is the query
    // item, so row 1 is 0001.
    EXPECT_EQ(text(window.get(), "lblXh"), QStringLiteral("0002"));
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("建立新帐单！！！"));
    key(window.get(), "txtBm", Qt::Key_F7);
    auto *parked = child<QListWidget>(window.get(), "lstWjzd");
    ASSERT_TRUE(parked->hasFocus());
    parked->setCurrentRow(1);
    key(window.get(), "lstWjzd", Qt::Key_Return);
    EXPECT_EQ(text(window.get(), "lblXh"), QStringLiteral("0001"));
    // The recalled bill keeps its level 2 and both rows.
    EXPECT_EQ(text(window.get(), "lblZkjb"), QStringLiteral("2"));
    EXPECT_EQ(child<QTableView>(window.get(), "grdSpxx2")->model()->rowCount(), 2);
}

TEST_F(SalesWindowTest, TheDrawerOpensOnAShiftTappedAloneAndNeverForACapital)
{
    auto window = openWindow();
    auto *box = child<QLineEdit>(window.get(), "txtBm");
    box->setFocus();
    // What the keyboard sends: 's' Shift down, 'S' Shift up, 'r' auto-repeated Shift; a letter goes
    // down and up with the Shift state at that moment.
    const auto send = [box](const char *keys) {
        bool shift = false;
        for (const char *k = keys; *k; ++k) {
            const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
            if (*k == 's' || *k == 'r') {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString(), *k == 'r');
                QApplication::sendEvent(box, &down);
                shift = true;
            } else if (*k == 'S') {
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
                QApplication::sendEvent(box, &up);
                shift = false;
            } else {
                const QString text = shift ? QString(QLatin1Char(*k)).toUpper() : QString(QLatin1Char(*k));
                // The key code is Key_A plus the letter's offset, so only lower-case a–z may
                // appear as letters in keys.
                QKeyEvent down(QEvent::KeyPress, Qt::Key_A + (*k - 'a'), mods, text);
                QKeyEvent up(QEvent::KeyRelease, Qt::Key_A + (*k - 'a'), mods, text);
                QApplication::sendEvent(box, &down);
                QApplication::sendEvent(box, &up);
            }
        }
    };
    const struct {
        const char *keys;
        // The number of drawer pulses expected for the sequence.
        int drawers;
    } cases[] = {
        {"sS", 1},        // a tap
        {"srrS", 1},      // held alone, however long
        {"sfSsbSsmS", 0}, // "FBM", a Shift for each capital
        {"sfbmS", 0},     // "FBM" under one Shift
        {"sfSsS", 1},     // a capital, then a tap
        {"sSsS", 2},      // two taps
    };
    // For each case the printer is cleared and the log count is taken first; the bytes must equal
    // the pulse repeated drawers times, empty for 0, and the log must grow by as many rows, e.g.
    // "sSsS" gives two pulses and two rows.
    for (const auto &c : cases) {
        printer_.clear();
        const int logged = int(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要 like '%开启钱箱%'")).toInt());
        send(c.keys);
        // The box is emptied so typed letters do not pile up into the next case.
        box->clear();
        EXPECT_EQ(printer_.bytes(), printer::DrawerPulse.repeated(c.drawers)) << c.keys;
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要 like '%开启钱箱%'")).toInt(), logged + c.drawers)
            << c.keys;
    }
}

TEST_F(SalesWindowTest, TheSidePanelShowsItsTextsWhole)
{
    // Both layouts: a cola is sold and parked so the parked list holds an item, then every visible
    // side-panel child must sit inside its parent and show its text, caption or first row whole.
    for (int layout = 0; layout < 2; ++layout) {
        auto window = layout == 0 ? openWindow<Zdgl>() : openWindow<Zdgl2>();
        sell(window.get(), QString::fromLatin1(goods::Cola));
        key(window.get(), "txtBm", Qt::Key_F2); // a parked bill in the list
        auto *panel = child(window.get(), "sidePanel");
        for (QWidget *w : panel->findChildren<QWidget *>()) {
            // Children of a scroll area, such as its viewport and scroll bars, are skipped because
            // the area lays them out itself.
            if (!w->isVisibleTo(panel) || w->parentWidget()->inherits("QAbstractScrollArea"))
                continue;
            // A widget without an object name is reported by its class name, tagged with the
            // layout.
            const std::string name = (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                                         .toStdString() + (layout == 0 ? " (800*600)" : " (640*480)");
            EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name << " leaves its frame";
            if (auto *label = qobject_cast<QLabel *>(w)) {
                EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
            } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << name;
            } else if (auto *list = qobject_cast<QListWidget *>(w)) {
                ASSERT_GT(list->count(), 0) << name;
                EXPECT_GE(list->viewport()->height(), list->visualItemRect(list->item(0)).height()) << name << " cuts its rows";
            }
        }
    }
}

TEST_F(SalesWindowTest, EveryCommandKeepsToItsRight)
{
    // The three rights are switched off; F5 with no goods is refused first, then one cola is sold.
    TillOperator.MayVoid = TillOperator.MayReprint = TillOperator.MayRefund = false;
    auto window = openWindow();
    key(window.get(), "txtBm", Qt::Key_F5);
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("未输入商品，不能选择会员单位！"));
    sell(window.get(), QString::fromLatin1(goods::Cola));

    struct Refusal {
        int key;
        Qt::KeyboardModifiers mods;
        const char *message;
        bool red;
    } refusals[] = {
        {Qt::Key_F6, Qt::NoModifier, "对不起，你没有商品作废权！！！", true},
        {Qt::Key_Delete, Qt::NoModifier, "对不起，你没有帐单作废权！！！", true},
        {Qt::Key_P, Qt::ControlModifier, "无此权限！", false},
        {Qt::Key_Shift, Qt::NoModifier, "对不起，你没有开启钱箱权！！！", true},
    };
    for (const Refusal &r : refusals) {
        // The palette is reset before each key, so a red colour comes from this refusal alone; the
        // Ctrl+P message is not checked for colour.
        child<QLabel>(window.get(), "lblMess")->setPalette(QPalette());
        key(window.get(), "txtBm", r.key, r.mods);
        EXPECT_EQ(text(window.get(), "lblMess"), QString::fromUtf8(r.message));
        if (r.red) {
            EXPECT_EQ(messageColour(window.get()), QColor(Qt::red)) << r.message;
        }
    }
    // After every refusal there is still one line and nothing printed.
    EXPECT_EQ(lineCount(), 1);
    EXPECT_TRUE(printer_.bytes().isEmpty());

    // With the rights back on, Shift gives one pulse, the opened message and one log row.
    TillOperator.MayVoid = TillOperator.MayReprint = TillOperator.MayRefund = true;
    // The drawer opens by Shift, with a log row, only while printing is on.
    key(window.get(), "txtBm", Qt::Key_Shift);
    EXPECT_EQ(printer_.bytes(), printer::DrawerPulse);
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("钱箱已开启！"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from 操作日志 where 摘要 like '%开启钱箱%'")).toInt(), 1);
    // Unticking chkPrint turns PrintEnabled off; Shift then adds no bytes and Ctrl+P reports the
    // printer offline, and the box is ticked again after.
    clickBox(window.get(), "chkPrint");
    EXPECT_FALSE(TillSettings.PrintEnabled);
    key(window.get(), "txtBm", Qt::Key_Shift);
    EXPECT_EQ(printer_.bytes(), printer::DrawerPulse);
    key(window.get(), "txtBm", Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("打印机未联机，无法打印！"));
    clickBox(window.get(), "chkPrint");

    // A reprint of the open, unsettled bill is refused; a number typed is never part of the SQL.
    for (const char *answer : {"0001", "0001' or '1'='1"}) {
        recorder_.answerInput(QString::fromLatin1(answer));
        key(window.get(), "txtBm", Qt::Key_P, Qt::ControlModifier);
    }
    EXPECT_EQ(recorder_.inputs().back().title, QStringLiteral("票据重印"));
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("无此单据号码，请查正后打印！"));

    // A charge to a member unit needs a unit that is not blocked.
    child<QListWidget>(window.get(), "lstJsfs")->setCurrentRow(2);
    key(window.get(), "txtBm", Qt::Key_F3);
    key(window.get(), "lstJsfs", Qt::Key_Return);
    key(window.get(), "txtBm", Qt::Key_End);
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("会员单位结算，请选择会员单位！"));
    key(window.get(), "txtBm", Qt::Key_F5);
    QTest::keyClicks(child(window.get(), "txtWm"), QStringLiteral("b"));
    key(window.get(), "txtWm", Qt::Key_Return);
    key(window.get(), "grdHydw", Qt::Key_Return);
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("该会员单位帐号已被封锁，不能挂帐！"));
    key(window.get(), "txtBm", Qt::Key_F4);
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("该单位帐号已被封锁，不能进行挂帐操作！"));

    // F9 opens the goods lookup; F6 and Del void with the right.
    key(window.get(), "txtBm", Qt::Key_F9);
    EXPECT_EQ(recorder_.modals().back().objectName, QStringLiteral("Spcx"));
    sell(window.get(), QString::fromLatin1(goods::WaterCase));
    key(window.get(), "txtBm", Qt::Key_F6);
    EXPECT_EQ(lineCount(), 1);
    key(window.get(), "txtBm", Qt::Key_Delete);
    EXPECT_EQ(lineCount(QStringLiteral("0001")), 0);
    EXPECT_EQ(text(window.get(), "lblXh"), QStringLiteral("0002"));
}

TEST_F(SalesWindowTest, APickListAndAnUnknownBarcodeWaitForTheCashier)
{
    auto window = openWindow();
    sell(window.get(), QStringLiteral("6900000000001"));
    ASSERT_TRUE(child(window.get(), "fraTm")->isVisible());
    // The first Esc on grdTm hides fraTm and leaves the window open; the second try picks the
    // second row, goods 100004, with quantity 1.
    key(window.get(), "grdTm", Qt::Key_Escape); // Esc closes the list first, not the window
    EXPECT_FALSE(child(window.get(), "fraTm")->isVisible());
    EXPECT_TRUE(window->isVisible());
    sell(window.get(), QStringLiteral("6900000000001"));
    key(window.get(), "grdTm", Qt::Key_Down);
    key(window.get(), "grdTm", Qt::Key_Return);
    EXPECT_EQ(line(QStringLiteral("100004"), "数量").toDouble(), 1);

    // No then Yes are queued, so the unknown-barcode question is asked twice before the box is
    // emptied.
    recorder_.answerMessage(ui::Button::No);
    recorder_.answerMessage(ui::Button::Yes);
    sell(window.get(), QStringLiteral("6909999999999"));
    ASSERT_EQ(recorder_.messages().size(), 2u); // asked again until Yes
    EXPECT_EQ(recorder_.messages()[0].text, QStringLiteral("无条码为【6909999999999】的商品！\r\n\r\n是否继续输入？"));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("警告："));
    EXPECT_EQ(child<QLineEdit>(window.get(), "txtBm")->text(), QString());
}

TEST_F(SalesWindowTest, TheReaderAndTheScaleOnSerialPortsFeedTheBill)
{
    // Each PtyPair is bound as COM3 or COM4; the device records are set before the window opens so
    // it opens comBarcode.
    testing_support::PtyPair reader, scale;
    reader.bindCom(3);
    scale.bindCom(4);
    BarcodeDevice = {QStringLiteral("COM3"), QStringLiteral("9600,N,8,1"), QStringLiteral("0"), true};
    PriceScale = {true, 4, QStringLiteral("9600,N,8,1"), QStringLiteral("0")};
    auto window = openWindow();
    ASSERT_TRUE(window->findChild<QSerialPort *>(QStringLiteral("comBarcode"))->isOpen());

    // A scan arrives whatever has the focus, and its entry runs at a tick of the reader's timer.
    child(window.get(), "lstJsfs")->setFocus();
    reader.send("6901234500012\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineCount() == 1; }, 5000));
    EXPECT_EQ(line(goods::Cola, "数量").toDouble(), 1);
    // The label arrives in two writes and must be joined up to \r\n, giving apples at 1.25.
    reader.send("2200001"); // a scale label that a tick may catch half-way
    reader.send("012505\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineCount() == 2; }, 5000));
    EXPECT_EQ(line(goods::Apples, "数量").toDouble(), 1.25);

    sell(window.get(), QString::fromLatin1(goods::Apples));
    // A reading for the apples just sold sets the current line's quantity to 1.25.
    scale.send("=0001.250\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->session().lines().value(QStringLiteral("数量")).toDouble() == 1.25; }, 5000));
    EXPECT_EQ(text(window.get(), "lblHj"), QStringLiteral("34.60"));
    // Two differing readings in one write give the unstable message and leave the quantity at
    // 1.25.
    scale.send("=0001.100\r\n=0001.300\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(window.get(), "lblMess") == QStringLiteral("电子秤读数不稳定，请稍候！"); }, 5000));
    EXPECT_EQ(window->session().lines().value(QStringLiteral("数量")).toDouble(), 1.25);
}

TEST_F(SalesWindowTest, AWindowThatCannotOpenItsDevicesOnlyLetsTheCashierLeave)
{
    PriceScale = {true, 7, QStringLiteral("9600,N,8,1"), QStringLiteral("0")};
    // SHOP_COM7 points COM7 at a path that does not exist; it is unset right after opening so
    // later tests do not see it.
    qputenv("SHOP_COM7", dir_.filePath(QStringLiteral("no-such-port")).toUtf8());
    auto window = openWindow();
    qunsetenv("SHOP_COM7");
    ASSERT_FALSE(recorder_.messages().empty());
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("未知错误！\r\n\r\n错误信息[")));
    EXPECT_EQ(text(window.get(), "lblMess"), QStringLiteral("系统错误，请按[Esc]退出，不能进行收银操作！"));
    // The window disables fraZdgl and leaves only Esc on cmdEXit, which closes it.
    EXPECT_FALSE(child(window.get(), "fraZdgl")->isEnabled());
    key(window.get(), "cmdEXit", Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
