/*
 * Works out where a cell's text sits in its rectangle so that hits can be tested against the text
 * alone, with alignment 1 centring and 2 pushing to the far edge on each axis, and any other value
 * keeping the near edge.
 */
#include "reportcontrol/grid/cells/LinkCells.h"

#include "reportcontrol/grid/TableCell.h"
#include "reportcontrol/grid/TablePainter.h"

#include <QFontMetrics>

namespace vorlyn {

QRect LinkTextRect(const TableCell &cell, const QRect &rect, const QFontMetrics &metrics)
{
    const int w = metrics.horizontalAdvance(cell.m_strText);
    const int h = TablePainter::measureTextLines(&metrics, cell.m_strText, rect);
    const int left = rect.left();
    const int right = rect.right();
    const int top = rect.top();
    const int bottom = rect.bottom();
    int x = left;
    // Centring halves the free width: left 0, right 100 and w 40 give x = 50 - 20 = 30, so the
    // text box covers 30 to 70.
    if (cell.horizontalAlign() == 1)
        x = left + (right - left) / 2 - w / 2;
    else if (cell.horizontalAlign() == 2)
        x = right - w;
    int y = top;
    if (cell.verticalAlign() == 1)
        y = top + (bottom - top) / 2 - h / 2;
    else if (cell.verticalAlign() == 2)
        y = bottom - h;
    // Both edges belong to the text: the box runs from x to x + w inclusive.
    return QRect(QPoint(x, y), QPoint(x + w, y + h));
}

bool OnLinkText(const TableCell &cell, const QRect &rect, const QPoint &point, const QFontMetrics &metrics)
{
    return LinkTextRect(cell, rect, metrics).contains(point);
}

} // namespace vorlyn
