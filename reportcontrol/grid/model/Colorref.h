// Colours as the report stores them: 0x00BBGGRR values (red in the low byte).
#pragma once

#include <QtGlobal>

namespace vorlyn {

using Colorref = quint32;

constexpr Colorref rgb(quint8 r, quint8 g, quint8 b)
{
    return Colorref(r) | (Colorref(g) << 8) | (Colorref(b) << 16);
}
constexpr quint8 redOf(Colorref c) { return quint8(c & 0xFF); }
constexpr quint8 greenOf(Colorref c) { return quint8((c >> 8) & 0xFF); }
constexpr quint8 blueOf(Colorref c) { return quint8((c >> 16) & 0xFF); }

constexpr Colorref kWhite = 0xFFFFFF;
constexpr Colorref kBlack = 0x000000;
// The red of negative amounts in the red-negative number kinds.
constexpr Colorref kNegativeRed = 0x0000FF;
// A cell background that is none: an export leaves such a cell's background to the page.
constexpr Colorref kNoBackground = 0xFF000000;

} // namespace vorlyn
