// Turns the report's colour values and font records into what Qt draws with.
#pragma once

#include "reportcontrol/grid/model/CellFontRecord.h"
#include "reportcontrol/grid/model/Colorref.h"

#include <QColor>
#include <QFont>

namespace vorlyn {

inline QColor toQColor(Colorref c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

inline Colorref fromQColor(const QColor &c)
{
    return rgb(quint8(c.red()), quint8(c.green()), quint8(c.blue()));
}

// The face goes through the application's font substitutions ("宋体" to an installed CJK font).
// The height is taken as pixels whatever its sign: the Song faces the reports name have no
// internal leading, so cell height and character height agree.
QFont toQFont(const CellFontRecord &record);

} // namespace vorlyn
