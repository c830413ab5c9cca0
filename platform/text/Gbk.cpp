/*
 * Converts between QString and GBK bytes through iconv, and measures display columns from the same
 * encoding. Each thread keeps one encoding and one decoding descriptor, which is reset to its
 * initial state whenever it is fetched. The width of every BMP character is found once, by
 * encoding it, and charWidth and displayWidth read that table.
 */
#include "platform/text/Gbk.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <stdexcept>

namespace text {
namespace {

// One conversion descriptor per direction and thread: iconv descriptors carry state.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    iconv_t get() const
    {
        // Calling iconv with null buffers resets the shift state, so a conversion that failed
        // halfway cannot affect the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter &encoder()
{
    thread_local Converter c("GBK", "UTF-32LE");
    return c;
}

Converter &decoder()
{
    thread_local Converter c("UTF-32LE", "GBK");
    return c;
}

// Encodes one code point; returns the byte count (0 when GBK has no such character).
int encodeOne(char32_t ch, char out[4])
{
    // The code point as four UTF-32LE bytes, least significant first, to match the encoder's
    // source; for example, U+4E2D gives 2D 4E 00 00.
    char in[4] = {char(ch & 0xFF), char((ch >> 8) & 0xFF), char((ch >> 16) & 0xFF), char((ch >> 24) & 0xFF)};
    char *inPtr = in;
    size_t inLeft = 4;
    char *outPtr = out;
    size_t outLeft = 4;
    if (iconv(encoder().get(), &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return 0;
    // outLeft counts down from 4, so 4 - outLeft is the number of bytes written.
    return int(4 - outLeft);
}

// Widths of the Basic Multilingual Plane, computed once: GBK holds no character above it.
const std::array<unsigned char, 0x10000> &bmpWidths()
{
    static std::array<unsigned char, 0x10000> widths;
    static std::once_flag once;
    std::call_once(once, [] {
        char out[4];
        for (char32_t ch = 0; ch < 0x10000; ++ch)
            widths[ch] = (ch >= 0x80 && ch < 0xD800) || ch >= 0xE000 ? (encodeOne(ch, out) == 2 ? 2 : 1) : 1;
    });
    return widths;
}

} // namespace

QByteArray toGbk(const QString &text)
{
    QByteArray result;
    result.reserve(text.size() * 2);
    char out[4];
    for (char32_t ch : text.toUcs4()) {
        if (ch < 0x80) {
            result.append(char(ch));
            continue;
        }
        int n = encodeOne(ch, out);
        if (n == 0)
            result.append('?');
        else
            result.append(out, n);
    }
    return result;
}

QString fromGbk(const QByteArray &bytes)
{
    QString result;
    result.reserve(bytes.size());
    iconv_t cd = decoder().get();
    int i = 0;
    const int n = int(bytes.size());
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            result.append(QChar(b));
            ++i;
            continue;
        }
        // A byte of 0x80 or above is taken as the first of a two-byte pair, or alone when it is
        // the last byte.
        int len = (i + 1 < n) ? 2 : 1;
        char *inPtr = const_cast<char *>(bytes.constData() + i);
        size_t inLeft = size_t(len);
        char32_t out = 0;
        char *outPtr = reinterpret_cast<char *>(&out);
        size_t outLeft = 4;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Any result other than exactly one code point counts as invalid: one U+FFFD is appended
        // and only one byte is skipped, so the next byte is tried as a new start.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || outLeft != 0) {
            result.append(QChar(0xFFFD));
            ++i;
            continue;
        }
        result.append(QString::fromUcs4(&out, 1));
        i += len;
    }
    return result;
}

int charWidth(char32_t ch)
{
    if (ch < 0x80 || ch >= 0x10000)
        return 1;
    return bmpWidths()[ch];
}

int displayWidth(const QString &text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        // A surrogate pair is a character above the BMP, which charWidth also counts as 1, so the
        // pair adds 1 without the table.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            width += 1;
        } else {
            width += charWidth(c.unicode());
        }
    }
    return width;
}

} // namespace text
