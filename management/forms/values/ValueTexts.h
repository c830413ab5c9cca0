// How the back office writes values as text for people: a grid column's format. Qt Core only, so
// that models that open no window use the very rules the forms show.
#pragma once

#include <QString>
#include <QVariant>

namespace forms {

// How a grid column shows its values.
enum class ColumnFormat {
    Text,     // as stored
    YesNo,    // "是" or "否"
    Fixed2,   // "0.00": two decimals, no thousands separator
    Fixed3,   // "0.000": three decimals (quantities)
    Standard, // "#,##0.00": thousands separators and two decimals
    Whole,    // "##0": rounded to a whole number, no thousands separator
};

// A value as a column of that format shows it; nothing for a null value.
QString formatValue(const QVariant &value, ColumnFormat format);


} // namespace forms
