// The receipt printer's port opened as an output file: "PRN" (the parallel or USB printer) or a
// serial port "COM1", "COM2", ..., each mapped to a device path or a plain file by a setting. Text
// goes out GBK-encoded; the cash drawer takes the ESC/POS pulse.
#pragma once

#include "platform/serial/Serial.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace printer {

// The file errors that the till's messages tell apart.
namespace errors {
constexpr int BadFileName = 52;       // the port text names no printer port
constexpr int FileAlreadyOpen = 55;   // the print channel is open already
constexpr int DeviceIoError = 57;     // the printer is missing, off or does not take the bytes
constexpr int PermissionDenied = 70;  // no right to write to the port
constexpr int PathNotFound = 76;      // the folder of a printer file does not exist
constexpr int InvalidSettings = 380;  // the serial settings text cannot be used
} // namespace errors

// A numbered error like the serial layer's, numbered from printer::errors.
using Error = serial::Error;

// ESC "p" 0 60 255: opens the cash drawer on pin 2 (60 x 2 ms on, 255 x 2 ms off).
inline const QByteArray DrawerPulse = QByteArray("\x1B\x70\x00\x3C\xFF", 5);

// The path behind a printer port text (any case, blanks around allowed): "PRN" gives the
// environment variable SHOP_PRN or /dev/usb/lp0; "COMn" gives serial::devicePath(n). Empty for
// any other text.
QString portPath(const QString &port);

// How long a write may make no progress before it fails.
constexpr int WriteStallMs = 2000;

// One print channel. Opened for one receipt, report or drawer pulse and closed again.
class Port {
public:
    Port();
    ~Port();
    Port(const Port &) = delete;
    Port &operator=(const Port &) = delete;

    // Opens the port for output. A serial port that is a terminal device gets the settings text
    // ("9600,N,8,1"; empty: 9600,N,8,1) and handshaking; a plain file is appended to, so a file that
    // stands in for the printer collects everything printed; any other device or pipe is opened
    // without blocking, so that a printer that is not there fails at once. Throws Error: FileAlreadyOpen when
    // this channel is open, BadFileName for an unknown port text, DeviceIoError for a missing device,
    // PermissionDenied, PathNotFound, InvalidSettings.
    void open(const QString &port, const QString &settings = {}, const QString &handshaking = {});
    bool isOpen() const;
    // Writes all bytes out before it returns. Throws Error DeviceIoError when they do not go out,
    // also when the printer takes none of them for WriteStallMs (off, out of paper, cable pulled):
    // the cashier hears of it at once instead of a till that hangs.
    void write(const QByteArray &bytes);
    // The text in GBK.
    void writeText(const QString &text);
    // The text in GBK followed by CR LF.
    void writeLine(const QString &text = {});
    void close();

private:
    void writeToDevice(const QByteArray &bytes);

    std::unique_ptr<QIODevice> device_; // a serial port or a plain file
    int fd_ = -1;                       // a printer device, written without blocking
};

} // namespace printer
