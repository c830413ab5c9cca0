/*
 * Turns a stored font record into a QFont.
 */
#include "reportcontrol/grid/DrawingTools.h"

#include <algorithm>
#include <cstdlib>

namespace vorlyn {

QFont toQFont(const CellFontRecord &record)
{
    QFont font(record.faceName());
    // Zero height means the default size, and a negative height counts by its magnitude.
    const int height = record.lfHeight == 0 ? kDefaultFontHeight : std::abs(record.lfHeight);
    font.setPixelSize(std::max(height, 1));
    // A weight of 1200 becomes 1000.
    const int weight = record.lfWeight <= 0 ? kWeightNormal : std::clamp(record.lfWeight, 1, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    return font;
}

} // namespace vorlyn
