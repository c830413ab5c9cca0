/*
 * Cuts raw barcode bytes into GBK-decoded scans, carrying a half scan and a pending CR from one
 * feed call to the next, and reads a scale's weight from a fixed field.
 */
#include "platform/serial/Framing.h"

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"


namespace serial {

QStringList BarcodeFramer::feed(const QByteArray &bytes)
{
    QStringList scans;
    auto finish = [&](const char *lineEnd) {
        if (!strip_)
            buffer_ += lineEnd;
        // Only with strip can the buffer be empty here; an empty scan is dropped.
        if (!buffer_.isEmpty())
            scans << text::fromGbk(buffer_);
        buffer_.clear();
    };
    for (char b : bytes) {
        if (afterCr_) {
            afterCr_ = false;
            // Without strip, "AB\r" then "\nC" returns nothing, then "AB\r\n". With strip the scan
            // ended at the CR, so the LF is just skipped.
            if (b == '\n') {
                if (!strip_)
                    finish("\r\n");
                continue;
            }
            // Any other byte closes the scan with a lone CR, then starts the next scan.
            if (!strip_)
                finish("\r");
        }
        if (b == '\r') {
            afterCr_ = true;
            // Without the line end in the text the scan is complete now; with it, the next
            // character tells whether an LF belongs to it.
            if (strip_)
                finish("");
            continue;
        }
        buffer_ += b;
    }
    return scans;
}

QString BarcodeFramer::pending() const { return text::fromGbk(buffer_); }

void BarcodeFramer::clear()
{
    buffer_.clear();
    afterCr_ = false;
}

std::optional<double> scaleWeight(const QByteArray &reading)
{
    // A reading shorter than 9 bytes gives a shorter field; an empty one has no digit and yields
    // nullopt.
    const QString field = QString::fromLatin1(reading.mid(1, 8));
    bool anyDigit = false;
    for (QChar c : field)
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit)
        return std::nullopt;
    return text::leadingNumber(field);
}

} // namespace serial
