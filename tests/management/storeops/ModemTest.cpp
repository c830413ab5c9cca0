// The modem windows over pseudo-terminal pairs with modems played by threads: the settings' "AT"
// test and save, the sender's test and the modem's words after a dial, and the branch's day sent
// end to end into the head office through two modems joined as one line: once, twice, and cut
// half-way. The receiver's rules for whole lines, foreign branches and other shop-days without a port.
#include "tests/management/storeops/BranchDay.h"

#include "management/records/Globals.h"
#include "management/storeops/batch/ModemTransfer.h"
#include "platform/serial/LineEvents.h"
#include "tests/management/storeops/ModemLine.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace testing_support;
using storeops::modem::waits;

namespace {

class ModemTest : public BranchDayTest {
protected:
    void SetUp() override
    {
        BranchDayTest::SetUp();
        saved_ = waits();
        setPort(shop_.misPath(), 1);
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容='8008' where 参数编码='COMTEL'"));
        setPort(headMis(), 2);
    }
    void TearDown() override { waits() = saved_; }

    static void setPort(const QString &mis, int com)
    {
        db::Database d = db::Database::open(mis);
        d.execute(QStringLiteral("update 系统参数信息 set 参数内容=? where 参数编码='COM'"), {QString::number(com)});
        d.execute(QStringLiteral("update 系统参数信息 set 参数内容='9600,N,8,1' where 参数编码='COMCSCS'"));
        d.execute(QStringLiteral("update 系统参数信息 set 参数内容='0' where 参数编码='COMTXXY'"));
    }

    static QString status(QDialog *form) { return control<QLineEdit>(form, QStringLiteral("Status"))->text(); }
    // What watches the line of the window's port.
    static serial::LineWatcher *watcherOf(QDialog *form)
    {
        auto *watcher = form->findChild<serial::LineWatcher *>();
        EXPECT_NE(watcher, nullptr) << form->objectName().toStdString();
        return watcher;
    }
    static bool shown(QDialog *form, int button)
    {
        return control<QPushButton>(form, QStringLiteral("cmdRemot(%1)").arg(button))->isVisible();
    }
    // Waits (handling events) until the sender's status reads the text.
    static bool statusBecomes(QDialog *form, const QString &text)
    {
        return QTest::qWaitFor([&] { return status(form) == text; }, 5000);
    }

    // The head office's receiver, listening on COM2.
    std::unique_ptr<QDialog> listen()
    {
        const AppInfoRecord branch = AppInfo;
        AppInfo.DataPath = shopFolder() + QStringLiteral("/head");
        AppInfo.BranchCode = QStringLiteral("0009");
        auto receiver = openForm("Remotjs");
        AppInfo = branch;
        click(receiver.get(), QStringLiteral("Command4"));
        EXPECT_EQ(status(receiver.get()), QStringLiteral("Modem已准备好，可以正常接收！"));
        return receiver;
    }

    // The branch's sender, tested and connected to the head office.
    std::unique_ptr<QDialog> call()
    {
        auto sender = openForm("Remotfs");
        click(sender.get(), QStringLiteral("cmdRemot(0)"));
        EXPECT_EQ(status(sender.get()), QStringLiteral("Modem已准备好，可以拨号！"));
        click(sender.get(), QStringLiteral("cmdRemot(1)"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(sender.get(), 2); }, 5000)) << status(sender.get()).toStdString();
        return sender;
    }

    // The carried columns of the branch's day at the head office.
    QList<QStringList> dayAtHead() const
    {
        QList<QStringList> rows;
        for (const char *sql : {"select 分店编码,记帐日期,记帐时间,POS_ID,序号,会员单位,一卡通,优惠级别,合计,折扣,实收,分担金额,营业外收入,"
                                "结算方式,统计类别,操作员,帐单预结 from 帐单头库 where 分店编码='0001' and 记帐日期='2003-05-19' order by 序号",
                                "select 序号,编码,数量,小计,销售类别,操作员,库存统计,库存记帐 from 帐单库 where 分店编码='0001' and "
                                "记帐日期='2003-05-19' order by 序号",
                                "select 合计1,星期 from 统计类别总表 where 分店编码='0001' and 记帐日期='2003-05-19'",
                                "select 品种类别,成本1 from 成本统计总表 where 分店编码='0001' and 记帐日期='2003-05-19' order by 1"})
            rows += rowsOf(headMis(), QString::fromUtf8(sql));
        return rows;
    }

