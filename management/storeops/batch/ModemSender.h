// The branch's end of a call to the head office over the modem's port: the "AT" test, the dial, the
// modem's words as they come, and the day sent line by line, each line waiting for the receiver's
// "OK". The window owns the port and its line watcher, offers the buttons and shows what this tells.
#pragma once

#include "management/storeops/batch/ModemTransfer.h"
#include "platform/serial/LineEvents.h"

#include <QObject>
#include <QString>

class QEventLoop;
class QSerialPort;

namespace storeops::modem {

class Sender : public QObject {
    Q_OBJECT
public:
    Sender(QSerialPort &port, serial::LineWatcher &line, QObject *parent = nullptr);
    ~Sender() override;

    // The "AT" test of the open port, waiting up to waits().senderTest while the window's events
    // are handled: true when the modem answered "OK". Tells the outcome as the status.
    bool test();

    enum class Dialing { Tone, Pulse };
    // Dials the number; the modem's answer comes as its words.
    void dial(const QString &number, Dialing how);

    enum class Outcome { Sent, Unacknowledged, Dropped };
    // Sends the day line by line. A line not acknowledged within waits().acknowledgement, answered
    // "ERROR", or cut off by the line dropping ends the send: nothing is sent past it. Tells each
    // step and the outcome as the status. Events are handled meanwhile; see sending().
    Outcome send(const DayLines &day);
    bool sending() const { return sending_; }

    // Ends the call: the modem is told to hang up and the port closes. A send waiting ends.
    void hangUp();

    // What has come since the last whole line and what the port holds unread; both stay.
    QString unread() const;

signals:
    void status(const QString &text);
    // "CONNECT": the call is up and the day can be sent.
    void connected();
    // "NO CARRIER": the call is gone, or the one dialled never came up.
    void noCarrier();

private:
    void onRead();
    void onLineEvent(serial::LineEvent event);
    bool sendLine(const QString &text);
    // Waits for the "OK" of the line just sent: true when it came; false on "ERROR", a dropped line,
    // a hang-up or when the wait is over.
    bool waitForOk();
    void stopWaiting();

    QSerialPort &port_;
    LineSplitter lines_;
    bool testing_ = false; // the test reads the port itself
    bool acknowledged_ = false;
    bool refused_ = false;
    bool dropped_ = false;
    bool sending_ = false;
    QEventLoop *waiting_ = nullptr;
};

} // namespace storeops::modem
