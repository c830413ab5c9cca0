/*
 * Tests the serial layer. It covers parsing of settings, handshaking and COM names, device paths
 * taken from environment variables, and the framing of scale and barcode bytes. It also covers
 * opening ports over a pseudo-terminal pair and the line watcher. LineState holds one reading of a
 * port's pins, error counters, queue and settings. eventsBetween turns two consecutive readings
 * into LineEvents, and outputWaitsOnCts decides whether output is stuck behind CTS. LineWatcher
 * polls a port with such readings, emits lineEvent, and closes the port when the device goes or
 * the line hangs up.
 */
#include "platform/serial/BarcodeReader.h"
#include "platform/serial/Framing.h"
#include "platform/serial/LineEvents.h"
#include "platform/serial/Serial.h"

#include "tests/support/PtyPair.h"
#include "tests/support/ScopedEnv.h"

#include <QTest>

#include <functional>

#include "platform/text/Number.h"

#include <gtest/gtest.h>

using namespace serial;
using testing_support::PtyPair;
using testing_support::ScopedEnv;

namespace {

TEST(Serial, SettingsTexts)
{
    struct Case {
        const char *text;
        std::optional<LineSettings> settings;
    } cases[] = {
        {"9600,N,8,1", LineSettings{}},
        {"9600,n,8,1", LineSettings{}},
        {" 9600 , N , 8 , 1 ", LineSettings{}},
        {"19200,E,7,2", LineSettings{19200, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop}},
        {"4800,o,8,1.5", LineSettings{4800, QSerialPort::OddParity, QSerialPort::Data8, QSerialPort::OneAndHalfStop}},
        {"1200,m,5,1", LineSettings{1200, QSerialPort::MarkParity, QSerialPort::Data5, QSerialPort::OneStop}},
        {"", std::nullopt},
        {"9600", std::nullopt},
        {"9600,N,8", std::nullopt},
        {"9600,N,8,1,0", std::nullopt},
        {"abc,N,8,1", std::nullopt},
        {"-9600,N,8,1", std::nullopt},
        {"9600,X,8,1", std::nullopt},
        {"9600,N,4,1", std::nullopt},
        {"9600,N,9,1", std::nullopt},
        {"9600,N,8,3", std::nullopt},
    };
    // parseSettings takes the parity letter in any case, allows spaces around fields, and accepts
    // stop bits of 1, 1.5 or 2. It gives nullopt for anything other than four fields, a
    // non-numeric or negative baud, an unknown parity letter, data bits of 4 or 9, or 3 stop bits.
    // LineSettings{} equals 9600,N,8,1.
    for (const Case &c : cases)
        EXPECT_EQ(parseSettings(QString::fromLatin1(c.text)), c.settings) << c.text;
}

// What a port panel writes from its lists is what the port opens with.
TEST(Serial, PanelChoicesReadBack)
{
    // These are the Qt parities in the order parityEntries is expected to list them, so entry i
    // must read back as parities[i].
    const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                                            QSerialPort::MarkParity, QSerialPort::SpaceParity};
    const QStringList entries = parityEntries();
    ASSERT_EQ(entries.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // settingsText joins the panel's baud, parity entry, data-bit text and stop-bit text into
        // the form parseSettings reads. For example, entries[1] becomes E.
        const QString text = settingsText(QStringLiteral("19200"), entries[i], QStringLiteral("7"), QStringLiteral("2"));
        EXPECT_EQ(parseSettings(text), (LineSettings{19200, parities[i], QSerialPort::Data7, QSerialPort::TwoStop})) << text.toStdString();
    }
    EXPECT_EQ(settingsText(QStringLiteral("9600"), entries[1], QStringLiteral("8"), QStringLiteral("1")), QStringLiteral("9600,E,8,1"));
    // No entry chosen: no parity.
    EXPECT_EQ(settingsText(QStringLiteral("9600"), QString(), QStringLiteral("8"), QStringLiteral("1")), QStringLiteral("9600,N,8,1"));

