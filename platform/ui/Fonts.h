// The font names of the shop's forms and reports on this system: Qt Gui only, so that what draws
// reports without a window (a PDF made in a batch) finds its fonts too.
#pragma once

namespace ui {

// Maps the font names the shop's forms and reports use ("宋体", "楷体_GB2312", ...) to an installed
// CJK font. Call once after the application object exists.
void installFontSubstitutes();

} // namespace ui
