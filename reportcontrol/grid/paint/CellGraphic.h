// An object that draws itself in a cell in place of text: the chart of a chart cell or the picture of
// an image cell. The grid owns them in its chart and picture lists.
#pragma once

#include "reportcontrol/grid/model/CellId.h"

class QPainter;
class QRect;

namespace vorlyn {

class CellGraphic {
public:
    virtual ~CellGraphic() = default;
    // The cell the object belongs to.
    virtual CellId cell() const = 0;
    // keepRect: the rectangle is the cell's own, not widened over its merged area; printing: on paper.
    virtual void draw(QPainter &painter, const QRect &rect, bool keepRect, bool printing) = 0;
    // A data cell of a chart changed; the chart reads its value again. Pictures ignore it.
    virtual void UpdatePointValue(int row, int col)
    {
        (void)row;
        (void)col;
    }
};

} // namespace vorlyn
