#include "platform/serial/LineEvents.h"

#include <QSerialPort>
#include <QTimer>

#include <utility>

#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace serial {

bool endsLine(LineEvent event) { return event == LineEvent::HungUp || event == LineEvent::SettingsLost; }

std::vector<LineEvent> eventsBetween(const LineState &before, const LineState &after)
{
    if (before.hasSettings && !after.hasSettings)
        return {LineEvent::SettingsLost};
    std::vector<LineEvent> events;
    // A carrier that went and came back between two readings still counts as a change.
    if (after.hasPins && before.hasPins
        && (after.carrier != before.carrier || (after.hasCounts && before.hasCounts && after.carrierChanges != before.carrierChanges)))
        events.push_back(after.carrier ? LineEvent::CarrierHeld : LineEvent::CarrierLost);
    // Told as the queue passes the bound, not again while it stays above it.
    if (before.queued <= TransmitBufferBytes && after.queued > TransmitBufferBytes)
        events.push_back(LineEvent::TransmitFull);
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

bool outputWaitsOnCts(const LineState &before, const LineState &after)
{
    return after.hasSettings && after.rtsCts && after.hasPins && !after.cts && after.queued > 0 && after.hasCounts
           && before.hasCounts && after.transmitted == before.transmitted;
}

std::optional<LineState> readLineState(int fd)
{
    LineState state;
    int pins = 0;
    if (::ioctl(fd, TIOCMGET, &pins) == 0) {
        state.hasPins = true;
        state.carrier = (pins & TIOCM_CD) != 0;
        state.cts = (pins & TIOCM_CTS) != 0;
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
        state.transmitted = counts.tx;
    }
    if (!state.hasPins && !state.hasCounts)
        return std::nullopt;
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) == 0)
        state.queued = queued;
    termios settings {};
    if (::tcgetattr(fd, &settings) == 0) {
        state.hasSettings = true;
        state.rtsCts = (settings.c_cflag & CRTSCTS) != 0;
    }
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

LineWatcher::LineWatcher(QSerialPort &port) : QObject(&port), port_(port), timer_(new QTimer(this)), reader_(readLineState)
{
    setObjectName(QStringLiteral("lineWatcher"));
    timer_->setInterval(LinePollMs);
    connect(timer_, &QTimer::timeout, this, &LineWatcher::check);
    connect(&port_, &QIODevice::aboutToClose, this, &LineWatcher::stop);
    connect(&port_, &QSerialPort::errorOccurred, this, &LineWatcher::portFailed);
}

void LineWatcher::readWith(Reader reader) { reader_ = std::move(reader); }

std::optional<LineState> LineWatcher::read() const
{
    std::optional<LineState> state = reader_(int(port_.handle()));
    // What the port object holds back is queued for output as much as what the driver holds.
    if (state)
        state->queued += port_.bytesToWrite();
    return state;
}

void LineWatcher::portFailed()
{
    if (ended_ || !lineEnded(port_))
        return;
    // QSerialPort opens a port with CLOCAL, so a watched device's line does not hang up when the
    // carrier drops (its pin tells that): it ends because the device went away, a USB adapter pulled
    // out, which one more reading tells as settings that can no longer be read.
    check();
    if (!ended_)
        end(LineEvent::HungUp);
}

void LineWatcher::end(LineEvent why)
{
    ended_ = true;
    stop();
    // Not closed here, inside the port's own failed read or a reading, but as soon as that has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (port_.isOpen())
                port_.close();
        },
        Qt::QueuedConnection);
    emit lineEvent(why);
}

void LineWatcher::start()
{
    stop();
    ended_ = false;
    ctsWaits_ = 0;
    // Read through the descriptor, not QSerialPort::pinoutSignals: on a device without pins that
    // would raise a port error, and the forms show port errors.
    if (!port_.isOpen())
        return;
    if (const std::optional<LineState> state = read()) {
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
    // A device that answers nothing any more has gone away: its settings cannot be read either.
    const std::optional<LineState> reading = read();
    const LineState now = reading.value_or(LineState{});
    const LineState before = std::exchange(last_, now);
    std::vector<LineEvent> events = eventsBetween(before, now);
    if (events == std::vector<LineEvent>{LineEvent::SettingsLost}) {
        end(LineEvent::SettingsLost);
        return;
    }
    if (!reading) {
        stop(); // gone without a word to tell: the port reports that itself
        return;
    }
    ctsWaits_ = outputWaitsOnCts(before, now) ? ctsWaits_ + 1 : 0;
    if (ctsWaits_ == CtsTimeoutMs / LinePollMs)
        events.insert(events.begin(), LineEvent::CtsTimeout);
    for (LineEvent event : events) {
        if (!watching())
            return; // a handler closed the port
        emit lineEvent(event);
    }
}

} // namespace serial
