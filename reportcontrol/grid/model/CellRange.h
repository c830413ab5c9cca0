// A cell position and an inclusive rectangle of cells; -1 marks "none".
#pragma once

namespace vorlyn {

// Compared by both fields, so the default (-1, -1) equals only another "none" position.
struct CellPos {
    int row = -1;
    int col = -1;

    friend bool operator==(const CellPos &a, const CellPos &b) { return a.row == b.row && a.col == b.col; }
    friend bool operator!=(const CellPos &a, const CellPos &b) { return !(a == b); }
};

// Inclusive at both ends: rows 2 to 4 are three rows. The all -1 default contains only (-1, -1),
// so it holds no cell of a table.
struct CellRange {
    int startRow = -1;
    int startCol = -1;
    int endRow = -1;
    int endCol = -1;

    // The order of the corners is not checked: a range whose end lies before its start contains
    // nothing.
    bool contains(int row, int col) const
    {
        return row >= startRow && row <= endRow && col >= startCol && col <= endCol;
    }
    friend bool operator==(const CellRange &a, const CellRange &b)
    {
        return a.startRow == b.startRow && a.startCol == b.startCol && a.endRow == b.endRow && a.endCol == b.endCol;
    }
};

} // namespace vorlyn
