/*
 * Maps "COMn" port texts to device paths, reads and writes the serial control's settings and
 * handshaking texts, and opens a QSerialPort with them. openPort validates the texts and the port
 * number before touching the port, then turns each open failure into the control's error number.
 * settingsText and parityEntries share one table, so the panel's list order and the letters
 * parseSettings accepts stay in step.
 */
#include "platform/serial/Serial.h"

#include "platform/serial/Framing.h"
#include "platform/text/Number.h"

#include <QRegularExpression>

namespace serial {

QString devicePath(int port)
{
    if (port < 1)
        return {};
    // Port 3 reads SHOP_COM3 and, if that is unset or empty, uses /dev/ttyS2.
    const QByteArray variable = "SHOP_COM" + QByteArray::number(port);
    const QString configured = qEnvironmentVariable(variable.constData());
    return configured.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : configured;
}

std::optional<int> comPortNumber(const QString &portText)
{
    // At most three digits, so COM999 is the highest port a text can name.
    static const QRegularExpression pattern(QStringLiteral("^\\s*COM(\\d{1,3})\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(portText);
    if (!m.hasMatch())
        return std::nullopt;
    const int n = m.captured(1).toInt();
    // "COM0" and "COM000" match the pattern but give 0, which is refused.
    return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

std::optional<LineSettings> parseSettings(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly four comma-separated parts: "9600,N,8" or "9600,N,8,1,x" fail.
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baudRate <= 0)
        return std::nullopt;

    // Upper-cased, so "e" is accepted like "E".
    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M"))
        s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    // QSerialPort's DataBits values equal the counts 5 to 8, so the checked number converts
    // directly.
    s.dataBits = QSerialPort::DataBits(bits);

    // Compared as exact text: "1.0" or "1.50" are refused.
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

namespace {

// The parity list's entries and the letters the settings text carries for them.
const std::pair<const char *, QChar> Parities[] = {
    {"无", QLatin1Char('N')}, {"偶校验", QLatin1Char('E')}, {"奇校验", QLatin1Char('O')}, {"屏蔽", QLatin1Char('M')}, {"空格", QLatin1Char('S')}};

} // namespace

QStringList parityEntries()
{
    QStringList entries;
    // The table's order is the list's order.
    for (const auto &[entry, letter] : Parities)
        entries << QString::fromUtf8(entry);
    return entries;
}

QString settingsText(const QString &baud, const QString &parityEntry, const QString &dataBits, const QString &stopBits)
{
    QChar parity = QLatin1Char('N');
    // The entries differ, so at most one matches; a text matching none keeps 'N'.
    for (const auto &[entry, letter] : Parities)
        if (parityEntry == QString::fromUtf8(entry))
            parity = letter;
    // Baud, data bits and stop bits pass through unchecked; parseSettings judges them when the
    // port opens.
    return QStringList{baud, QString(parity), dataBits, stopBits}.join(QLatin1Char(','));
}

QStringList handshakingEntries()
{
    return {QStringLiteral("0 - None"), QStringLiteral("1 - XOnXoff"), QStringLiteral("2 - RTS/CTS"), QStringLiteral("3 - RTSXOnXoff")};
}

std::optional<QSerialPort::FlowControl> parseHandshaking(const QString &text)
{
    // "2 - RTS/CTS" reads as 2. A fractional code such as 1.5 matches no case and yields nullopt.
    const double code = text::leadingNumber(text);
    if (code == 0)
        return QSerialPort::NoFlowControl;
    if (code == 1)
        return QSerialPort::SoftwareControl;
    if (code == 2 || code == 3)
        return QSerialPort::HardwareControl;
    return std::nullopt;
}

void openPort(QSerialPort &port, int portNumber, const QString &settings, const QString &handshaking)
{
    // Checked first, so an open port reports PortAlreadyOpen even when the texts are bad.
    if (port.isOpen())
        throw Error(errors::PortAlreadyOpen, QStringLiteral("The port is already open."));
    const std::optional<LineSettings> line = parseSettings(settings);
    if (!line)
        throw Error(errors::InvalidPropertyValue, QStringLiteral("Bad serial settings: %1").arg(settings));
    const std::optional<QSerialPort::FlowControl> flow = parseHandshaking(handshaking);
    if (!flow)
        throw Error(errors::InvalidPropertyValue, QStringLiteral("Bad handshaking: %1").arg(handshaking));
    const QString path = devicePath(portNumber);
    // Empty only when portNumber is below 1.
    if (path.isEmpty())
        throw Error(errors::InvalidPortNumber, QStringLiteral("Bad port number: %1").arg(portNumber));

    // Every setting is applied before open, so the device is opened with them.
    port.setPortName(path);
    port.setBaudRate(line->baudRate);
    port.setParity(line->parity);
    port.setDataBits(line->dataBits);
    port.setStopBits(line->stopBits);
    port.setFlowControl(*flow);
    if (port.open(QIODevice::ReadWrite))
        return;

    // The reason names the port number, the device path and Qt's error text, whatever the error
    // number.
    const QString reason = QStringLiteral("COM%1 (%2)：%3").arg(portNumber).arg(path, port.errorString());
    // Each QSerialPort error becomes the control's number; any error not listed counts as hardware
    // not available.
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        throw Error(errors::InvalidPortNumber, reason);
    case QSerialPort::PermissionError:
        throw Error(errors::HardwareNotAvailable, reason);
    case QSerialPort::OpenError:
        throw Error(errors::PortAlreadyOpen, reason);
    case QSerialPort::UnsupportedOperationError:
        throw Error(errors::SetCommStateFailed, reason);
    default:
        throw Error(errors::HardwareNotAvailable, reason);
    }
}

} // namespace serial
