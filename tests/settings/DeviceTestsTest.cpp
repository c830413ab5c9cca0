// The two device tests: codes a serial reader sends appearing in the barcode test area, and the test
// receipt's bytes as the printer gets them.
#include "platform/text/Gbk.h"
#include "settings/Barcode.h"
#include "settings/Printtest.h"
#include "tests/settings/SetvaneShop.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ScopedEnv.h"

#include <QPlainTextEdit>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

using namespace setvane;

namespace {

using DeviceTests = SetvaneShop;

// Builds the exact bytes the test receipt should send. There are seven text lines, two of them
// dashes as wide as the paper (38 for 75 mm, 32 for 57 mm), then six single-space lines, and the
// whole is encoded in GBK.
QByteArray receiptBytes(const QString &kindLine, int width)
{
    const QString rule(width, QLatin1Char('-'));
    QStringList lines{QStringLiteral("欢迎使用TrevanPOS收款系统"), rule, QStringLiteral("这是一个打印测试!"),
                      QStringLiteral("您正在使用的打印机设置为:"), kindLine, rule, QStringLiteral("再次谢谢您的使用!")};
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral(" ");
    // The trailing CR LF ends the last space line too, so all thirteen lines end alike.
    return text::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

TEST_F(DeviceTests, ScannedCodesAppearInTheTestAreaAndASecondTestReopensThePort)
{
    testing_support::PtyPair reader;
    // Binds the pseudo-terminal pair to COM2, so the dialog's COM2 opens it and reader.send feeds
    // it.
    reader.bindCom(2);
    auto barcode = show<Barcode>();
    auto *box = barcode->findChild<QPlainTextEdit *>(QStringLiteral("txtBarcode"));
    auto *port = barcode->findChild<QSerialPort *>(QStringLiteral("MSComm1"));
    auto *timer = barcode->findChild<QTimer *>(QStringLiteral("Timer1"));
    EXPECT_EQ(timer->interval(), 500);

    click(barcode.get(), "optType(1)");
    choose(barcode.get(), "cboCk", QStringLiteral("COM2"));
    click(barcode.get(), "cmdTest");
    ASSERT_TRUE(port->isOpen()) << recorder_.lastMessage().toStdString();
    // After the test opens the port, focus moves to the text box.
    EXPECT_EQ(barcode->focusWidget(), box);
    reader.send("123456\r\n");
    // A code ended by CR LF shows as one line ending in a single newline; the wait allows up to
    // five seconds for the read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->toPlainText() == QStringLiteral("123456\n"); }, 5000))
        << box->toPlainText().toStdString();
    EXPECT_EQ(box->textCursor().position(), box->toPlainText().size()) << "the caret follows the last code";

    // The second test closes the port and opens it again with what the panel says now.
    choose(barcode.get(), "cboPtl", QStringLiteral("4800"));
    click(barcode.get(), "cmdTest");
    ASSERT_TRUE(port->isOpen());
    // The reopened port uses the baud rate chosen after the first test.
    EXPECT_EQ(port->baudRate(), 4800);
    // The CR and the LF arrive in separate writes and still end one line, with no blank line
    // between codes.
    reader.send("6901234567892\r");
    reader.send("\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->toPlainText() == QStringLiteral("123456\n6901234567892\n"); }, 5000))
        << box->toPlainText().toStdString();

    // A keyboard reader types into the box: its test leaves the port closed.
    click(barcode.get(), "optType(0)");
    click(barcode.get(), "cmdTest");
    // Testing with a keyboard reader closes the serial port and stops the timer without any
    // message.
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();

    // Closing the dialog closes the port.
    click(barcode.get(), "optType(1)");
    click(barcode.get(), "cmdTest");
    ASSERT_TRUE(port->isOpen());
    click(barcode.get(), "cmdExit");
    // cmdExit closes the port along with the dialog.
    EXPECT_FALSE(port->isOpen());
}

TEST_F(DeviceTests, ABarcodeTestOnAPortThatCannotBeOpenedSaysSo)
{
    // SHOP_COM3 points at a file that does not exist, so opening COM3 fails.
    testing_support::ScopedEnv missing("SHOP_COM3", dir_.filePath(QStringLiteral("no-such-tty")));
    auto barcode = show<Barcode>();
    click(barcode.get(), "optType(1)");
    choose(barcode.get(), "cboCk", QStringLiteral("COM3"));
    click(barcode.get(), "cmdTest");
    // The message names the port and carries error 8002 after a blank line.
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("串口COM3不能打开，请检查串口设置！\r\n\r\n错误信息[8002]")))
        << recorder_.lastMessage().toStdString();
    EXPECT_FALSE(barcode->findChild<QSerialPort *>(QStringLiteral("MSComm1"))->isOpen());
}

TEST_F(DeviceTests, TheTestReceiptOnBothPapersThroughBothPorts)
{
    // Binding COM1 to the printer capture sends serial output into printer_, just as parallel
    // output goes there.
    printer_.bindCom(1);
    struct PrintCase {
        const char *name;
        bool serial;
        bool paper57;
        const char *kindLine;
        int width;
    };
    const PrintCase cases[] = {
        {"parallel, 75 mm", false, false, "并口,75mm纸张", 38},
        {"parallel, 57 mm", false, true, "并口,57mm纸张", 32},
        {"serial, 75 mm", true, false, "串口,75mm纸张", 38},
        {"serial, 57 mm", true, true, "串口,57mm纸张", 32},
    };
    for (const PrintCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing both the capture and the recorder keeps each case's bytes and single message
        // apart from the earlier cases.
        printer_.clear();
        recorder_.clear();
        auto printtest = show<Printtest>();
        // One copy whatever the copies list says.
        choose(printtest.get(), "cboPrn", QStringLiteral("3 份"));
        if (c.serial)
            click(printtest.get(), "optPtype(1)");
        if (c.paper57)
            click(printtest.get(), "optPaper(1)");
        click(printtest.get(), "cmdPrint");
        // For example, the serial 57 mm case expects the line 串口,57mm纸张 between two 32-dash rules.
        EXPECT_EQ(printer_.bytes(), receiptBytes(QString::fromUtf8(c.kindLine), c.width));
        // Exactly one message must come: the end notice under the 打印测试 title.
        ASSERT_EQ(recorder_.messages().size(), 1u);
        EXPECT_EQ(recorder_.messages().back().text, QStringLiteral("打印结束！"));
        EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("打印测试"));
    }
}

TEST_F(DeviceTests, ATestPrintOnAPrinterThatCannotBeWrittenSaysSoInsteadOfTheEnd)
{
    // SHOP_PRN names a file in a missing folder, so writing to the printer fails.
    testing_support::ScopedEnv gone("SHOP_PRN", dir_.filePath(QStringLiteral("no-such-folder/printer")));
    auto printtest = show<Printtest>();
    click(printtest.get(), "cmdPrint");
    // The error takes the end notice's place as the single message and carries error 76.
    ASSERT_EQ(recorder_.messages().size(), 1u);
    EXPECT_TRUE(recorder_.lastMessage().startsWith(QStringLiteral("打印机输出错误，请检查打印机是否连接正常！\r\n\r\n错误信息[76]")))
        << recorder_.lastMessage().toStdString();
}
