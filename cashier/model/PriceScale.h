// The price-computing scale of the till, from the station's 电子计价称.
#pragma once

#include <QString>

namespace till {

struct PriceScaleRecord {
    bool Enabled = false;
    short Port = 0;      // serial port number
    QString Settings;    // "9600,N,8,1"
    QString Handshaking; // "0".."3"
};

extern PriceScaleRecord PriceScale;

} // namespace till
