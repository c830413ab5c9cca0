// What every handle over a grid shares: the grid, the table it shows and that table's print
// settings, and the one lock rule of a handle: it holds the table's lock for as long as it lives,
// so each of its members reads and writes under the lock, from its checks to its last write. A
// handle is the temporary a grid's accessor makes (grid.structure().InsertRow(3)); one kept in a
// variable keeps the lock until it goes.
#pragma once

#include "reportcontrol/grid/window/CTableCtrl.h"

namespace vorlyn {

class CellTable;
struct PageSetup;

class GridHandle {
protected:
    explicit GridHandle(CTableCtrl &grid);

    // A member changed the document: the host has it to save again.
    void modified() const { grid_.SetModified(); }
    // Repaints the cell's merged area where it shows.
    void repaintCell(int row, int col) const;

    CTableCtrl &grid_;
    CellTable &table_;
    PageSetup &print_;

private:
    CTableCtrl::Locker lock_;
};

} // namespace vorlyn
