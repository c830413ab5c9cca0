/*
 * Opens the modem's serial port and turns what the port reports into status texts for the modem
 * windows. openPort sorts the serial library's error numbers into three refusal kinds. answersAt
 * sends "AT" and gathers replies until "OK" arrives, the deadline passes or the port closes.
 * lineEventText and portErrorText give texts, empty where the given end shows nothing.
 */
#include "management/storeops/batch/ModemPort.h"

#include "platform/serial/Serial.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>

#include <algorithm>

namespace storeops::modem {

std::optional<PortRefusal> openPort(QSerialPort &port, const PortSettings &settings)
{
    // Closed first so that the settings apply to a fresh open rather than to a port already
    // running.
    if (port.isOpen())
        port.close();
    try {
        serial::openPort(port, settings.port, settings.settings, settings.handshaking);
    } catch (const serial::Error &e) {
        // The serial call may fail after the port opened, so it is closed here to keep the rule
        // that a refusal leaves the port closed.
        if (port.isOpen())
            port.close();
        PortRefusal refusal{PortRefusal::Kind::Other, e.number(), e.message()};
        // For example, InvalidPortNumber gives Missing, and HardwareNotAvailable or
        // PortAlreadyOpen gives InUse. Any other number stays Other, with its number and message
        // kept.
        if (e.number() == serial::errors::InvalidPortNumber)
            refusal.kind = PortRefusal::Kind::Missing;
        else if (e.number() == serial::errors::HardwareNotAvailable || e.number() == serial::errors::PortAlreadyOpen)
            refusal.kind = PortRefusal::Kind::InUse;
        return refusal;
    }
    return std::nullopt;
}

bool answersAt(QSerialPort &port, int ms, WhileWaiting how)
{
    port.write("AT\r");
    const QDeadlineTimer deadline(ms);
    // Replies accumulate across reads, so an "OK" split over two reads still counts.
    QByteArray read;
    while (!read.contains("OK") && !deadline.hasExpired() && port.isOpen()) {
        // Clamped at zero so that the wait handed to waitForReadyRead is never negative.
        qint64 wait = std::max<qint64>(deadline.remainingTime(), 0);
        // Handling events, the wait is cut in slices so that the window stays alive between them.
        if (how == WhileWaiting::HandleEvents)
            wait = std::min<qint64>(wait, 50);
        if (port.waitForReadyRead(int(wait)))
            read += port.readAll();
        if (how == WhileWaiting::HandleEvents)
            QCoreApplication::processEvents();
    }
    // Checked again, since the loop may also have ended by the deadline or by the port closing.
    return read.contains("OK");
}

QString lineEventText(serial::LineEvent event, End end)
{
    switch (event) {
    case serial::LineEvent::CarrierHeld:
        return QStringLiteral("检测到载波信号");
    case serial::LineEvent::CarrierLost:
    case serial::LineEvent::HungUp:
        return QStringLiteral("载波结束");
    case serial::LineEvent::Break:
        return QStringLiteral("收到Break");
    case serial::LineEvent::Framing:
        return end == End::Sender ? QStringLiteral("帧错误") : QString();
    case serial::LineEvent::Parity:
        return QStringLiteral("校验错误");
    case serial::LineEvent::Overrun:
        return QStringLiteral("数据丢失");
    case serial::LineEvent::ReceiveOverflow:
        return QStringLiteral("接收缓冲区溢出");
    // Output waits only at the sending end.
    case serial::LineEvent::CtsTimeout:
        return end == End::Sender ? QStringLiteral("CTS超时") : QString();
    case serial::LineEvent::TransmitFull:
        return end == End::Sender ? QStringLiteral("传输缓冲区已满") : QString();
    case serial::LineEvent::SettingsLost:
        break;
    }
    // SettingsLost breaks out to this text, as does any value the switch does not name.
    return QStringLiteral("获取DCB时意外错误");
}

QString portErrorText(const QSerialPort &port)
{
    // A wait of the forms' own that ran out is told by the form; a line that ended, by the line's
    // watcher.
    if (port.error() == QSerialPort::NoError || port.error() == QSerialPort::TimeoutError || serial::lineEnded(port))
        return {};
    // The text carries Qt's numeric error code and its message, for example "错误[code][message]".
    return QStringLiteral("错误[%1][%2]").arg(int(port.error())).arg(port.errorString());
}

} // namespace storeops::modem
