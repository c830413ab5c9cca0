/*
 * Builds a handle's references from the grid, takes the grid's lock, and repaints a cell only
 * while it shows.
 */
#include "reportcontrol/grid/window/GridHandle.h"

#include "reportcontrol/grid/model/CellTable.h"

namespace vorlyn {

GridHandle::GridHandle(CTableCtrl &grid)
    : grid_(grid), table_(grid.table()), print_(table_.pageSetup()), lock_(grid.Lock())
{
}

void GridHandle::repaintCell(int row, int col) const
{
    if (grid_.IsCellInView(row, col))
        grid_.RedrawCell(row, col);
}

} // namespace vorlyn
