// A field value as the report control's data layer hands it over, typed by a code that maps one to
// one onto the automation VARTYPE codes a field's value would carry.
#pragma once

#include "platform/db/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vorlyn {

enum AdoVarType : quint16 {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_DECIMAL = 14,
    VT_UI1 = 17,
    VT_I8 = 20,
    VT_ARRAY = 0x2000,
};

struct AdoValue {
    quint16 vt = VT_EMPTY;
    qint64 integer = 0;    // VT_I2, VT_I4, VT_UI1, VT_I8; VT_BOOL as -1 or 0
    double real = 0;       // VT_R8, VT_DECIMAL; VT_R4 holds a float's value
    db::Currency currency; // VT_CY
    int scale = 0;         // VT_DECIMAL: digits after the point
    QDateTime date;        // VT_DATE
    QString text;          // VT_BSTR
    QByteArray bytes;      // VT_ARRAY | VT_UI1
};

} // namespace vorlyn
