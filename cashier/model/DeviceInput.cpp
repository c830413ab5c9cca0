/*
 * Turns what a tick brings from the barcode reader and the scale into entries and a reading. The
 * reader's bytes go through its framer. The scale's bytes collect in a buffer that is cut at CR or
 * LF, and an unterminated tail is flushed on a tick that brings nothing. Only the last frame is
 * judged.
 */
#include "cashier/model/DeviceInput.h"

#include "platform/text/Number.h"

#include <QRegularExpression>

namespace till {
namespace {

struct Frame {
    ScaleReading::Kind kind;
    double weight = 0;
};

Frame readFrame(const QByteArray &frame)
{
    static const QRegularExpression number(QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+) *$"));
    // A frame under 9 bytes lacks the leading character plus the 8-character weight field.
    if (frame.size() < 9)
        return {ScaleReading::Kind::Incomplete};
    const QString field = QString::fromLatin1(frame.mid(1, 8));
    if (!number.match(field).hasMatch())
        return {ScaleReading::Kind::Garbled};
    return {ScaleReading::Kind::Weight, text::leadingNumber(field)};
}

} // namespace

QStringList ReaderInput::tick(const QByteArray &arrived)
{
    QStringList entries = framer_.feed(arrived);
    if (arrived.isEmpty() && !framer_.pending().isEmpty()) {
        entries << framer_.pending();
        framer_.clear();
    }
    return entries;
}

ScaleReading ScaleInput::tick(const QByteArray &arrived)
{
    buffer_ += arrived;
    QList<QByteArray> frames;
    qsizetype start = 0;
    for (qsizetype i = 0; i < buffer_.size(); ++i) {
        if (buffer_[i] != '\r' && buffer_[i] != '\n')
            continue;
        if (i > start)
            frames << buffer_.mid(start, i - start);
        start = i + 1;
    }
    // Bytes after the last line end stay buffered and join the next tick's bytes.
    buffer_.remove(0, start);
    if (arrived.isEmpty() && !buffer_.isEmpty()) {
        frames << buffer_;
        buffer_.clear();
    }
    if (frames.isEmpty())
        return {};
    const Frame last = readFrame(frames.back());
    if (last.kind != ScaleReading::Kind::Weight)
        return {last.kind};
    if (frames.size() > 1) {
        const Frame before = readFrame(frames[frames.size() - 2]);
        // Only a Weight frame before the last can veto it; a garbled or short frame before it is
        // ignored.
        if (before.kind == ScaleReading::Kind::Weight && before.weight != last.weight)
            return {ScaleReading::Kind::Unstable};
    }
    return {ScaleReading::Kind::Weight, last.weight};
}

} // namespace till
