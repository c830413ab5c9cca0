// The shop's parameters as AppInfo keeps them: one reading of each parameter text, used by start-up
// for the stored value and by the parameter editor for the typed one.
#pragma once

#include <QString>

#include <optional>

namespace parameters {

// XTDATE: the text read as a date (year, month and day joined by "-", "/" or ".", blanks around
// ignored), written "yyyy-mm-dd"; nothing when it is no real date.
std::optional<QString> businessDate(const QString &text);

// The bounds a goods-code length is held within.
struct Bounds {
    int low;
    int high;
};
constexpr Bounds StoredLength{-32768, 32767}; // start-up takes the stored value as it is
constexpr Bounds EditedLength{4, 6};          // the editor keeps it within 4 to 6

// SPXXBMCD: the integer part of the number at the start of the text (0 when there is none), held
// within the bounds. The number is held within them before it becomes an integer, so a huge or
// endless number gives the nearer bound instead of an arbitrary value.
short goodsCodeLength(const QString &text, Bounds bounds);

// SPXXBMGZ: the text trimmed, its case kept.
QString goodsCodeRule(const QString &text);

// FDBM and TMCID as start-up reads them: trimmed and upper-cased.
QString upperCode(const QString &text);

// FDBM as the editor takes it: the first four characters of the trimmed, upper-cased text; nothing
// when those are fewer than four or hold a double-width character.
std::optional<QString> typedBranchCode(const QString &text);

} // namespace parameters
