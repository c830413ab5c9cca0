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

} // namespace

KeyMove keyMove(const GridLayout &g, CellPos focus, int key, const KeyContext &c)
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

} // namespace vorlyn
