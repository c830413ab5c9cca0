// How the back office writes values as text for people and for LIKE patterns: a grid column's
// format and a typed text searched for literally. Qt Core only, so that models and conditions that
// open no window use the very rules the forms show.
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

// The text as a LIKE pattern that matches it literally: the wildcards * ? # [ % _ typed by a user
// stand for themselves (each is wrapped in brackets).
QString likeLiteral(const QString &text);
// A LIKE pattern of every text that contains `text` literally ("*text*").
QString likeContaining(const QString &text);

} // namespace forms
