#include "reportcontrol/grid/paint/DrawingTools.h"

#include <algorithm>
#include <cstdlib>

namespace vorlyn {

QFont toQFont(const CellFontRecord &record)
{
    QFont font(record.faceName());
    // A height read from a report file may be anything; no cell shows a font beyond 16 bits.
    const qint64 height = record.lfHeight == 0 ? kDefaultFontHeight : std::abs(qint64(record.lfHeight));
    font.setPixelSize(int(std::min<qint64>(height, 0x7FFF)));
    const int weight = record.lfWeight <= 0 ? kWeightNormal : std::clamp(record.lfWeight, 1, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    // Latin text is drawn unshaped, a glyph for each character. Shaped, the CJK faces swap the
    // digits of a run with letters ("105g") for glyphs their character map does not name, and a
    // PDF, whose text map Qt writes from that map, loses those digits from its text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace vorlyn
