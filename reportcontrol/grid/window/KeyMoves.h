// Where a navigation key sends the focus: a function of the grid's layout, the key and the Enter
// direction, with what scrolling told beforehand, so that it is tested without a window.
#pragma once

#include "reportcontrol/grid/model/CellRange.h"
#include "reportcontrol/grid/model/GridLayout.h"

#include <optional>

namespace vorlyn {

// What the window knows beyond the layout when a key moves the focus.
struct KeyContext {
    bool shift = false;
    // Enter moves right (the last arrow was left or right, or the grid's Enter direction is 1);
    // else down.
    bool enterRight = false;
    // Page Up and Page Down: the rows the page scroll moved the view (0: it could not move).
    int pageMoved = 0;
    // Home, and Page Up at the top: the row of the first editable cell; -1 when there is none.
    int firstEditableRow = -1;
};

struct KeyMove {
    // Where the focus goes. It may be a cell that takes no focus: the window then looks on for one
    // in the key's direction.
    CellPos target;
    bool wrapped = false;            // Tab went on to the next (previous) row
    std::optional<bool> enterRight;  // the Enter direction the key leaves: arrows set it
};

// The cell the key (a virtual-key code) sends the focus to from `focus`; a key that moves nothing
// leaves it where it is.
KeyMove keyMove(const GridLayout &layout, CellPos focus, int key, const KeyContext &context);

} // namespace vorlyn
