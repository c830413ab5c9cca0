// A field value as the report control's data layer hands it over, typed by the VARIANT tag
// (com::VarType) a field's value would carry.
#pragma once

#include "platform/com/Variant.h"
#include "platform/db/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vorlyn {

struct AdoValue {
    quint16 vt = com::VT_EMPTY; // a com::VarType, VT_ARRAY | VT_UI1 for bytes
    qint64 integer = 0;    // VT_I2, VT_I4, VT_UI1; VT_BOOL as -1 or 0
    double real = 0;       // VT_R8, VT_DECIMAL; VT_R4 holds a float's value
    db::Currency currency; // VT_CY
    int scale = 0;         // VT_DECIMAL: digits after the point
    QDateTime date;        // VT_DATE
    QString text;          // VT_BSTR
    QByteArray bytes;      // VT_ARRAY | VT_UI1
};

} // namespace vorlyn