    storeops::modem::Waits saved_;
};

TEST_F(ModemTest, TheSettingsAreTestedThenSavedAsTheListsStand)
{
    ModemLine modem(1, {});
    auto form = openForm("Modem");
    click(form.get(), QStringLiteral("cmdTest"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("Modem测试成功！\r\n\r\n请注意保存！！！"));
    EXPECT_EQ(control<QWidget>(form.get(), QStringLiteral("fraPort"))->property("title").toString(),
              QStringLiteral("串口：COM1 Set：9600,N,8,1 协议：2 - RTS/CTS"));
    EXPECT_TRUE(modem.heard(0).startsWith("AT\r"));
    // Changed after the test: the saved values are the lists' at the moment of saving.
    control<QComboBox>(form.get(), QStringLiteral("cboXy"))->setCurrentText(QStringLiteral("屏蔽"));
    control<QComboBox>(form.get(), QStringLiteral("cboPtl"))->setCurrentText(QStringLiteral("2400"));
    click(form.get(), QStringLiteral("cmdSave"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("Modem设置保存成功！"));
    EXPECT_EQ(shop_.rows(QStringLiteral("select 参数编码,参数内容 from 系统参数信息 where 参数编码 in ('COM','COMCSCS','COMTXXY') order by 1")),
              (QList<QStringList>{{"COM", "1"}, {"COMCSCS", "2400,M,8,1"}, {"COMTXXY", "2"}}));
}

TEST_F(ModemTest, ATestThatFailsHidesTheSaveWithItsMessage)
{
    waits().settingsTest = 100; // a silent modem is waited for this long
    ModemLine silent(1, {.answersAt = false, .onDial = {}});
    ScopedEnv noPort("SHOP_COM5", "/nonexistent/ttyS4");
    struct Case {
        const char *what;
        const char *port, *dataBits, *stopBits;
        const char *message;
    } cases[] = {
        {"a silent modem", "COM1", "8", "1", "Modem未准备好，不能保存！"},
        {"a port that does not exist", "COM5", "8", "1", "错误：为 Modem 指定的端口不存在，不能保存！"},
        {"4 data bits", "COM1", "4", "1", "错误[380][Bad serial settings: 9600,N,4,1]，不能保存！"},
        {"3 stop bits", "COM1", "8", "3", "错误[380][Bad serial settings: 9600,N,8,3]，不能保存！"},
    };
    auto form = openForm("Modem");
    for (const Case &c : cases) {
        control<QComboBox>(form.get(), QStringLiteral("cboCk"))->setCurrentText(QString::fromLatin1(c.port));
        control<QComboBox>(form.get(), QStringLiteral("cboSjw"))->setCurrentText(QString::fromLatin1(c.dataBits));
        control<QComboBox>(form.get(), QStringLiteral("cboTzw"))->setCurrentText(QString::fromLatin1(c.stopBits));
        click(form.get(), QStringLiteral("cmdTest"));
        EXPECT_EQ(recorder_.lastMessage().toStdString(), std::string(c.message)) << c.what;
        EXPECT_FALSE(control<QPushButton>(form.get(), QStringLiteral("cmdSave"))->isVisible()) << c.what;
    }
}

TEST_F(ModemTest, TheSenderShowsTheModemsWords)
{
    struct Case {
        const char *what;
        QByteArray onDial;
        const char *status;
    } cases[] = {
        {"busy", "BUSY", "对方线路忙"},
        {"no carrier", "NO CARRIER", "对方未摘机"},
        {"no dial tone", "NO DIALTONE", "拨出号码错误"},
        {"connect", "CONNECT 9600", "已建立连接"},
    };
    for (const Case &c : cases) {
        ModemLine modem(1, {.answersAt = true, .onDial = c.onDial});
        auto form = openForm("Remotfs");
        click(form.get(), QStringLiteral("cmdRemot(0)"));
        ASSERT_EQ(status(form.get()), QStringLiteral("Modem已准备好，可以拨号！")) << c.what;
        control<QWidget>(form.get(), QStringLiteral("P"))->setProperty("checked", true);
        click(form.get(), QStringLiteral("cmdRemot(1)"));
        EXPECT_TRUE(statusBecomes(form.get(), QString::fromUtf8(c.status))) << c.what << ": " << status(form.get()).toStdString();
        EXPECT_TRUE(modem.heard(0).contains("ATDP8008\r")) << c.what;
        // Connected: send and hang up; otherwise the form can dial again.
        EXPECT_EQ(shown(form.get(), 2), c.onDial.startsWith("CONNECT")) << c.what;
        EXPECT_EQ(shown(form.get(), 1), !c.onDial.startsWith("CONNECT")) << c.what;
    }

    // A call coming in is answered.
    ModemLine modem(1, {});
    auto form = openForm("Remotfs");
    click(form.get(), QStringLiteral("cmdRemot(0)"));
    modem.ring();
    EXPECT_TRUE(statusBecomes(form.get(), QStringLiteral("收到振铃")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.heard(0).contains("ATA\r"); }, 5000));

    // A silent modem fails the test and closes the port again.
    waits().senderTest = 100;
    ModemLine silent(2, {.answersAt = false, .onDial = {}});
    setPort(shop_.misPath(), 2);
    auto again = openForm("Remotfs");
    click(again.get(), QStringLiteral("cmdRemot(0)"));
    EXPECT_EQ(status(again.get()), QStringLiteral("Modem未准备好！"));
    EXPECT_TRUE(shown(again.get(), 0));
}

TEST_F(ModemTest, TheBranchDayTravelsEndToEndAndTheHeadOfficeHoldsItOnce)
{
    ModemLine line(1, 2);
    auto receiver = listen();
    auto sender = call();
    EXPECT_EQ(status(receiver.get()), QStringLiteral("已建立连接"));
    const QList<QStringList> expected{
        {"0001", Day, "09:15", "01", "0001", "", "False", "1", "11", "0", "11", "0", "0", "01", "1", "1002", "False"},
        {"0001", Day, "09:15", "01", "0002", "", "False", "1", "12", "0", "12", "0", "0", "01", "1", "1002", "False"},
        {"0001", "010001", "1.13", "11", "零", "1002", "True", "True"},
        {"0002", "010001", "1.13", "12", "零", "1002", "True", "True"},
        {"23", "一"},
        {"01", "10"},
        {"02", "10"}};
    const auto others = [&] {
        QList<QStringList> rows;
        for (const QStringList &row : dayTables(headMis()))
            if (!(row[1] == "0001" && row[2] == Day))
                rows << row;
        return rows;
    };
    const auto before = others();
    for (int send = 0; send < 2; ++send) {
        click(sender.get(), QStringLiteral("cmdRemot(2)"));
        EXPECT_EQ(status(sender.get()), QStringLiteral("发送完成！！！")) << "send " << send;
        EXPECT_EQ(status(receiver.get()), QStringLiteral("接收完成！！！")) << "send " << send;
        EXPECT_EQ(dayAtHead(), expected) << "send " << send;
        EXPECT_EQ(others(), before) << "send " << send;
    }
    click(sender.get(), QStringLiteral("cmdRemot(3)"));
    EXPECT_TRUE(shown(sender.get(), 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(receiver.get()) == QStringLiteral("载波结束"); }, 5000));
}

