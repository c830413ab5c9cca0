// The till's barcode reader, from the station's 条码设备.
#pragma once

#include <QString>

namespace till {

struct BarcodeDeviceRecord {
    QString Port;        // "KEYB" or "COM1".."COM4", upper-cased
    QString Settings;    // "9600,N,8,1"
    QString Handshaking; // "0".."3"
    bool StripCrLf = false;
};

extern BarcodeDeviceRecord BarcodeDevice;

} // namespace till
