// Serial ports of the shop's devices (barcode readers, scales, serial receipt printers, modems):
// the port names "COM1", "COM2", ... mapped to device paths, the serial control's settings texts,
// and opening a QSerialPort with them.
#pragma once

#include "platform/error/Failure.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace serial {

// Error numbers of the serial control that the shop's messages show.
namespace errors {
constexpr int InvalidPropertyValue = 380; // a settings or handshaking text that cannot be used
constexpr int InvalidPortNumber = 8002;   // no such port
constexpr int PortAlreadyOpen = 8005;     // this port object is open already
constexpr int HardwareNotAvailable = 8010; // in use by another program, or no permission
constexpr int SetCommStateFailed = 8015;  // the device refused the line settings
} // namespace errors

class Error : public failures::NumberedError {
public:
    using NumberedError::NumberedError;
};

// The device path of port n (1, 2, ...): the environment variable SHOP_COMn when set, otherwise
// /dev/ttyS(n-1). Empty for n < 1.
QString devicePath(int port);

// The port number of a port text "COM" followed by a number ("COM1", "com2"; blanks around are
// allowed); nullopt for anything else ("LPT1", "PRN", "", "COM", "COM0"): no serial device then.
std::optional<int> comPortNumber(const QString &portText);

struct LineSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    bool operator==(const LineSettings &) const = default;
};

// The serial control's settings text "baud,parity,data bits,stop bits" ("9600,N,8,1"; parity N, E,
// O, M or S in either case; 5 to 8 data bits; stop bits 1, 1.5 or 2). nullopt when it is not one.
std::optional<LineSettings> parseSettings(const QString &text);

// The entries of a port panel's parity list, in the lists' order: "无", "偶校验", "奇校验", "屏蔽",
// "空格" (a panel that offers fewer shows the first ones).
QStringList parityEntries();

// The settings text parseSettings reads, from a port panel's choices ("9600", "偶校验", "8", "1" give
// "9600,E,8,1"): the parity as its letter N, E, O, M or S, N for a text that is no entry.
QString settingsText(const QString &baud, const QString &parityEntry, const QString &dataBits, const QString &stopBits);

// The entries of a port panel's handshaking list, "0 - None" to "3 - RTSXOnXoff": the first character
// of the chosen one is the handshaking text.
QStringList handshakingEntries();

// The handshaking text: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both, of which the port keeps RTS/CTS
// (QSerialPort does one or the other). Read as a number (text::leadingNumber), so an empty text is 0.
// nullopt for other numbers.
std::optional<QSerialPort::FlowControl> parseHandshaking(const QString &text);

// Sets the port to device port n with the settings and handshaking texts and opens it for reading
// and writing. Throws Error with the serial control's number when a text is invalid, the port is
// open already, or the device is missing, busy or refuses the settings.
void openPort(QSerialPort &port, int portNumber, const QString &settings, const QString &handshaking);

} // namespace serial
