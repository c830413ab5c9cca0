/*
 * Joins a QSerialPort to a BarcodeFramer. Each readyRead passes every waiting byte through the
 * framer and emits one scanned signal per completed scan.
 */
#include "platform/serial/BarcodeReader.h"

#include "platform/serial/Serial.h"

namespace serial {

BarcodeReader::BarcodeReader(QObject *parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &BarcodeReader::readWaiting);
}

bool BarcodeReader::open(const QString &portText, const QString &settings, const QString &handshaking,
                         bool stripLineEnd)
{
    // Closed first, so a text that names no serial port still leaves the previous port closed.
    close();
    const std::optional<int> number = comPortNumber(portText);
    if (!number)
        return false;
    // A fresh framer takes the new stripLineEnd setting.
    framer_ = BarcodeFramer(stripLineEnd);
    openPort(port_, *number, settings, handshaking);
    return true;
}

void BarcodeReader::close()
{
    if (port_.isOpen())
        port_.close();
    framer_.clear();
}

void BarcodeReader::readWaiting()
{
    for (const QString &code : framer_.feed(port_.readAll()))
        emit scanned(code);
}

} // namespace serial
