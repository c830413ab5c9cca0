// Where a navigation key sends the focus, worked out with no window: one table of layout, key,
// Enter direction and what scrolling told, to the target cell and the Enter direction left behind;
// one of the cells that take no focus (locked, or covered by a merged area) and where each key
// looks on from them.
#include "reportcontrol/grid/window/KeyMoves.h"
#include "reportcontrol/grid/window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vorlyn;

namespace {

// Each case runs keyMove on the same ten-by-six layout with no focusable predicate set by the
// test, so the table checks the moves on geometry alone: row 1 and column 1 are the first cells
// under the ruler, and row 9 and column 5 are the last.
TEST(KeyMoves, EachKeyToItsTargetCell)
{
    // Ten rows and six columns under one ruler row and column.
    const GridLayout g(10, 6, 1, 1);
    // Unset stands for a KeyMove whose enterRight is empty; Down and Right stand for false and
    // true, as the check at the end of the loop compares them.
    enum Enter { Unset, Down, Right };
    struct Case {
        const char *what;
        CellPos focus;
        int key;
        // Designated initializers set only the fields a case needs, and the rest keep KeyContext's
        // defaults. For example, pageMoved -4 from row 6 gives row 2, while -8 from row 3 stops at
        // row 1 rather than going above the first row under the ruler.
        KeyContext context;
        CellPos target;
        // Only the two Tab cases that cross a row end set this: (2,5) to (3,1) and (2,1) to (1,5).
        // Enter right from (2,5) also reaches (3,1) but is expected with wrapped false.
        bool wrapped;
        Enter left; // the Enter direction the key leaves
    } cases[] = {
        {"tab along the row", {2, 2}, vk::Tab, {}, {2, 3}, false, Unset},
        {"tab on into the next row", {2, 5}, vk::Tab, {}, {3, 1}, true, Unset},
        {"tab at the last cell", {9, 5}, vk::Tab, {}, {9, 5}, false, Unset},
        {"shift+tab back", {2, 2}, vk::Tab, {.shift = true}, {2, 1}, false, Unset},
        {"shift+tab into the row above", {2, 1}, vk::Tab, {.shift = true}, {1, 5}, true, Unset},
        {"shift+tab at the first cell", {1, 1}, vk::Tab, {.shift = true}, {1, 1}, false, Unset},
        {"enter down", {2, 2}, vk::Return, {}, {3, 2}, false, Unset},
        {"enter down from the last row: top of the next column", {9, 2}, vk::Return, {}, {1, 3}, false, Unset},
        {"enter down from the last cell: top of its column", {9, 5}, vk::Return, {}, {1, 5}, false, Unset},
        {"enter right", {2, 2}, vk::Return, {.enterRight = true}, {2, 3}, false, Unset},
        {"enter right from the last column", {2, 5}, vk::Return, {.enterRight = true}, {3, 1}, false, Unset},
        {"enter right at the last cell", {9, 5}, vk::Return, {.enterRight = true}, {9, 5}, false, Unset},
        {"left", {2, 3}, vk::Left, {}, {2, 2}, false, Right},
        {"left at the ruler", {2, 1}, vk::Left, {}, {2, 1}, false, Right},
        {"right at the last column", {2, 5}, vk::Right, {}, {2, 5}, false, Right},
        {"up at the ruler", {1, 2}, vk::Up, {.enterRight = true}, {1, 2}, false, Down},
        {"down", {2, 2}, vk::Down, {.enterRight = true}, {3, 2}, false, Down},
        {"down at the last row", {9, 2}, vk::Down, {}, {9, 2}, false, Down},
        {"page up by what the view moved", {6, 2}, vk::Prior, {.pageMoved = -4}, {2, 2}, false, Unset},
        {"page up stops at the ruler", {3, 2}, vk::Prior, {.pageMoved = -8}, {1, 2}, false, Unset},
        {"page down stops at the last row", {8, 2}, vk::Next, {.pageMoved = 4}, {9, 2}, false, Unset},
        {"page down with no room: the last row", {4, 2}, vk::Next, {}, {9, 2}, false, Unset},
        {"page up with no room: home", {4, 2}, vk::Prior, {.firstEditableRow = 3}, {3, 2}, false, Unset},
        {"home", {7, 4}, vk::Home, {.firstEditableRow = 2}, {2, 4}, false, Unset},
        {"home with nothing editable", {7, 4}, vk::Home, {}, {7, 4}, false, Unset},
        {"end", {3, 3}, vk::End, {}, {9, 3}, false, Unset},
        {"delete moves nothing", {3, 3}, vk::Delete, {}, {3, 3}, false, Unset},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const KeyMove move = keyMove(g, c.focus, c.key, c.context);
        // The row and column are streamed so that a failed case shows the actual target in
        // numbers.
        EXPECT_EQ(move.target, c.target) << move.target.row << "," << move.target.col;
        EXPECT_EQ(move.wrapped, c.wrapped);
        // Horizontal arrows leave Enter moving right and vertical arrows leave it moving down,
        // even when the focus cannot move (left at the ruler, down at the last row). Tab, Enter,
        // paging, Home, End and Delete leave it unset.
        EXPECT_EQ(move.enterRight, c.left == Unset ? std::nullopt : std::optional<bool>(c.left == Right));
    }
}

// Unlike the first table, this one supplies a focusable predicate per case, so keyMove must search
// past refused cells. It also reports how the view should scroll instead of whether the move
// wrapped.
TEST(KeyMoves, LockedAndCoveredCellsAreSteppedOver)
{
    // Five body rows and three body columns under one ruler row and column; the ruler takes no
    // focus, nor does a blocked cell.
    const GridLayout g(6, 4, 1, 1);
    // The same three-way encoding of the expected enterRight as in the first test.
    enum Enter { Unset, Down, Right };
    struct Case {
        const char *what;
        // These cells are refused by the focusable predicate on top of the ruler row and column.
        // With this layout the body is rows 1 to 5 and columns 1 to 3.
        std::vector<CellPos> blocked;
        CellPos focus;
        int key;
        KeyContext context;
        CellPos target;
        // Most cases expect None. Top and Leftmost come with the Enter fallbacks, and LineLeft and
        // LineUp come when the context's leading cell lies past the move's target.
        KeyScroll scroll;
        Enter left;
    } cases[] = {
        {"right over a locked cell", {{2, 2}}, {2, 1}, vk::Right, {}, {2, 3}, KeyScroll::None, Right},
        {"right with the row locked to its end: the top row wins", {{3, 3}}, {3, 2}, vk::Right, {}, {1, 3},
         KeyScroll::None, Right},
        {"right: each row up searched from the column of the last hit", {{4, 2}, {4, 3}, {3, 2}}, {4, 1}, vk::Right, {},
         {1, 3}, KeyScroll::None, Right},
        {"right with nothing up the column: the focus stays", {{3, 3}, {2, 3}, {1, 3}}, {3, 2}, vk::Right, {}, {3, 2},
         KeyScroll::None, Right},
        {"left over a covered cell", {{2, 2}}, {2, 3}, vk::Left, {}, {2, 1}, KeyScroll::None, Right},
        {"left: each row up searched from the column of the last hit", {{4, 1}, {4, 2}, {3, 2}}, {4, 3}, vk::Left, {},
         {1, 1}, KeyScroll::None, Right},
        {"left with the row locked to its start: the top row wins", {{3, 1}, {3, 2}}, {3, 3}, vk::Left, {}, {1, 2},
         KeyScroll::None, Right},
        {"down over a covered cell", {{3, 2}}, {2, 2}, vk::Down, {}, {4, 2}, KeyScroll::None, Down},
        {"down with the column blocked below: the rows below searched leftwards, the last wins", {{4, 3}, {5, 3}},
         {3, 3}, vk::Down, {}, {5, 2}, KeyScroll::None, Down},
        {"down with nothing left of the column below: the focus stays", {{5, 1}}, {4, 1}, vk::Down, {}, {4, 1},
         KeyScroll::None, Down},
        {"up over a locked cell", {{3, 2}}, {4, 2}, vk::Up, {}, {2, 2}, KeyScroll::None, Down},
        {"up with the column blocked above: the rows above searched leftwards, the last wins", {{2, 3}, {1, 3}},
         {3, 3}, vk::Up, {}, {1, 2}, KeyScroll::None, Down},
        {"up with nothing left of the column above: the focus stays", {{1, 1}}, {2, 1}, vk::Up, {}, {2, 1},
         KeyScroll::None, Down},
        {"enter down over a covered cell", {{3, 2}}, {2, 2}, vk::Return, {}, {4, 2}, KeyScroll::None, Unset},
        {"enter down with the column blocked below: the next column's first cell, the view at the top",
         {{4, 2}, {5, 2}}, {3, 2}, vk::Return, {}, {1, 3}, KeyScroll::Top, Unset},
        {"enter down with nothing right of the column: the first cell of the rows on, then Enter moves right",
         {{4, 3}, {5, 3}}, {3, 3}, vk::Return, {}, {4, 1}, KeyScroll::None, Right},
        {"enter down with nothing at all: the focus stays", {{5, 1}, {5, 2}, {5, 3}}, {4, 3}, vk::Return, {}, {4, 3},
         KeyScroll::None, Unset},
        {"enter right over a locked cell", {{2, 2}}, {2, 1}, vk::Return, {.enterRight = true}, {2, 3},
         KeyScroll::None, Unset},
        {"enter right with the row locked to its end: the next row, the view at its left end", {{2, 3}}, {2, 2},
         vk::Return, {.enterRight = true}, {3, 1}, KeyScroll::Leftmost, Unset},
        {"enter right with nothing after: the focus stays", {{5, 3}}, {5, 2}, vk::Return, {.enterRight = true},
         {5, 2}, KeyScroll::None, Unset},
        {"tab onto a locked cell stays on it", {{2, 2}}, {2, 1}, vk::Tab, {}, {2, 2}, KeyScroll::None, Unset},
        {"left before the leading column scrolls a line back", {}, {2, 3}, vk::Left, {.leading = {1, 3}}, {2, 2},
         KeyScroll::LineLeft, Right},
        {"up before the leading row scrolls a line back", {}, {3, 2}, vk::Up, {.leading = {3, 1}}, {2, 2},
         KeyScroll::LineUp, Down},
    };
    // The reference is non-const because the predicate is written into each case's context before
    // keyMove is called.
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda captures by reference and reads the current case's blocked list. For example,
        // with (3,3) blocked, Right from (3,2) finds nothing further in row 3, and the expected
        // target (1,3) is the top of the column of the last hit.
        c.context.focusable = [&](int row, int col) {
            // A cell is focusable only inside the body, from fixedRows and fixedCols up to rows
            // and cols exclusive, and only if it is not listed in blocked.
            return row >= g.fixedRows && col >= g.fixedCols && row < g.rows && col < g.cols
                   && std::find(c.blocked.begin(), c.blocked.end(), CellPos{row, col}) == c.blocked.end();
        };
        const KeyMove move = keyMove(g, c.focus, c.key, c.context);
        EXPECT_EQ(move.target, c.target) << move.target.row << "," << move.target.col;
        EXPECT_EQ(move.scroll, c.scroll);
        EXPECT_EQ(move.enterRight, c.left == Unset ? std::nullopt : std::optional<bool>(c.left == Right));
    }
}

} // namespace