TEST_F(ModemTest, ACallDroppedHalfWayLeavesTheHeadOfficeAsItWas)
{
    ModemLine line(1, 2);
    auto receiver = listen();
    auto sender = call();
    const auto before = dayTables(headMis());
    line.dropAfter(5); // the line drops in the middle of the bill lines
    click(sender.get(), QStringLiteral("cmdRemot(2)"));
    EXPECT_EQ(status(sender.get()), QStringLiteral("发送失败：线路已断开，请重新拨号发送！"));
    EXPECT_TRUE(shown(sender.get(), 1)); // ready to dial again
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(receiver.get()) == QStringLiteral("载波结束"); }, 5000));
    EXPECT_EQ(dayTables(headMis()), before);
}

TEST_F(ModemTest, ARowThatCannotTravelStopsTheSendBeforeItStarts)
{
    shop_.execute(QStringLiteral("update 帐单库 set 小计=10000000 where 分店编码='0001' and 记帐日期=? and 序号='0002'"), {Day});
    ModemLine modem(1, {.answersAt = true, .onDial = "CONNECT 9600"});
    auto sender = openForm("Remotfs");
    click(sender.get(), QStringLiteral("cmdRemot(0)"));
    click(sender.get(), QStringLiteral("cmdRemot(1)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(sender.get(), 2); }, 5000));
    const qsizetype heard = modem.heard(0).size();
    click(sender.get(), QStringLiteral("cmdRemot(2)"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("帐单库[0001 2003-05-19 01 0002]的小计金额10000000超出10位，不能进行发送！"));
    QTest::qWait(0);
    EXPECT_EQ(modem.heard(0).size(), heard); // not one line went out
}

TEST_F(ModemTest, TheWaitForAnAcknowledgementIsBounded)
{
    waits().acknowledgement = 100; // a receiver that never answers is waited for this long per line
    ModemLine modem(1, {.answersAt = true, .onDial = "CONNECT 9600"});
    auto sender = openForm("Remotfs");
    click(sender.get(), QStringLiteral("cmdRemot(0)"));
    click(sender.get(), QStringLiteral("cmdRemot(1)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(sender.get(), 2); }, 5000));
    click(sender.get(), QStringLiteral("cmdRemot(2)"));
    EXPECT_EQ(status(sender.get()), QStringLiteral("发送失败：接收方未确认，请重新发送！"));
    // Only the first line went out: nothing is sent twice or past an unanswered line.
    EXPECT_EQ(modem.heard(0).count('\r'), 3); // AT, the dial, and the section line
}

// The line's readings as the ports' watchers take them (a pseudo-terminal has no pins, counts or
// CTS: the test plays them), and the texts they show at the sending and at the receiving end.
TEST_F(ModemTest, TheLinesReadingsShowInTheStatusAtEitherEnd)
{
    using S = serial::LineState;
    S reading{.hasPins = true, .cts = true, .hasCounts = true, .hasSettings = true, .rtsCts = true};
    ModemLine line(1, 2);
    auto receiver = listen();
    auto sender = openForm("Remotfs");
    click(sender.get(), QStringLiteral("cmdRemot(0)"));
    ASSERT_EQ(status(sender.get()), QStringLiteral("Modem已准备好，可以拨号！"));
    for (QDialog *form : {sender.get(), receiver.get()}) {
        watcherOf(form)->readWith([&reading](int) { return std::optional(reading); });
        watcherOf(form)->start();
    }
    struct Case {
        std::function<void(S &)> change;
        int readings;
        const char *sender, *receiver; // "": not shown at that end
    } cases[] = {
        {[](S &s) { s.carrier = true, ++s.carrierChanges; }, 1, "检测到载波信号", "检测到载波信号"},
        {[](S &s) { ++s.breaks; }, 1, "收到Break", "收到Break"},
        {[](S &s) { ++s.framing; }, 1, "帧错误", ""},
        {[](S &s) { ++s.parity; }, 1, "校验错误", "校验错误"},
        {[](S &s) { ++s.overrun; }, 1, "数据丢失", "数据丢失"},
        {[](S &s) { ++s.receiveOverflow; }, 1, "接收缓冲区溢出", "接收缓冲区溢出"},
        {[](S &s) { s.queued = 40, s.cts = false; }, serial::CtsTimeoutMs / serial::LinePollMs, "CTS超时", ""},
        {[](S &s) { s.queued = serial::TransmitBufferBytes + 1; }, 1, "传输缓冲区已满", ""},
        {[](S &s) { s.carrier = false, ++s.carrierChanges; }, 1, "载波结束", "载波结束"},
        {[](S &s) { s.hasSettings = false; }, 1, "获取DCB时意外错误", "获取DCB时意外错误"},
    };
    for (const Case &c : cases) {
        c.change(reading);
        for (const auto &[form, text] : {std::pair{sender.get(), c.sender}, std::pair{receiver.get(), c.receiver}}) {
            control<QLineEdit>(form, QStringLiteral("Status"))->clear();
            recorder_.clear();
            for (int i = 0; i < c.readings; ++i)
                watcherOf(form)->check();
            EXPECT_EQ(status(form), QString::fromUtf8(text)) << form->objectName().toStdString() << " " << c.sender;
            // A break at the sender shows what waits in the input (nothing here) in a box as well.
            const bool box = form == sender.get() && QString::fromUtf8(c.sender) == QStringLiteral("收到Break");
            EXPECT_EQ(recorder_.messages().size(), box ? 1u : 0u) << form->objectName().toStdString() << " " << c.sender;
        }
    }
    // Settings that can no longer be read end the line: the ports close, and the sender starts again
    // with a test.
    for (QDialog *form : {sender.get(), receiver.get()})
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->findChild<QSerialPort *>(QStringLiteral("Comm1"))->isOpen(); }, 5000))
            << form->objectName().toStdString();
    EXPECT_TRUE(shown(sender.get(), 0));
    EXPECT_FALSE(shown(sender.get(), 1));
}

// What a pseudo-terminal carries of a line besides bytes: the line hanging up when the device goes.
// It has no pins or counts, so there is nothing to watch, and that shows no error.
TEST_F(ModemTest, APseudoTerminalsLineDropsWhenTheDeviceGoes)
{
    PtyPair senderPort, receiverPort;
    senderPort.bindCom(1);
    receiverPort.bindCom(2);
    for (PtyPair *modem : {&senderPort, &receiverPort})
        modem->send("\r\nOK\r\n"); // the answer to the tests' "AT", waiting before it is asked
    auto receiver = listen();
    auto sender = openForm("Remotfs");
    click(sender.get(), QStringLiteral("cmdRemot(0)"));
    EXPECT_EQ(status(sender.get()), QStringLiteral("Modem已准备好，可以拨号！"));
    for (QDialog *form : {sender.get(), receiver.get()})
        EXPECT_FALSE(watcherOf(form)->watching()) << form->objectName().toStdString();

    // A break at the sender shows the text that came after the last whole line, and keeps it.
    senderPort.send("XYZ\rAB");
    ASSERT_TRUE(statusBecomes(sender.get(), QStringLiteral("XYZ")));
    emit watcherOf(sender.get())->lineEvent(serial::LineEvent::Break);
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_EQ(recorder_.messages()[0].text, QStringLiteral("AB"));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【远程数据发送】"));
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::None);
    senderPort.send("C\r");
    EXPECT_TRUE(statusBecomes(sender.get(), QStringLiteral("ABC")));

    // The devices go: the line has ended, the ports close, and the sender starts again with a test.
    senderPort.hangUp();
    receiverPort.hangUp();
    for (QDialog *form : {sender.get(), receiver.get()}) {
        EXPECT_TRUE(statusBecomes(form, QStringLiteral("载波结束"))) << status(form).toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->findChild<QSerialPort *>(QStringLiteral("Comm1"))->isOpen(); }, 5000))
            << form->objectName().toStdString();
        EXPECT_EQ(status(form), QStringLiteral("载波结束"));
    }
    EXPECT_TRUE(shown(sender.get(), 0));
    EXPECT_FALSE(shown(sender.get(), 1));
}

