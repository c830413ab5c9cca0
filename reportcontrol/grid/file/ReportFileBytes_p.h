// Little-endian reading and writing of the packed records of a report file, every read checked.
#pragma once

#include "reportcontrol/grid/file/ReportFileRecords.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace vorlyn::reportbytes {

// Reads a stream's bytes front to back. A read that the bytes left cannot satisfy returns false
// and reads nothing.
class ByteReader {
public:
    explicit ByteReader(const QByteArray &bytes) : bytes_(bytes) {}

    qsizetype remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return remaining() <= 0; }

    bool bytes(char *out, qsizetype n)
    {
        if (n < 0 || n > remaining())
            return false;
        if (n > 0)
            std::memcpy(out, bytes_.constData() + pos_, size_t(n));
        pos_ += n;
        return true;
    }
    bool skip(qsizetype n)
    {
        if (n < 0 || n > remaining())
            return false;
        pos_ += n;
        return true;
    }
    template <typename T> bool value(T &out)
    {
        char raw[sizeof(T)];
        if (!bytes(raw, sizeof raw))
            return false;
        out = qFromLittleEndian<T>(raw);
        return true;
    }
    // As many bytes as are left, at most n, read over `out` (which keeps its other bytes).
    qsizetype upTo(char *out, qsizetype n)
    {
        const qsizetype got = qMin(n, qMax<qsizetype>(0, remaining()));
        bytes(out, got);
        return got;
    }
    // A counted text: i32 count n, then n bytes, of which at most `cap` are kept and the text ends
    // at its first zero byte. False, reading nothing, when the count is negative or longer than the
    // bytes left. `count` receives n.
    bool countedText(QByteArray &out, int cap, qint32 *count = nullptr)
    {
        const qsizetype start = pos_;
        qint32 n = 0;
        if (!value(n) || n < 0 || n > remaining()) {
            pos_ = start;
            return false;
        }
        out = fieldText(bytes_.constData() + pos_, qMin(n, cap));
        pos_ += n;
        if (count)
            *count = n;
        return true;
    }
    // n bytes of text (n from a record head), kept as countedText keeps them.
    bool text(QByteArray &out, qsizetype n, int cap)
    {
        if (n < 0 || n > remaining())
            return false;
        out = fieldText(bytes_.constData() + pos_, qMin<qsizetype>(n, cap));
        pos_ += n;
        return true;
    }

    // A zero-terminated text of a fixed field: up to its first zero byte, at most `cap` bytes.
    static QByteArray fieldText(const char *field, qsizetype cap)
    {
        const void *zero = std::memchr(field, 0, size_t(cap));
        return QByteArray(field, zero ? static_cast<const char *>(zero) - field : cap);
    }

private:
    const QByteArray &bytes_;
    qsizetype pos_ = 0;
};

class ByteWriter {
public:
    template <typename T> void value(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian<T>(v, raw);
        bytes_.append(raw, sizeof raw);
    }
    void raw(const QByteArray &bytes) { bytes_.append(bytes); }
    void zeros(int n) { bytes_.append(n, '\0'); }
    // A zero-terminated text padded with zero bytes to `size`; at most size - 1 text bytes.
    void field(const QByteArray &text, int size)
    {
        const QByteArray t = fitText(text, size - 1);
        bytes_.append(t);
        bytes_.append(size - t.size(), '\0');
    }
    // i32 count and the text cut to `cap` bytes.
    void countedText(const QByteArray &text, int cap)
    {
        const QByteArray t = fitText(text, cap);
        value<qint32>(qint32(t.size()));
        bytes_.append(t);
    }
    QByteArray &bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

// The stored bytes laid over the encoded defaults of a record: what a short stream does not hold
// keeps its default.
inline QByteArray overDefaults(QByteArray defaults, const QByteArray &stored)
{
    std::memcpy(defaults.data(), stored.constData(), size_t(qMin(stored.size(), defaults.size())));
    return defaults;
}

// The 142-byte table header.
constexpr int kHeaderSize = 142;
QByteArray encodeHeader(const TablePropertyRecord &header);
TablePropertyRecord decodeHeader(const QByteArray &bytes); // up to 142 bytes over the defaults

// The 60-byte font record as the file stores it (a LOGFONT, field by field).
constexpr int kFontSize = 60;
void encodeFont(ByteWriter &out, const CellFontRecord &font);
CellFontRecord decodeFont(const char *bytes);

// The fixed parts of the band definitions: 15 bytes of the group, 10 of the multi-row band.
QByteArray encodeGroup(const GroupRecord &group);
QByteArray encodeMultiRowsHead(const MultiRowsRecord &multiRows);

} // namespace vorlyn::reportbytes
