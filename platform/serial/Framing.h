// What the shop's serial devices send, cut into readings: barcode scans that end with a line end,
// and the weight in a scale's reading.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace serial {

// Collects a barcode reader's characters into scans. A scan ends with CR or CR LF (an LF that
// follows the CR belongs to it, also when it arrives in the next read). With stripLineEnd the
// scan text comes without its line end and empty scans are dropped; without it the text keeps the
// line end it was sent with, and a scan that ends with a lone CR is only known to be complete when
// the next character arrives. Characters are decoded as GBK.
class BarcodeFramer {
public:
    explicit BarcodeFramer(bool stripLineEnd = true) : strip_(stripLineEnd) {}

    // Adds what the port delivered and returns the scans it completes, in order.
    QStringList feed(const QByteArray &bytes);
    // The characters of an unfinished scan.
    QString pending() const;
    void clear();

private:
    bool strip_;
    QByteArray buffer_;
    bool afterCr_ = false;
};

// The weight in an electronic scale's reading: the number in the 8 characters after the first
// (leading blanks allowed; the first character and those after the ninth are ignored). nullopt
// when those characters hold no digit at all, so that a status or partial reading is not taken for
// a weight of 0.
std::optional<double> scaleWeight(const QByteArray &reading);

} // namespace serial
