// The modem's port as every modem window uses it: opened with the saved settings, asked "AT", and
// what it tells beyond the modem's words (the line's events, the port's errors) as status texts.
#pragma once

#include "management/storeops/batch/ModemTransfer.h"
#include "platform/serial/LineEvents.h"

#include <QString>

#include <optional>

class QSerialPort;

namespace storeops::modem {

// Why the modem's port did not open, told apart as the windows' messages tell it.
struct PortRefusal {
    enum class Kind { Missing, InUse, Other };
    Kind kind = Kind::Other;
    int number = 0;  // the serial control's error number
    QString message; // and its message
};

// Opens the port afresh (closing it first when it is open) with the settings. nullopt when it is
// open; otherwise why not, and the port is closed.
std::optional<PortRefusal> openPort(QSerialPort &port, const PortSettings &settings);

// Whether the window's events are handled while the "AT" test waits.
enum class WhileWaiting { Block, HandleEvents };

// Writes "AT" and reads the open port until the modem answers "OK", `ms` have passed or the port
// closes: true when the "OK" came. What it reads is taken from the port, so a reader of the port's
// readyRead leaves the bytes alone meanwhile.
bool answersAt(QSerialPort &port, int ms, WhileWaiting how);

enum class End { Sender, Receiver };

// The status text of a line event at that end; empty for an event the end does not show (the
// receiver shows no framing error, CTS time-out or full transmit buffer).
QString lineEventText(serial::LineEvent event, End end);

// The status text of the port's current error; empty when there is none to show, and for a line
// that ended, which the port's LineWatcher tells as HungUp.
QString portErrorText(const QSerialPort &port);

} // namespace storeops::modem