    // Handshaking entries are read by their first character, and the third and fourth entries both
    // mean hardware control.
    const QSerialPort::FlowControl flows[] = {QSerialPort::NoFlowControl, QSerialPort::SoftwareControl,
                                              QSerialPort::HardwareControl, QSerialPort::HardwareControl};
    const QStringList handshakings = handshakingEntries();
    ASSERT_EQ(handshakings.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parseHandshaking(handshakings[i].left(1)), flows[i]) << handshakings[i].toStdString();
}

TEST(Serial, HandshakingTexts)
{
    // An empty text means no flow control. Spaces are trimmed, and only 0 to 3 are known.
    EXPECT_EQ(parseHandshaking(QString()), QSerialPort::NoFlowControl);
    EXPECT_EQ(parseHandshaking(QStringLiteral("0")), QSerialPort::NoFlowControl);
    EXPECT_EQ(parseHandshaking(QStringLiteral("1")), QSerialPort::SoftwareControl);
    EXPECT_EQ(parseHandshaking(QStringLiteral(" 2 ")), QSerialPort::HardwareControl);
    EXPECT_EQ(parseHandshaking(QStringLiteral("3")), QSerialPort::HardwareControl);
    EXPECT_EQ(parseHandshaking(QStringLiteral("4")), std::nullopt);
}

