// Text measured, cut, padded and centred by display columns: a GBK double-byte character takes two
// columns, any other character one (receipts, fixed-width records, column widths in bytes).
#pragma once

#include <QString>

namespace helpers {

// Display width of the text.
int DisplayWidth(const QString &text);

// The longest beginning of the text whose display width is at most w; a double-width character that
// would straddle the limit is dropped whole. Empty for w <= 0.
QString CutToWidth(const QString &text, int w);

// Exactly w columns (w >= 0; a negative w counts as 0): the text cut as by CutToWidth, then blanks
// on the right. A double-width character straddling column w becomes one blank.
QString FitToWidth(const QString &text, int w);

// The text followed (PadRight) or preceded (PadLeft) by fill characters up to w columns. A text
// wider than w comes back unchanged. Only the first character of fill is used (a blank when fill is
// empty); the copies are counted in characters, so a double-width fill gives a wider result.
QString PadRight(const QString &text, int w, const QString &fill = QStringLiteral(" "));
QString PadLeft(const QString &text, int w, const QString &fill = QStringLiteral(" "));

// The text centred in w columns with fill characters; an odd extra fill goes to the right.
QString CenterText(const QString &text, int w, const QString &fill = QStringLiteral(" "));

// The characters that lie in the w columns beginning at column s (columns count from 1). The rule
// decides a double-width character that begins one column before s: "L" takes it, "R" leaves it out
// (case-insensitive); with any other rule double-width characters are never taken. The walk stops
// at a character that would straddle the end of the range.
QString MidByWidth(const QString &text, int s, int w, const QString &rule = QStringLiteral("L"));

// Every occurrence of search replaced, searching the new text again from its start after each
// replacement, so that an occurrence formed by the replacement and its surroundings is replaced too
// ("aab" with "ab" -> "b" gives "b"). Two cases would repeat without end: an empty search leaves the
// text unchanged, and a replacement that contains the search is replaced in one left-to-right pass;
// so is a rewriting that keeps forming new occurrences far beyond the text's own length.
QString ReplaceAll(const QString &text, const QString &search, const QString &replacement);

} // namespace helpers
