// Where a navigation key sends the focus: a function of the grid's layout, the key, the Enter
// direction, which cells take the focus and what scrolling told beforehand, so that it is tested
// without a window.
#pragma once

#include "reportcontrol/grid/model/CellRange.h"
#include "reportcontrol/grid/model/GridLayout.h"

#include <functional>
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
    // The view's leading scroll cell: a step left (up) to a column (row) before it scrolls the view
    // a line back.
    CellPos leading = CellPos{};
    // Whether a cell takes the focus (one covered by a merged area or locked does not); null: every
    // cell does.
    std::function<bool(int row, int col)> focusable = nullptr;
};

// What the view does for a move, besides showing the cell the focus went to.
enum class KeyScroll {
    None,
    LineLeft,  // a step left into the columns scrolled out of view
    LineUp,    // a step up into the rows scrolled out of view
    Leftmost,  // Enter right went on into the next row
    Top,       // Enter down went on into the next column
};

struct KeyMove {
    // Where the focus goes: a cell that takes it, or the focus itself when the key finds none. A
    // step onto a covered or locked cell looks on in the key's direction (arrows and Enter only).
    CellPos target;
    bool wrapped = false;            // Tab went on to the next (previous) row
    std::optional<bool> enterRight;  // the Enter direction the key leaves: arrows set it
    KeyScroll scroll = KeyScroll::None;
};

// The cell the key (a virtual-key code) sends the focus to from `focus`; a key that moves nothing
// leaves it where it is.
KeyMove keyMove(const GridLayout &layout, CellPos focus, int key, const KeyContext &context);

} // namespace vorlyn
