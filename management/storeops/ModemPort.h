// What the modem windows show of their port beyond the modem's words: the line's events and the
// port's errors, as status texts of the sending or the receiving end.
#pragma once

#include "platform/serial/LineEvents.h"

#include <QString>

class QSerialPort;

namespace storeops::modem {

enum class End { Sender, Receiver };

// The status text of a line event at that end; empty for an event the end does not show (the
// receiver shows no framing error).
QString lineEventText(serial::LineEvent event, End end);

// The status text of the port's current error; empty when there is none to show, and for a line
// that ended, which the port's LineWatcher tells as HungUp.
QString portErrorText(const QSerialPort &port);

} // namespace storeops::modem
