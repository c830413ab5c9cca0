// What a serial line does besides carrying bytes: the carrier detect pin coming and going, the
// receive errors the driver tells apart (a break, framing, parity, overruns), and the line hanging
// up. Linux raises no event for the pins and errors: it keeps the pins and a count of each error
// per port (TIOCMGET, TIOCGICOUNT), so a watcher reads them while the port is open and reports each
// change.
#pragma once

#include <QObject>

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
};

// A port's pins and error counts at one moment. A device without pin signals or without counts
// (a pseudo-terminal has neither) leaves that part unknown.
struct LineState {
    bool hasPins = false;
    bool carrier = false;
    bool hasCounts = false;
    int carrierChanges = 0;
    int breaks = 0;
    int framing = 0;
    int parity = 0;
    int overrun = 0;
    int receiveOverflow = 0;
};

// The events between two readings, carrier first and a break last: a status line that shows them
// in turn ends on the one that says most.
std::vector<LineEvent> eventsBetween(const LineState &before, const LineState &after);

// The pins and counts of the open port descriptor; nullopt when the device keeps neither.
std::optional<LineState> readLineState(int fd);

// Whether the port's line has ended: the device went away, or the line hung up (a pseudo-terminal's
// other side closed, a modem line that dropped without CLOCAL). Reading a hung-up line gives end of
// file, which QSerialPort reports as a read error on every attempt.
bool lineEnded(const QSerialPort &port);

// Watches an open port's line and tells each change as lineEvent. Owned by the port. A line that
// ends is told once as HungUp and the port is closed, which ends QSerialPort's failing reads.
class LineWatcher : public QObject {
    Q_OBJECT
public:
    explicit LineWatcher(QSerialPort &port);

    // Takes the line as it stands now and watches it until the port closes. A device that keeps no
    // pins or counts is not watched (watching() is false): it has no such events.
    void start();
    bool watching() const;
    // Reads the line once and tells what changed since the last reading.
    void check();

signals:
    void lineEvent(serial::LineEvent event);

private:
    void stop();
    void portFailed();

    QSerialPort &port_;
    QTimer *timer_;
    LineState last_;
    bool ended_ = false;
};

} // namespace serial
