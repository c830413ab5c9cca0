// What the sales window's serial devices have sent by a tick of their timers: the barcode reader's
// entries and the scale's reading.
#pragma once

#include "platform/serial/Framing.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace till {

// The reader's characters cut into entries at its line ends. A code that a tick catches half-way
// waits for the rest; a reader that sends no line end has its code taken at the first tick that
// brings nothing more.
class ReaderInput {
public:
    explicit ReaderInput(bool stripCrLf) : framer_(stripCrLf) {}
    // The entries complete after what arrived since the last tick (possibly nothing).
    QStringList tick(const QByteArray &arrived);

private:
    serial::BarcodeFramer framer_;
};

// One tick's verdict on what the scale sent.
struct ScaleReading {
    enum class Kind {
        Nothing,    // nothing arrived
        Weight,     // a stable weight in kilograms
        Unstable,   // the frames of the tick disagree: the goods is still settling
        Garbled,    // a frame whose weight field is no number
        Incomplete, // a frame cut short
    };
    Kind kind = Kind::Nothing;
    double weight = 0;
};

// The scale's frames: each ends with CR or LF (a scale that sends none has its frame taken at the
// first quiet tick); the weight stands in the 8 characters after the first. Of several frames in one
// tick the last counts, and only when the one before it agrees.
class ScaleInput {
public:
    ScaleReading tick(const QByteArray &arrived);

private:
    QByteArray buffer_;
};

} // namespace till
