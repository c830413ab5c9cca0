// What a serial line does besides carrying bytes: the carrier detect pin coming and going, the
// receive errors the driver tells apart (a break, framing, parity, overruns), output stuck behind CTS
// or piling up beyond the transmit buffer, the port's settings becoming unreadable, and the line
// hanging up. Linux raises no event for these: it keeps the pins, a count of each error and of the
// characters sent, the output queue and the settings per port (TIOCMGET, TIOCGICOUNT, TIOCOUTQ,
// tcgetattr), so a watcher reads them while the port is open and reports each change.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QSerialPort;
class QTimer;

namespace serial {

enum class LineEvent {
    CarrierHeld,     // carrier detect came up
    CarrierLost,     // carrier detect went down
    HungUp,          // the line hung up or the device went away: the port is closed
    Break,           // a break was received
    Framing,         // a character without its stop bit
    Parity,          // a character with a wrong parity bit
    Overrun,         // the port's hardware lost characters (the driver read too late)
    ReceiveOverflow, // the driver's receive buffer was full: characters were dropped
    CtsTimeout,      // output waited on CTS for the port's CTS time-out, nothing going out
    TransmitFull,    // more output is queued than the port's transmit buffer holds
    SettingsLost,    // the port's settings can no longer be read (the device went away): the port is closed
};

// Whether the event ends the line: the port is closed with it, and a new call needs it opened again.
bool endsLine(LineEvent event);

// How often an open port's line is read: quick enough for a status line, light on the driver.
constexpr int LinePollMs = 100;
// The port's CTS time-out: output that waits this long on CTS is told once.
constexpr int CtsTimeoutMs = 5000;
// The port's transmit buffer: Linux's serial drivers keep one page (4096 bytes) for output, and what
// a program writes beyond that waits in the port object's own buffer. Output queued past this bound
// finds the transmit buffer full.
constexpr long long TransmitBufferBytes = 4096;

// A port's pins, counts, output queue and settings at one moment. A device without pin signals or
// without counts (a pseudo-terminal has neither) leaves that part unknown; a device gone leaves all.
struct LineState {
    bool hasPins = false;
    bool carrier = false;
    bool cts = false; // clear to send
    bool hasCounts = false;
    int carrierChanges = 0;
    int breaks = 0;
    int framing = 0;
    int parity = 0;
    int overrun = 0;
    int receiveOverflow = 0;
    int transmitted = 0; // characters sent
    long long queued = 0; // characters waiting to go out
    bool hasSettings = false;
    bool rtsCts = false; // RTS/CTS handshaking: output waits while CTS is low
};

// The events between two readings, carrier first and a break last: a status line that shows them
// in turn ends on the one that says most. Settings that could be read and no longer can are the
// one event then: the other readings of a device gone mean nothing.
std::vector<LineEvent> eventsBetween(const LineState &before, const LineState &after);

// Whether output waited on CTS from one reading to the next: RTS/CTS handshaking, characters queued,
// CTS low and not one character sent meanwhile.
bool outputWaitsOnCts(const LineState &before, const LineState &after);

// The pins, counts, output queue and settings of the open port descriptor; nullopt when the device
// keeps neither pins nor counts.
std::optional<LineState> readLineState(int fd);

// Whether the port's line has ended: the device went away, or the line hung up (a pseudo-terminal's
// other side closed, a modem line that dropped without CLOCAL). Reading a hung-up line gives end of
// file, which QSerialPort reports as a read error on every attempt.
bool lineEnded(const QSerialPort &port);

// Watches an open port's line and tells each change as lineEvent. Owned by the port. A line that
// ends is told once, as HungUp or as SettingsLost, and the port is closed, which ends QSerialPort's
// failing reads.
class LineWatcher : public QObject {
    Q_OBJECT
public:
    explicit LineWatcher(QSerialPort &port);

    // Takes the line as it stands now and watches it until the port closes. A device that keeps no
    // pins or counts is not watched (watching() is false): it has no such events.
    void start();
    bool watching() const;
    // Reads the line once and tells what changed since the last reading. Output that waits on CTS
    // for CtsTimeoutMs / LinePollMs readings in a row is told as CtsTimeout.
    void check();

    // How the line is read from the port's descriptor (readLineState unless a test plays the line).
    using Reader = std::function<std::optional<LineState>(int fd)>;
    void readWith(Reader reader);

signals:
    void lineEvent(serial::LineEvent event);

private:
    void stop();
    void portFailed();
    std::optional<LineState> read() const;
    // The line has ended: told once, and the port is closed.
    void end(LineEvent why);

    QSerialPort &port_;
    QTimer *timer_;
    Reader reader_;
    LineState last_;
    int ctsWaits_ = 0; // readings in a row in which output waited on CTS
    bool ended_ = false;
};

} // namespace serial
