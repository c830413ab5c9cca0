#include "reportcontrol/grid/window/KeyMoves.h"

#include "reportcontrol/grid/window/VirtualKeys.h"

#include <algorithm>

namespace vorlyn {
namespace {

KeyMove to(CellPos target, std::optional<bool> enterRight = std::nullopt)
{
    KeyMove move;
    move.target = target;
    move.enterRight = enterRight;
    return move;
}

// Tab runs along the row and on into the next one; Shift+Tab back into the previous one.
KeyMove tab(const GridLayout &g, CellPos target, bool back)
{
    bool wrapped = false;
    if (!back) {
        if (target.col < g.cols - 1) {
            ++target.col;
        } else if (target.row < g.rows - 1) {
            ++target.row;
            target.col = g.fixedCols;
            wrapped = true;
        }
    } else if (target.col > g.fixedCols) {
        --target.col;
    } else if (target.row > g.fixedRows) {
        --target.row;
        target.col = g.cols - 1;
        wrapped = true;
    }
    KeyMove move = to(target);
    move.wrapped = wrapped;
    return move;
}

// Enter runs down the column and on to the top of the next one, or along the row and on to the
// start of the next one.
CellPos enter(const GridLayout &g, CellPos target, bool right)
{
    if (!right) {
        if (target.row < g.rows - 1) {
            ++target.row;
        } else {
            target.row = g.fixedRows;
            if (target.col < g.cols - 1)
                ++target.col;
        }
    } else if (target.col < g.cols - 1) {
        ++target.col;
    } else if (target.row < g.rows - 1) {
        ++target.row;
        target.col = g.fixedCols;
    }
    return target;
}

// The cell the key steps to, before it is asked whether that cell takes the focus.
KeyMove step(const GridLayout &g, CellPos focus, int key, const KeyContext &c)
{
    CellPos target = focus;
    auto home = [&] {
        if (c.firstEditableRow >= 0)
            target.row = c.firstEditableRow;
        return to(target);
    };
    switch (key) {
    case vk::Tab: return tab(g, focus, c.shift);
    case vk::Return: return to(enter(g, focus, c.enterRight));
    case vk::Prior:
    case vk::Next:
        if (c.pageMoved != 0) {
            target.row = std::clamp(target.row + c.pageMoved, g.fixedRows, g.rows - 1);
            return to(target);
        }
        if (key == vk::Prior)
            return home();
        target.row = g.rows - 1;
        return to(target);
    case vk::Home: return home();
    case vk::End: target.row = g.rows - 1; return to(target);
    case vk::Left:
        if (target.col > g.fixedCols)
            --target.col;
        return to(target, true);
    case vk::Right:
        if (target.col < g.cols - 1)
            ++target.col;
        return to(target, true);
    case vk::Up:
        if (target.row > g.fixedRows)
            --target.row;
        return to(target, false);
    case vk::Down:
        if (target.row < g.rows - 1)
            ++target.row;
        return to(target, false);
    default: return to(target);
    }
}

using Focusable = std::function<bool(int row, int col)>;

// Right and Left: the first focusable cell from the position along its row; else, from a body row,
// the rows from this one up to the first body row, each searched from the column the last hit
// moved to: the last row that holds one wins.
std::optional<CellPos> alongRow(const GridLayout &g, CellPos pos, bool right, const Focusable &focusable)
{
    auto scan = [&](int row, int from) {
        for (int c = from; right ? c < g.cols : c >= g.fixedCols; c += right ? 1 : -1)
            if (focusable(row, c))
                return c;
        return -1;
    };
    if (const int c = scan(pos.row, pos.col); c >= 0)
        return CellPos{pos.row, c};
    if (pos.row < g.fixedRows)
        return std::nullopt;
    std::optional<CellPos> hit;
    int column = pos.col;
    for (int r = pos.row; r >= g.fixedRows; --r)
        if (const int c = scan(r, column); c >= 0) {
            column = c;
            hit = CellPos{r, c};
        }
    return hit;
}

// Down and Up: the first focusable cell from the position along its column; else the rows from
// this one on in the key's direction, each searched leftwards from the column: the last row that
// holds one wins.
std::optional<CellPos> alongColumn(const GridLayout &g, CellPos pos, bool down, const Focusable &focusable)
{
    const auto inTable = [&](int r) { return down ? r < g.rows : r >= g.fixedRows; };
    const int step = down ? 1 : -1;
    for (int r = pos.row; inTable(r); r += step)
        if (focusable(r, pos.col))
            return CellPos{r, pos.col};
    std::optional<CellPos> hit;
    for (int r = pos.row; inTable(r); r += step)
        for (int c = pos.col; c >= g.fixedCols; --c)
            if (focusable(r, c)) {
                hit = CellPos{r, c};
                break;
            }
    return hit;
}

// Enter moving right: on along the row, else the first focusable cell of the rows that follow,
// with the view at its left end. Moving down: on down the column, else the first focusable cell
// right of it in the body rows, with the view at its top; else the first one of the rows from here
// down, and Enter moves right from then on.
std::optional<CellPos> enterOn(const GridLayout &g, CellPos pos, const KeyContext &context, KeyMove &move)
{
    const Focusable &focusable = context.focusable;
    if (context.enterRight) {
        for (int c = pos.col; c < g.cols; ++c)
            if (focusable(pos.row, c))
                return CellPos{pos.row, c};
        for (int r = pos.row + 1; r < g.rows; ++r)
            for (int c = g.fixedCols; c < g.cols; ++c)
                if (focusable(r, c)) {
                    move.scroll = KeyScroll::Leftmost;
                    return CellPos{r, c};
                }
        return std::nullopt;
    }
    for (int r = pos.row; r < g.rows; ++r)
        if (focusable(r, pos.col))
            return CellPos{r, pos.col};
    for (int r = g.fixedRows; r < g.rows; ++r)
        for (int c = pos.col + 1; c < g.cols; ++c)
            if (focusable(r, c)) {
                move.scroll = KeyScroll::Top;
                return CellPos{r, c};
            }
    for (int r = pos.row; r < g.rows; ++r)
        for (int c = g.fixedCols; c < g.cols; ++c)
            if (focusable(r, c)) {
                move.enterRight = true;
                return CellPos{r, c};
            }
    return std::nullopt;
}

} // namespace

KeyMove keyMove(const GridLayout &g, CellPos focus, int key, const KeyContext &c)
{
    KeyMove move = step(g, focus, key, c);
    CellPos &target = move.target;
    if (key == vk::Left && target.col != focus.col && target.col < g.notScrollCols + c.leading.col)
        move.scroll = KeyScroll::LineLeft;
    if (key == vk::Up && target.row != focus.row && target.row < g.notScrollRows + c.leading.row)
        move.scroll = KeyScroll::LineUp;
    if (!c.focusable || c.focusable(target.row, target.col))
        return move;
    std::optional<CellPos> found;
    switch (key) {
    case vk::Right:
    case vk::Left: found = alongRow(g, target, key == vk::Right, c.focusable); break;
    case vk::Down:
    case vk::Up: found = alongColumn(g, target, key == vk::Down, c.focusable); break;
    case vk::Return: found = enterOn(g, target, c, move); break;
    default: return move;
    }
    target = found.value_or(focus);
    return move;
}

} // namespace vorlyn
