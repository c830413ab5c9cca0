#include "platform/serial/LineEvents.h"

#include <QSerialPort>
#include <QTimer>

#include <utility>

#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>

namespace serial {
namespace {

// How often an open port's line is read: quick enough for a status line, light on the driver.
constexpr int PollMs = 100;

} // namespace

std::vector<LineEvent> eventsBetween(const LineState &before, const LineState &after)
{
    std::vector<LineEvent> events;
    // A carrier that went and came back between two readings still counts as a change.
    if (after.hasPins && before.hasPins
        && (after.carrier != before.carrier || (after.hasCounts && before.hasCounts && after.carrierChanges != before.carrierChanges)))
        events.push_back(after.carrier ? LineEvent::CarrierHeld : LineEvent::CarrierLost);
    if (!after.hasCounts || !before.hasCounts)
        return events;
    const std::pair<int LineState::*, LineEvent> counts[] = {
        {&LineState::overrun, LineEvent::Overrun},   {&LineState::receiveOverflow, LineEvent::ReceiveOverflow},
        {&LineState::parity, LineEvent::Parity},     {&LineState::framing, LineEvent::Framing},
        {&LineState::breaks, LineEvent::Break},
    };
    for (const auto &[count, event] : counts)
        if (after.*count != before.*count)
            events.push_back(event);
    return events;
}

std::optional<LineState> readLineState(int fd)
{
    LineState state;
    int pins = 0;
    if (::ioctl(fd, TIOCMGET, &pins) == 0) {
        state.hasPins = true;
        state.carrier = (pins & TIOCM_CD) != 0;
    }
    serial_icounter_struct counts {};
    if (::ioctl(fd, TIOCGICOUNT, &counts) == 0) {
        state.hasCounts = true;
        state.carrierChanges = counts.dcd;
        state.breaks = counts.brk;
        state.framing = counts.frame;
        state.parity = counts.parity;
        state.overrun = counts.overrun;
        state.receiveOverflow = counts.buf_overrun;
    }
    if (!state.hasPins && !state.hasCounts)
        return std::nullopt;
    return state;
}

bool lineEnded(const QSerialPort &port)
{
    if (port.error() == QSerialPort::ResourceError)
        return true;
    if (port.error() != QSerialPort::ReadError || !port.isOpen())
        return false;
    pollfd p {int(port.handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
}

LineWatcher::LineWatcher(QSerialPort &port) : QObject(&port), port_(port), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("lineWatcher"));
    timer_->setInterval(PollMs);
    connect(timer_, &QTimer::timeout, this, &LineWatcher::check);
    connect(&port_, &QIODevice::aboutToClose, this, &LineWatcher::stop);
    connect(&port_, &QSerialPort::errorOccurred, this, &LineWatcher::portFailed);
}

void LineWatcher::portFailed()
{
    if (ended_ || !lineEnded(port_))
        return;
    ended_ = true;
    stop();
    // Not closed here, inside the port's own failed read, but as soon as that has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (port_.isOpen())
                port_.close();
        },
        Qt::QueuedConnection);
    emit lineEvent(LineEvent::HungUp);
}

void LineWatcher::start()
{
    stop();
    ended_ = false;
    // Read through the descriptor, not QSerialPort::pinoutSignals: on a device without pins that
    // would raise a port error, and the forms show port errors.
    if (!port_.isOpen())
        return;
    if (const std::optional<LineState> state = readLineState(int(port_.handle()))) {
        last_ = *state;
        timer_->start();
    }
}

bool LineWatcher::watching() const { return timer_->isActive(); }

void LineWatcher::stop() { timer_->stop(); }

void LineWatcher::check()
{
    if (!watching() || !port_.isOpen())
        return;
    const std::optional<LineState> now = readLineState(int(port_.handle()));
    if (!now) {
        stop(); // the device went away; the port reports that itself
        return;
    }
    const LineState before = std::exchange(last_, *now);
    for (LineEvent event : eventsBetween(before, *now)) {
        if (!watching())
            return; // a handler closed the port
        emit lineEvent(event);
    }
}

} // namespace serial
