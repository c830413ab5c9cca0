// The receipt printer's port and paper, from the station's 打印机设置.
#pragma once

#include <QString>

namespace till {

struct ReceiptPrinterRecord {
    QString Port;        // "PRN" or "COM1".."COM4", upper-cased
    QString Settings;    // "9600,N,8,1" for a serial printer
    QString Handshaking; // "0".."3"
    short Paper = 0;     // 75 or 57 (mm)
    short Copies = 0;    // receipts per bill
};

extern ReceiptPrinterRecord ReceiptPrinter;

} // namespace till
