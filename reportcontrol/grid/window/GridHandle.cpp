#include "reportcontrol/grid/window/GridHandle.h"

#include "reportcontrol/grid/model/CellTable.h"

namespace vorlyn {

GridHandle::GridHandle(CTableCtrl &grid)
    : grid_(grid), table_(grid.table()), print_(table_.pageSetup()), lock_(grid.Lock())
{
}

} // namespace vorlyn
