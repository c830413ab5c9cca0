/*
 * Drives the branch's side of a modem call. Port reads are cut into lines and sorted into the
 * modem's words, which become status text, signals and flags. send() writes each prepared line,
 * then blocks in a local event loop until one of four things happens: onRead sees "OK" or "ERROR",
 * onLineEvent or hangUp marks the line dropped, or the acknowledgement timer runs out.
 * stopWaiting() is how each of these ends the loop. The flags acknowledged_, refused_ and dropped_
 * are the only link between the readers and the waiting sender, so each line's send clears them
 * before it writes.
 */
#include "management/storeops/batch/ModemSender.h"

#include "management/storeops/batch/ModemPort.h"
#include "platform/text/Gbk.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>

namespace storeops::modem {
namespace {

// Income has no counter because prepareDay sends one income row only. Cost breaks out of the
// switch so every path returns; for example, Lines with i 3 and n 40 shows "[3/40]".
QString sendingStatus(Section section, int i, int n)
{
    switch (section) {
    case Section::Headers:
        return QStringLiteral("正在传送帐单信息[%1/%2]").arg(i).arg(n);
    case Section::Lines:
        return QStringLiteral("正在传送帐单明细信息[%1/%2]").arg(i).arg(n);
    case Section::Income:
        return QStringLiteral("正在传送收入信息");
    case Section::Cost:
        break;
    }
    return QStringLiteral("正在传送成本信息[%1/%2]").arg(i).arg(n);
}

} // namespace

// port_ is a reference, so the port must outlive the Sender; both connections hold for the
// Sender's whole life.
Sender::Sender(QSerialPort &port, serial::LineWatcher &line, QObject *parent) : QObject(parent), port_(port)
{
    connect(&port_, &QSerialPort::readyRead, this, &Sender::onRead);
    connect(&line, &serial::LineWatcher::lineEvent, this, &Sender::onLineEvent);
}

Sender::~Sender() { stopWaiting(); }

void Sender::stopWaiting()
{
    if (waiting_)
        waiting_->quit();
}

bool Sender::test()
{
    // A partial line left from earlier reads is dropped. testing_ keeps onRead off the port while
    // answersAt reads the answer itself.
    lines_.clear();
    testing_ = true;
    const bool ready = answersAt(port_, waits().senderTest, WhileWaiting::HandleEvents);
    testing_ = false;
    emit status(ready ? QStringLiteral("Modem已准备好，可以拨号！") : QStringLiteral("Modem未准备好！"));
    return ready;
}

void Sender::dial(const QString &number, Dialing how)
{
    // Clears a drop left by an earlier NO CARRIER or hang-up.
    dropped_ = false;
    // For example, tone dialling of "12345" writes "ATDT12345" ended by CR.
    const QString command = (how == Dialing::Tone ? QStringLiteral("ATDT") : QStringLiteral("ATDP")) + number;
    port_.write(command.toLatin1() + '\r');
}

void Sender::onRead()
{
    if (testing_ || !port_.isOpen())
        return;
    for (const QString &line : lines_.feed(port_.readAll())) {
        switch (wordOf(line)) {
        // An incoming ring is answered here.
        case Word::Ring:
            port_.write("ATA\r");
            emit status(QStringLiteral("收到振铃"));
            break;
        case Word::Connect:
            emit status(QStringLiteral("已建立连接"));
            emit connected();
            break;
        case Word::Busy:
            emit status(QStringLiteral("对方线路忙"));
            break;
        case Word::NoDialtone:
            emit status(QStringLiteral("拨出号码错误"));
            break;
        // Ends a send that is waiting, and makes it report Dropped.
        case Word::NoCarrier:
            emit status(QStringLiteral("对方未摘机"));
            emit noCarrier();
            dropped_ = true;
            stopWaiting();
            break;
        // OK and ERROR only set flags; waitForOk reads them and is woken at once instead of
        // waiting out its timer.
        case Word::Ok:
            acknowledged_ = true;
            stopWaiting();
            break;
        case Word::Error:
            refused_ = true;
            stopWaiting();
            break;
        case Word::Ata:
        case Word::None:
            emit status(line);
            break;
        }
    }
}

void Sender::onLineEvent(serial::LineEvent event)
{
    // Carrier loss, or any event that endsLine accepts, counts as a drop, the same as NO CARRIER.
    if (event == serial::LineEvent::CarrierLost || serial::endsLine(event)) {
        dropped_ = true;
        stopWaiting();
    }
}

// peek leaves the bytes in the port, so onRead still gets them.
QString Sender::unread() const { return lines_.pending() + text::fromGbk(port_.peek(port_.bytesAvailable())); }

bool Sender::waitForOk()
{
    // No loop runs if the answer or the drop came before the wait would start. The timer's context
    // is the loop, so a stale timer cannot end a later wait.
    if (!acknowledged_ && !refused_ && !dropped_ && port_.isOpen()) {
        QEventLoop loop;
        waiting_ = &loop;
        QTimer::singleShot(waits().acknowledgement, &loop, &QEventLoop::quit);
        loop.exec();
        waiting_ = nullptr;
    }
    // acknowledged_ is reset so that one OK cannot acknowledge two lines.
    const bool ok = acknowledged_;
    acknowledged_ = false;
    return ok;
}

bool Sender::sendLine(const QString &text)
{
    acknowledged_ = refused_ = false;
    port_.write(toWire(text));
    return waitForOk();
}

Sender::Outcome Sender::send(const DayLines &day)
{
    sending_ = true;
    acknowledged_ = refused_ = dropped_ = false;
    // lines holds each section's name, then its records, with the end line last. For example,
    // counts {Headers,2},{Lines,3},{Income,1},{Cost,1} put names at 0, 3, 7 and 9, and the end
    // line at 11.
    const auto sendAll = [&] {
        int line = 0;
        for (const auto &[section, count] : day.counts) {
            if (!sendLine(day.lines.at(line++)))
                return false;
            for (int i = 1; i <= count; ++i) {
                emit status(sendingStatus(section, i, count));
                if (!sendLine(day.lines.at(line++)))
                    return false;
            }
        }
        return sendLine(day.lines.at(line));
    };
    const bool sent = sendAll();
    sending_ = false;
    if (sent) {
        emit status(QStringLiteral("发送完成！！！"));
        return Outcome::Sent;
    }
    // dropped_ tells a lost line from an "ERROR" answer or a wait that ran out.
    if (!dropped_) {
        emit status(QStringLiteral("发送失败：接收方未确认，请重新发送！"));
        return Outcome::Unacknowledged;
    }
    emit status(QStringLiteral("发送失败：线路已断开，请重新拨号发送！"));
    return Outcome::Dropped;
}

void Sender::hangUp()
{
    // Set first so that a waiting send returns Dropped. "+++" escapes to command mode before ATH0,
    // and up to a second is allowed for the bytes to leave before the port closes.
    dropped_ = true;
    stopWaiting();
    if (port_.isOpen()) {
        port_.write("+++ATH0\r");
        port_.waitForBytesWritten(1000);
        port_.close();
    }
}

} // namespace storeops::modem
