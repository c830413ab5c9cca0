#include "management/storeops/ModemPort.h"

#include <QSerialPort>

namespace storeops::modem {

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
        break;
    }
    return QStringLiteral("接收缓冲区溢出");
}

QString portErrorText(const QSerialPort &port)
{
    // A wait of the forms' own that ran out is told by the form; a line that ended, by the line's
    // watcher.
    if (port.error() == QSerialPort::NoError || port.error() == QSerialPort::TimeoutError || serial::lineEnded(port))
        return {};
    return QStringLiteral("错误[%1][%2]").arg(int(port.error())).arg(port.errorString());
}

} // namespace storeops::modem
