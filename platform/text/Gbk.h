// The GBK code page (Windows code page 936): the 8-bit form of every text the shop stores in
// fixed-width files, prints or measures by display columns.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace text {

// Encodes a text as GBK. A character the code page cannot encode becomes one '?', as the
// ANSI conversion of the original systems did.
QByteArray toGbk(const QString &text);

// Decodes GBK bytes. A byte sequence that is not GBK becomes U+FFFD.
QString fromGbk(const QByteArray &bytes);

// Columns a character takes: 2 when GBK encodes it in two bytes, otherwise 1 (also for a
// character GBK cannot encode, which would print as '?').
int charWidth(char32_t ch);

// Sum of charWidth over the characters of the text (a surrogate pair is one character).
int displayWidth(const QString &text);

} // namespace text
