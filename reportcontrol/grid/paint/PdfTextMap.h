// The text a report's PDF carries for searching and copying, mended to the text it draws.
#pragma once

#include <QString>

namespace vorlyn {

// Qt writes a PDF's text map from the font's character map, naming for each glyph the lowest
// character that maps to it: the CJK faces draw 入 with the glyph of the radical ⼊ (U+2F0A), and
// a blank with the tab's, so the text copied from the PDF reads radicals and tabs. Rewrites those
// entries of the file's maps to the ideograph and the blank, in place (each entry keeps its
// length, so nothing else of the file moves). A run of ten or more such glyphs that Qt wrote as
// one linear range cannot be rewritten in place and is left as it is. False when the file cannot
// be read or written.
bool MendPdfTextMap(const QString &path);

} // namespace vorlyn