TEST(Serial, PortNamesAndPaths)
{
    struct Case {
        const char *text;
        std::optional<int> port;
    } cases[] = {
        {"COM1", 1}, {"com2", 2}, {" COM4 ", 4}, {"COM12", 12},
        {"LPT1", std::nullopt}, {"PRN", std::nullopt}, {"", std::nullopt}, {"COM", std::nullopt},
        {"COM0", std::nullopt}, {"COM1X", std::nullopt},
    };
    // comPortNumber accepts COM in any case, after trimming, followed by a positive number and
    // nothing else. COM0 and trailing letters give nullopt.
    for (const Case &c : cases)
        EXPECT_EQ(comPortNumber(QString::fromLatin1(c.text)), c.port) << c.text;

    ScopedEnv unset("SHOP_COM1", QString());
    ScopedEnv set("SHOP_COM3", QStringLiteral("/dev/ttyUSB0"));
    // Without an override, port n maps to /dev/ttyS(n-1). SHOP_COM3 replaces that path, and port 0
    // has no path.
    EXPECT_EQ(devicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(devicePath(2), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(devicePath(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(devicePath(0), QString());
}

TEST(Framing, NumericValueReadsTheLeadingNumber)
{
    struct Case {
        const char *text;
        double value;
    } cases[] = {
        {"0001.250", 1.25}, {"  12.5kg", 12.5}, {"-0.5", -0.5}, {"+3", 3}, {"1 2 3", 123}, {"1.2.3", 1.2},
        {"12-3", 12},       {"1E3", 1000},      {"2d1", 20},    {"5e", 5}, {".5", 0.5},   {"abc", 0},
        {"", 0},            {"-", 0},
    };
    // leadingNumber reads a sign, digits, one point and an exponent marked E or D from the start
    // of the text. Spaces between digits are skipped, so "1 2 3" gives 123, and reading stops at a
    // second point or an inner sign. "2d1" is 2 times ten, "5e" with no exponent digits is 5, and
    // text with no digits is 0.
    for (const Case &c : cases)
        EXPECT_EQ(text::leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Framing, ScaleReadings)
{
    // scaleWeight drops the first byte and reads the leading number of the next eight. So
    // "=123456789" yields 12345678, and its last digit is lost.
    EXPECT_EQ(scaleWeight("\x02" "0001.250"), 1.25);
    EXPECT_EQ(scaleWeight("S  12.500kg\r\n"), 12.5);   // characters after the ninth are ignored
    EXPECT_EQ(scaleWeight("=0000.000"), 0.0);           // an empty pan is a reading of 0
    EXPECT_EQ(scaleWeight("=123456789"), 12345678.0);
    // Without a digit in that window there is no weight, where leadingNumber alone would give 0.
    EXPECT_EQ(scaleWeight("ST,GS,+"), std::nullopt);    // no digits: not a weight
    EXPECT_EQ(scaleWeight("7"), std::nullopt);          // only the skipped first character
    EXPECT_EQ(scaleWeight(""), std::nullopt);
}

TEST(Framing, ReaderScansEndWithCrOrCrLf)
{
    BarcodeFramer framer;
    // Partial input returns no scan and stays in pending until a CR arrives.
    EXPECT_TRUE(framer.feed("69012").isEmpty());
    EXPECT_TRUE(framer.feed("3456789").isEmpty());
    EXPECT_EQ(framer.pending(), QStringLiteral("690123456789"));
    EXPECT_EQ(framer.feed("0\r\n"), QStringList{QStringLiteral("6901234567890")});
    // Each CR ends a scan, and empty lines between CRs yield nothing.
    EXPECT_EQ(framer.feed("A1\rB2\r\n\r\nC3\r"), (QStringList{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
    // An LF right after a CR is dropped even when it arrives in the next feed, so the framer has
    // to remember that it just ended on a CR.
    EXPECT_EQ(framer.feed("\nD4\r\n"), QStringList{QStringLiteral("D4")}); // the LF after the CR of the read before
    // The bytes are decoded to text before the scan is returned, as the expected string shows.
    EXPECT_EQ(framer.feed("\xD6\xD0" "1\r\n"), QStringList{QStringLiteral("中1")});
    EXPECT_EQ(framer.pending(), QString());
}

TEST(Framing, ReaderScansKeepTheirLineEndWhenAsked)
{
    // With false, the framer keeps the CR or CR LF on each scan.
    BarcodeFramer framer(false);
    EXPECT_EQ(framer.feed("123\r\n"), QStringList{QStringLiteral("123\r\n")});
    // A scan ending in CR is held, because an LF may still follow it. In "7\r8", the non-LF byte
    // closes the scan as "7\r" and starts the next one.
    EXPECT_TRUE(framer.feed("456\r").isEmpty());
    EXPECT_EQ(framer.feed("\n"), QStringList{QStringLiteral("456\r\n")});
    EXPECT_EQ(framer.feed("7\r8"), QStringList{QStringLiteral("7\r")});
    EXPECT_EQ(framer.pending(), QStringLiteral("8"));
}

TEST(SerialDevice, AReaderCodeTypedOnTheLineArrivesAsOneScan)
{
    // The slave end is bound to COM2 for the reader, and the test sends bytes in from the other
    // end.
    PtyPair pty;
    pty.bindCom(2);
    BarcodeReader reader;
    QStringList scans;
    QObject::connect(&reader, &BarcodeReader::scanned, [&](const QString &code) { scans << code; });
    // The arguments are port name, settings, handshaking and true. With true, scans arrive without
    // their line end.
    ASSERT_TRUE(reader.open(QStringLiteral("COM2"), QStringLiteral("9600,n,8,1"), QStringLiteral("0"), true));
    EXPECT_TRUE(reader.isOpen());

    pty.send("6901234");
    pty.send("567");
    pty.send("890\r\n");
    // qWaitFor runs the event loop until the three sends have been framed into one scan, or five
    // seconds pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scans.isEmpty(); }, 5000));
    EXPECT_EQ(scans, QStringList{QStringLiteral("6901234567890")});

    // Two scans in one send come out as two signals, in order.
    pty.send("12345\r\n67890\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return scans.size() == 3; }, 5000));
    EXPECT_EQ(scans.mid(1), (QStringList{QStringLiteral("12345"), QStringLiteral("67890")}));
}

TEST(SerialDevice, PortTextsThatNameNoReaderAndPortsThatCannotOpen)
{
    BarcodeReader reader;
    // A name that is not a COM port makes open return false without throwing.
    EXPECT_FALSE(reader.open(QStringLiteral("LPT1"), QStringLiteral("9600,n,8,1"), QStringLiteral("0"), true));
    EXPECT_FALSE(reader.isOpen());

    // A COM name whose device path does not exist throws serial::Error with InvalidPortNumber
    // rather than returning false.
    ScopedEnv missing("SHOP_COM4", QStringLiteral("/dev/shop-no-such-port"));
    try {
        reader.open(QStringLiteral("COM4"), QStringLiteral("9600,n,8,1"), QStringLiteral("0"), true);
        ADD_FAILURE() << "a missing device opened";
    } catch (const serial::Error &e) {
        EXPECT_EQ(e.number(), errors::InvalidPortNumber);
    }

    PtyPair pty;
    pty.bindCom(1);
    try {
        // An unknown parity letter is refused as InvalidPropertyValue, and the reader is still
        // closed after both throws.
        reader.open(QStringLiteral("COM1"), QStringLiteral("9600,Q,8,1"), QStringLiteral("0"), true);
        ADD_FAILURE() << "bad settings were taken";
    } catch (const serial::Error &e) {
        EXPECT_EQ(e.number(), errors::InvalidPropertyValue);
    }
    EXPECT_FALSE(reader.isOpen());
}

TEST(SerialDevice, AQSerialPortOnTheSlaveTalksBothWays)
{
    PtyPair pty;
    pty.bindCom(3);
    QSerialPort port;
    // openPort configures a plain QSerialPort from the COM number, the settings text and the
    // handshaking text. "1" is software flow control.
    openPort(port, 3, QStringLiteral("19200,E,7,2"), QStringLiteral("1"));
    EXPECT_EQ(port.baudRate(), 19200);
    EXPECT_EQ(port.parity(), QSerialPort::EvenParity);
    EXPECT_EQ(port.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(port.flowControl(), QSerialPort::SoftwareControl);

    pty.send("=0001.250");
    ASSERT_TRUE(port.waitForReadyRead(5000));
    QByteArray reading = port.readAll();
    // The pseudo-terminal may hand over the nine reading bytes in pieces, so reading continues
    // until nine have arrived or a wait times out.
    while (reading.size() < 9 && port.waitForReadyRead(5000))
        reading += port.readAll();
    EXPECT_EQ(scaleWeight(reading), 1.25);

    port.write("ATZ\r");
    ASSERT_TRUE(port.waitForBytesWritten(5000));
    EXPECT_EQ(pty.receive(4), QByteArray("ATZ\r"));

    try {
        // Opening an already open QSerialPort throws PortAlreadyOpen instead of reopening it.
        openPort(port, 3, QStringLiteral("9600,N,8,1"), QString());
        ADD_FAILURE() << "an open port opened again";
    } catch (const serial::Error &e) {
        EXPECT_EQ(e.number(), errors::PortAlreadyOpen);
    }
}

// Two readings of a port's pins and error counts, and the events between them.
TEST(LineEvents, ChangesBetweenTwoReadings)
{
    using E = LineEvent;
    // quiet has both pins and counts, with nonzero counters, so each case changes only what it
    // names.
    const LineState quiet{.hasPins = true, .carrier = true, .hasCounts = true, .carrierChanges = 4, .breaks = 1, .framing = 2,
                          .parity = 3, .overrun = 4, .receiveOverflow = 5, .transmitted = 6, .queued = 7, .hasSettings = true};
    struct Case {
        const char *what;
        std::function<void(LineState &)> change;
        std::vector<LineEvent> events;
    } cases[] = {
        {"nothing", [](LineState &) {}, {}},
        {"the carrier drops", [](LineState &s) { s.carrier = false, ++s.carrierChanges; }, {E::CarrierLost}},
        {"the carrier drops and comes back between readings", [](LineState &s) { s.carrierChanges += 2; }, {E::CarrierHeld}},
        {"a break that framed wrong as well", [](LineState &s) { ++s.breaks, ++s.framing; }, {E::Framing, E::Break}},
        {"every error, once or many times", [](LineState &s) { s.overrun += 7, ++s.receiveOverflow, ++s.parity; },
         {E::Overrun, E::ReceiveOverflow, E::Parity}},
        {"no pins: the counts alone", [](LineState &s) { s.hasPins = false, s.carrier = false, ++s.framing; }, {E::Framing}},
        {"no counts: the carrier alone", [](LineState &s) { s.hasCounts = false, s.carrier = false, ++s.breaks; }, {E::CarrierLost}},
        {"output fills the transmit buffer to the brim", [](LineState &s) { s.queued = TransmitBufferBytes; }, {}},
        {"output passes the transmit buffer, the carrier drops", [](LineState &s) {
             s.queued = TransmitBufferBytes + 1, s.carrier = false, ++s.carrierChanges; }, {E::CarrierLost, E::TransmitFull}},
        {"the device goes: its settings and all else unread", [](LineState &s) { s = LineState{}; }, {E::SettingsLost}},
        {"settings unread while errors count", [](LineState &s) { s.hasSettings = false, ++s.parity; }, {E::SettingsLost}},
    };
    // Events come in eventsBetween's own order, not the order of the change: Framing before Break,
    // Overrun before ReceiveOverflow before Parity, and CarrierLost before TransmitFull. A counter
    // that rises by several still gives one event. A carrier count up by two with the carrier
    // present is CarrierHeld. Once settings become unread, SettingsLost is the only event. Queued
    // at exactly TransmitBufferBytes is not full, but one byte more is.
    for (const Case &c : cases) {
        LineState after = quiet;
        c.change(after);
        // before takes the same hasPins and hasCounts as after, so the cases that drop pins or
        // counts compare two readings that both lack them.
        LineState before = quiet;
        before.hasPins = after.hasPins;
        before.hasCounts = after.hasCounts;
        EXPECT_EQ(eventsBetween(before, after), c.events) << c.what;
    }
    // The carrier coming up on a device that keeps pins only.
    EXPECT_EQ(eventsBetween({.hasPins = true}, {.hasPins = true, .carrier = true}), std::vector<LineEvent>{E::CarrierHeld});
    // A full buffer is told as it fills, not again while it stays full; settings never read are not lost.
    EXPECT_EQ(eventsBetween({.queued = 5000}, {.queued = 6000}), std::vector<LineEvent>{});
    // Losing pins with nothing else changed gives no events, and neither do settings that were
    // never read on either side.
    EXPECT_EQ(eventsBetween({.hasPins = true}, {}), std::vector<LineEvent>{});

    // Output waiting on CTS from one reading to the next, and each thing that means it does not.
    const LineState waiting{.hasPins = true, .hasCounts = true, .transmitted = 10, .queued = 20, .hasSettings = true, .rtsCts = true};
    // The moving cases show what is needed for output to wait on CTS. Handshaking must be RTS/CTS,
    // CTS low and something queued. No character may have gone out between the readings, and both
    // pins and counts must be read. Each case breaks one of these.
    EXPECT_TRUE(outputWaitsOnCts(waiting, waiting));
    const struct {
        const char *what;
        std::function<void(LineState &)> change;
    } moving[] = {
        {"no RTS/CTS handshaking", [](LineState &s) { s.rtsCts = false; }},
        {"CTS high", [](LineState &s) { s.cts = true; }},
        {"nothing queued", [](LineState &s) { s.queued = 0; }},
        {"a character went out", [](LineState &s) { ++s.transmitted; }},
        {"no pins", [](LineState &s) { s.hasPins = false; }},
        {"no counts", [](LineState &s) { s.hasCounts = false; }},
    };
    for (const auto &m : moving) {
        LineState after = waiting;
        m.change(after);
        EXPECT_FALSE(outputWaitsOnCts(waiting, after)) << m.what;
    }
}

// A port whose line the test plays (a pseudo-terminal has no pins, counts or CTS): output held up
// by CTS is told once it has waited the port's CTS time-out, and a device whose settings can no
// longer be read is told so (not as a carrier gone) and its port closes.
TEST(LineWatcher, ACtsTimeOutAndADeviceGone)
{
    PtyPair pty;
    pty.bindCom(3);
    QSerialPort port;
    openPort(port, 3, QStringLiteral("9600,N,8,1"), QStringLiteral("2"));
    // The injected reading starts with CTS high and nothing queued. Below, CTS is lowered and
    // output queued.
    LineState line{.hasPins = true, .cts = true, .hasCounts = true, .hasSettings = true, .rtsCts = true};
    bool gone = false;
    LineWatcher watcher(port);
    // readWith replaces the port reading with this lambda, which ignores its int and returns
    // nothing once gone is set.
    watcher.readWith([&](int) { return gone ? std::nullopt : std::optional(line); });
    std::vector<LineEvent> events;
    QObject::connect(&watcher, &LineWatcher::lineEvent, [&](LineEvent e) { events.push_back(e); });
    watcher.start();
    // With the injected reading available, start leaves the watcher watching. On a bare
    // pseudo-terminal it does not.
    ASSERT_TRUE(watcher.watching());

    // The time-out is counted in polls: CtsTimeoutMs divided by LinePollMs is the number of stuck
    // readings before CtsTimeout.
    constexpr int timeOut = CtsTimeoutMs / LinePollMs; // readings
    line.cts = false;
    line.queued = 12;
    for (int i = 1; i < timeOut; ++i)
        watcher.check();
    EXPECT_TRUE(events.empty()) << "one reading short of the time-out";
    // The timeOut-th check after CTS dropped is the one that emits CtsTimeout.
    watcher.check();
    EXPECT_EQ(events, std::vector<LineEvent>{LineEvent::CtsTimeout});
    // Further stuck readings emit nothing while output keeps waiting.
    for (int i = 0; i < timeOut; ++i)
        watcher.check();
    EXPECT_EQ(events.size(), 1u) << "told once while it goes on waiting";
    // A character that goes out starts the time-out again.
    ++line.transmitted;
    // The check that sees transmitted rise resets the count. A second CtsTimeout then needs
    // timeOut more stuck checks after it.
    watcher.check();
    for (int i = 1; i < timeOut; ++i)
        watcher.check();
    EXPECT_EQ(events.size(), 1u);
    watcher.check();
    EXPECT_EQ(events.size(), 2u);

    // The device goes (a USB adapter pulled): nothing answers, the line hangs up.
    events.clear();
    // gone makes every later reading empty, and hangUp ends the device's side of the line.
    gone = true;
    pty.hangUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !port.isOpen(); }, 5000));
    // The watcher reports the lost settings alone, with no HungUp as well, and closes the port.
    EXPECT_EQ(events, std::vector<LineEvent>{LineEvent::SettingsLost});
}

// A pseudo-terminal has no pins and keeps no counts: nothing to watch, and trying raises no error
// on the port (the modem windows show the port's errors).
TEST(SerialDevice, APseudoTerminalHasNoLineToWatch)
{
    PtyPair pty;
    pty.bindCom(3);
    QSerialPort port;
    openPort(port, 3, QStringLiteral("9600,N,8,1"), QStringLiteral("0"));
    int errors = 0;
    // Counts every error the port reports, so the test can show that watching raised none.
    QObject::connect(&port, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) { errors += e != QSerialPort::NoError; });
    // readLineState on the pseudo-terminal's handle finds neither pins nor counts and returns
    // nullopt.
    EXPECT_EQ(readLineState(int(port.handle())), std::nullopt);
    LineWatcher watcher(port);
    watcher.start();
    EXPECT_FALSE(watcher.watching());
    // A check on a watcher that is not watching emits no error signal and leaves port.error() at
    // NoError.
    watcher.check();
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(port.error(), QSerialPort::NoError);
}

// A line that hangs up (the device's side closes) is told once, and the port is closed: reading it
// would give end of file again and again, each a read error.
TEST(SerialDevice, AHungUpLineIsToldOnceAndThePortCloses)
{
    PtyPair pty;
    pty.bindCom(3);
    QSerialPort port;
    openPort(port, 3, QStringLiteral("9600,N,8,1"), QStringLiteral("0"));
    LineWatcher watcher(port);
    // No readWith is given here, so the watcher uses its own reading of the port.
    watcher.start();
    std::vector<LineEvent> events;
    QObject::connect(&watcher, &LineWatcher::lineEvent, [&](LineEvent e) { events.push_back(e); });
    pty.hangUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !port.isOpen(); }, 5000));
    // Exactly one HungUp is emitted before the port closes.
    EXPECT_EQ(events, std::vector<LineEvent>{LineEvent::HungUp});
}

} // namespace
