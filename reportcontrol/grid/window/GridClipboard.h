// What the clipboard does with a grid's cells: the selection copied or cut as text (also as GBK
// bytes ending in a zero, for programs that exchange those), text pasted at a cell, and the
// selection's text cleared as each cell's family says. A handle on the grid (GridHandle), made over
// the grid as it is: GridClipboard(grid).copy().
#pragma once

#include "reportcontrol/grid/window/GridHandle.h"

class QMimeData;

namespace vorlyn {

class GridClipboard : public GridHandle {
public:
    explicit GridClipboard(CTableCtrl &grid) : GridHandle(grid) {}

    // The selection as clipboard data (the caller owns it).
    QMimeData *selectionData() const;
    void copy() const;
    void cut();
    // At the focus cell, else at the top left cell in view.
    void paste();
    // The text of the data (its GBK form first, up to a zero) written from the cell on, rows by
    // line and columns by tab; false for an invalid cell or data with no text.
    bool pasteText(int row, int col, const QMimeData *data);
    void clearSelectionText();
    bool canCopy() const;
};

} // namespace vorlyn