TEST_F(ModemTest, ACarrierLostDuringASendEndsIt)
{
    ModemLine modem(1, {.answersAt = true, .onDial = "CONNECT 9600"}); // nobody acknowledges
    auto sender = openForm("Remotfs");
    click(sender.get(), QStringLiteral("cmdRemot(0)"));
    click(sender.get(), QStringLiteral("cmdRemot(1)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(sender.get(), 2); }, 5000));
    serial::LineWatcher *watcher = watcherOf(sender.get());
    // While the first line waits for its "OK".
    QTimer::singleShot(0, watcher, [watcher] { emit watcher->lineEvent(serial::LineEvent::CarrierLost); });
    click(sender.get(), QStringLiteral("cmdRemot(2)"));
    EXPECT_EQ(status(sender.get()), QStringLiteral("发送失败：线路已断开，请重新拨号发送！"));
}

// A header record of a bill of 5.00 as a branch sends it.
QString headerLine(const char *branch, const char *date, const char *number, const char *unit)
{
    using namespace storeops::modem;
    return encode(Section::Headers, [&](const QString &c) -> db::Value {
        if (c == "分店编码") return branch;
        if (c == "记帐日期") return date;
        if (c == "记帐时间") return "10:00";
        if (c == "POS_ID") return "02";
        if (c == "序号") return number;
        if (c == "会员单位") return unit;
        if (c == "优惠级别" || c == "统计类别") return "1";
        if (c == "操作员") return "1002";
        return db::Value(db::Currency::fromTenThousandths(50000));
    });
}

// The receiver's answers to lines that come a read each, or all in one read.
QByteArrayList answers(storeops::modem::Receiver &receiver, const QStringList &lines, bool oneRead = false)
{
    QList<QByteArray> reads;
    for (const QString &l : lines) {
        if (!oneRead || reads.isEmpty())
            reads << QByteArray();
        reads.back() += storeops::modem::toWire(l);
    }
    QByteArrayList replies;
    for (const QByteArray &read : reads)
        for (const storeops::modem::Receiver::Reaction &r : receiver.feed(read))
            replies << r.reply;
    return replies;
}

// The receiver's reading of a call, fed line by line without a port.
TEST_F(ModemTest, TheReceiverTakesOnlyAListedBranchsFirstShopDayAndWholeLineWords)
{
    using namespace storeops::modem;
    db::Database head = db::Database::open(headMis());
    Receiver receiver(head, QStringLiteral("0009"));
    const auto feed = [&](const QStringList &lines) { return answers(receiver, lines); };
    const auto before = dayTables(headMis());
    // The head office's own branch and a branch it does not list are refused, and nothing changes.
    for (const char *branch : {"0009", "0077"}) {
        EXPECT_EQ(feed({"RING", "帐单头库", headerLine(branch, Day, "0001", "")}), (QByteArrayList{"ATA\r", "OK\r", "ERROR\r"})) << branch;
        EXPECT_EQ(feed({"发送完成"}), (QByteArrayList{"ERROR\r"})) << branch;
        EXPECT_EQ(dayTables(headMis()), before) << branch;
    }
    // A unit named with modem words is data; a record of another day in the call is left out.
    EXPECT_EQ(feed({"RING", "帐单头库", headerLine("0002", Day, "0005", "RING DATA"), headerLine("0002", "2003-05-18", "0006", ""),
                    headerLine("0002", Day, "0007", "CONNECT"), "帐单库", "统计类别总表", "成本统计总表", "发送完成"}),
              (QByteArrayList{"ATA\r", "OK\r", "OK\r", "OK\r", "OK\r", "OK\r", "OK\r", "OK\r", "OK\r"}));
    EXPECT_EQ(rowsOf(headMis(), QStringLiteral("select 记帐日期,序号,会员单位,合计 from 帐单头库 where 分店编码='0002' order by 1,2")),
              (QList<QStringList>{{Day, "0005", "RING DATA", "5"}, {Day, "0007", "CONNECT", "5"}}));
    EXPECT_EQ(receiver.lastBranch(), QStringLiteral("0002"));
}

// A read that brings a record the receiver cannot take (an amount no currency holds, a line longer
// than any record) answers it ERROR and refuses the rest of the call, while every line of the read
// still gets its answer; nothing of the call is stored, and the next call is taken. A peer that
// never ends its line cannot grow what is kept of it.
TEST_F(ModemTest, ARecordThatCannotBeReadIsAnsweredErrorAndTheReadGoesOn)
{
    using namespace storeops::modem;
    db::Database head = db::Database::open(headMis());
    Receiver receiver(head, QStringLiteral("0009"));
    const auto feed = [&](const QStringList &lines) { return answers(receiver, lines, true); };
    QString huge = headerLine("0002", Day, "0002", "");
    huge.replace(40, 10, QStringLiteral("     1e300")); // 合计
    const QString tooLong = headerLine("0002", Day, "0002", "") + QString(2000, u'x');
    const auto before = dayTables(headMis());
    for (const QString &bad : {huge, tooLong}) {
        EXPECT_EQ(feed({"RING", "帐单头库", headerLine("0002", Day, "0001", ""), bad, headerLine("0002", Day, "0003", ""), "发送完成"}),
                  (QByteArrayList{"ATA\r", "OK\r", "OK\r", "ERROR\r", "ERROR\r", "ERROR\r"}))
            << bad.left(60).toStdString();
        EXPECT_EQ(dayTables(headMis()), before);
    }
    EXPECT_EQ(feed({"RING", "帐单头库", headerLine("0002", Day, "0001", ""), "帐单库", "统计类别总表", "成本统计总表", "发送完成"}),
              (QByteArrayList{"ATA\r", "OK\r", "OK\r", "OK\r", "OK\r", "OK\r", "OK\r"}));
    EXPECT_EQ(rowsOf(headMis(), QStringLiteral("select 序号 from 帐单头库 where 分店编码='0002'")), (QList<QStringList>{{"0001"}}));

    // 16 MB without a CR: what is kept stays one line's worth, and the CR that ends it gets ERROR.
    LineSplitter lines;
    const QByteArray noCr(1 << 20, 'x');
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(lines.feedLines(noCr).empty());
    EXPECT_EQ(lines.pending().size(), LineSplitter::MaxLineBytes);
    const std::vector<LineSplitter::Line> ended = lines.feedLines("\rRING\r");
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_TRUE(ended[0].tooLong);
    EXPECT_EQ(ended[1].text, QStringLiteral("RING"));
    EXPECT_FALSE(ended[1].tooLong);
}

// A call stages only so many records before its day goes in (three here, where the window's
// receiver takes MaxCallRecords): the record past the bound is answered ERROR and the status says
// why, the rest of the call is refused, and the day the head office holds stays as it was. The next
// call within the bound is taken.
TEST_F(ModemTest, ACallPastItsBoundOfRecordsIsRefusedAndTheStoredDayStays)
{
    using namespace storeops::modem;
    db::Database head = db::Database::open(headMis());
    Receiver receiver(head, QStringLiteral("0009"), 3);
    QStringList statuses;
    const auto feed = [&](const QStringList &lines) {
        QByteArrayList replies;
        for (const QString &l : lines) {
            for (const Receiver::Reaction &r : receiver.feed(toWire(l))) {
                replies << r.reply;
                if (!r.status.isEmpty())
                    statuses << r.status;
            }
        }
        return replies;
    };
    const auto bills = [&](int n) {
        QStringList lines{QStringLiteral("RING"), QStringLiteral("帐单头库")};
        for (int i = 1; i <= n; ++i)
            lines << headerLine("0002", Day, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1().constData(), "");
        return lines << QStringLiteral("发送完成");
    };
    const QString stored = QStringLiteral("select 序号 from 帐单头库 where 分店编码='0002' order by 1");
    EXPECT_EQ(feed(bills(2)).count("OK\r"), 4);
    ASSERT_EQ(rowsOf(headMis(), stored), (QList<QStringList>{{"0001"}, {"0002"}}));
    const auto before = dayTables(headMis());

    statuses.clear();
    EXPECT_EQ(feed(bills(5)), (QByteArrayList{"ATA\r", "OK\r", "OK\r", "OK\r", "OK\r", "ERROR\r", "ERROR\r", "ERROR\r"}));
    EXPECT_EQ(statuses.back(), QStringLiteral("接收失败：一次通话超过了3条记录"));
    EXPECT_EQ(statuses.count(QStringLiteral("接收失败：一次通话超过了3条记录")), 3) << statuses.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(dayTables(headMis()), before);

    EXPECT_EQ(feed(bills(3)).count("ERROR\r"), 0);
    EXPECT_EQ(rowsOf(headMis(), stored), (QList<QStringList>{{"0001"}, {"0002"}, {"0003"}}));
}

} // namespace
