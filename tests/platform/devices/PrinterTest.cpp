/*
 * Tests the receipt printer port against capture files, FIFOs and pseudo-terminals. Port names
 * resolve to device paths through portPath and environment variables. A Port is opened by name,
 * written with GBK-encoded lines ending in CR LF or with raw bytes, and then closed. Failures
 * arrive as printer::Error, whose number the local errorOf returns, and each test pins which
 * number a given failed open or write produces.
 */
#include "platform/printer/Printer.h"
#include "platform/text/Gbk.h"

#include "tests/support/PrinterCapture.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::PrinterCapture;
using testing_support::PtyPair;
using testing_support::ScopedEnv;

namespace {

// Runs the action and returns the number of the printer::Error it threw, or 0 if it finished.
// Other exception types pass through.
int errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const printer::Error &e) {
        return e.number();
    }
    return 0;
}

TEST(Printer, PortPaths)
{
    // With SHOP_PRN empty, PRN in either case maps to /dev/usb/lp0. SHOP_COM2 replaces COM2's
    // path, com1 maps to /dev/ttyS0, and LPT1 gets an empty string because it has no path.
    ScopedEnv prn("SHOP_PRN", QString());
    ScopedEnv com("SHOP_COM2", QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(printer::portPath(QStringLiteral("PRN")), QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(printer::portPath(QStringLiteral("prn")), QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(printer::portPath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(printer::portPath(QStringLiteral("com1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(printer::portPath(QStringLiteral("LPT1")), QString());
}

TEST(Printer, ReceiptLinesLandInTheCaptureGbkEncoded)
{
    // The capture is created before the port opens, so PRN output lands in what capture.bytes()
    // returns.
    PrinterCapture capture;
    printer::Port port;
    port.open(QStringLiteral("Prn"));
    port.writeLine(QStringLiteral("应收:     12.50   折扣:0.00"));
    // writeLine with no text writes only CR LF, which gives the blank line in the expected bytes.
    port.writeLine();
    port.write(printer::DrawerPulse);
    port.close();

    // Text goes out GBK-encoded with CR LF after each line. DrawerPulse is sent as raw bytes with
    // nothing appended.
    const QByteArray expected = text::toGbk(QStringLiteral("应收:     12.50   折扣:0.00")) + "\r\n\r\n"
                                + QByteArray("\x1B\x70\x00\x3C\xFF", 5);
    EXPECT_EQ(capture.bytes(), expected);
    EXPECT_EQ(capture.bytes().mid(0, 4), QByteArray("\xD3\xA6\xCA\xD5")); // 应收 in GBK

    // A second receipt follows the first, as on paper.
    port.open(QStringLiteral("PRN"));
    port.writeLine(QStringLiteral("谢谢惠顾"));
    port.close();
    // Reopening appends after the first receipt instead of truncating it, and lines() decodes the
    // capture back to text.
    EXPECT_EQ(capture.bytes(), expected + text::toGbk(QStringLiteral("谢谢惠顾")) + "\r\n");
    EXPECT_EQ(capture.lines().front(), QStringLiteral("应收:     12.50   折扣:0.00"));
}

TEST(Printer, TheChannelOpensOnceAtATime)
{
    PrinterCapture capture;
    printer::Port port;
    port.open(QStringLiteral("PRN"));
    // A second open while the port is open fails with FileAlreadyOpen. After close, the same name
    // opens again.
    EXPECT_EQ(errorOf([&] { port.open(QStringLiteral("PRN")); }), printer::errors::FileAlreadyOpen);
    port.close();
    port.open(QStringLiteral("PRN"));
    EXPECT_TRUE(port.isOpen());
}

TEST(Printer, PortsThatCannotBeOpened)
{
    printer::Port port;
    // A name with no device path fails as BadFileName. A path that does not exist inside an
    // existing folder fails as DeviceIoError, and a path whose folder is missing fails as
    // PathNotFound.
    EXPECT_EQ(errorOf([&] { port.open(QStringLiteral("LPT1")); }), printer::errors::BadFileName);
    {
        ScopedEnv prn("SHOP_PRN", QStringLiteral("/dev/shop-no-printer"));
        EXPECT_EQ(errorOf([&] { port.open(QStringLiteral("PRN")); }), printer::errors::DeviceIoError);
    }
    {
        ScopedEnv prn("SHOP_PRN", QStringLiteral("/nonexistent-shop-folder/printer.out"));
        EXPECT_EQ(errorOf([&] { port.open(QStringLiteral("PRN")); }), printer::errors::PathNotFound);
    }
    // The port is still closed after those failed opens, so a write reports BadFileName.
    EXPECT_EQ(errorOf([&] { port.write("x"); }), printer::errors::BadFileName);
    EXPECT_FALSE(port.isOpen());
}

TEST(Printer, APrinterThatTakesNothingFailsInsteadOfHangingTheTill)
{
    // A pipe stands in for a printer device: without a reader it is a printer that is not there,
    // with a reader that never reads one that has stopped (off line, out of paper).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lp0"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ScopedEnv prn("SHOP_PRN", path);
    printer::Port port;
    // Opening a FIFO for writing with no reader fails, and the port reports DeviceIoError instead
    // of waiting for a reader.
    EXPECT_EQ(errorOf([&] { port.open(QStringLiteral("PRN")); }), printer::errors::DeviceIoError);

    // The reader is opened non-blocking so that this thread does not itself wait for a writer.
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    port.open(QStringLiteral("PRN"));
    port.write(printer::DrawerPulse); // a few bytes fit the pipe
    // 4 << 20 is 4 MiB, far more than the pipe holds while nobody reads. The write must therefore
    // fail with DeviceIoError rather than block.
    EXPECT_EQ(errorOf([&] { port.write(QByteArray(4 << 20, 'x')); }), printer::errors::DeviceIoError);
    port.close();
    char pulse[5] = {};
    // The pulse written before the failure is still in the pipe, first in line.
    EXPECT_EQ(::read(reader, pulse, sizeof pulse), 5);
    EXPECT_EQ(QByteArray(pulse, 5), printer::DrawerPulse);
    ::close(reader);
}

TEST(Printer, ASerialPrinterGetsItsLineSettings)
{
    PtyPair pty;
    pty.bindCom(3);
    printer::Port port;
    // Settings need four fields, so without a stop-bit count the open fails with InvalidSettings.
    EXPECT_EQ(errorOf([&] { port.open(QStringLiteral("COM3"), QStringLiteral("9600,N,8")); }),
              printer::errors::InvalidSettings);
    // The third argument is the handshaking text. "2" is hardware flow control, as the serial
    // tests read it.
    port.open(QStringLiteral("COM3"), QStringLiteral("9600,N,8,1"), QStringLiteral("2"));
    port.writeLine(QStringLiteral("合计 7.5"));
    port.close();
    const QByteArray expected = text::toGbk(QStringLiteral("合计 7.5")) + "\r\n";
    EXPECT_EQ(pty.receive(expected.size()), expected);
}

TEST(Printer, ASerialPortCanBeCapturedAsAFile)
{
    PrinterCapture capture;
    // bindCom(1) makes the capture take COM1's output, so serial writes can be checked without a
    // device.
    capture.bindCom(1);
    printer::Port port;
    port.open(QStringLiteral("COM1"), QStringLiteral("9600,N,8,1"));
    port.write(printer::DrawerPulse);
    port.close();
    EXPECT_EQ(capture.bytes(), printer::DrawerPulse);
}

} // namespace
