// A barcode reader on a serial port: opens the port its settings name and reports each complete scan.
#pragma once

#include "platform/serial/Framing.h"

#include <QObject>
#include <QSerialPort>

namespace serial {

class BarcodeReader : public QObject {
    Q_OBJECT
public:
    explicit BarcodeReader(QObject *parent = nullptr);

    // Opens the port of a port text such as "COM1" with the settings and handshaking texts. Returns
    // false without opening anything when the text names no serial port (the reader then types
    // into the keyboard instead). Throws Error when the port cannot be opened. An open port is
    // closed first, and characters of an unfinished scan are dropped.
    bool open(const QString &portText, const QString &settings, const QString &handshaking, bool stripLineEnd);
    void close();
    bool isOpen() const { return port_.isOpen(); }
    QSerialPort &port() { return port_; }
    // The characters of a scan whose line end has not arrived yet.
    QString pending() const { return framer_.pending(); }

signals:
    void scanned(const QString &code);

private:
    void readWaiting();

    QSerialPort port_;
    BarcodeFramer framer_;
};

} // namespace serial
