/*
 * Checks how the grid control maps pixels to cells and back, and how it scrolls, reports its
 * visible range, shows its ruler and answers the mouse wheel. Each test builds a control with
 * makeGrid, optionally freezes rows or columns through structure(), scrolls with
 * OnVScroll/OnHScroll or events, and then reads positions back. The expected numbers follow from
 * the sizes these tests rely on: a 30-pixel ruler column, a 20-pixel ruler row, 60-pixel columns
 * and 24-pixel rows. For example, row 2 starts at y = 20 + 24 = 44 and column 2 at x = 30 + 60 =
 * 90.
 */
#include "GridFixture.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridStructure.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vorlyn;
using grid_test::makeGrid;
using grid_test::merge;

namespace {

TEST(Geometry, CellFromPointInEveryZone)
{
    auto grid = makeGrid(30, 12, QSize(400, 300));
    // Freezes one row and one column, so row 1 and column 1 never scroll.
    grid->structure().SetNotScrollCount(1, 1);
    // Columns: ruler 0..29, non-scrolling column 1 at 30..89, scrolling columns from 90.
    struct Case { int x, y, row, col; } cases[] = {
        {5, 5, 0, 0},       // corner
        {40, 5, 0, 1},      // ruler row over the non-scrolling column
        {100, 5, 0, 2},     // ruler row over the first scrolling column
        {5, 30, 1, 0},      // ruler column beside the non-scrolling row
        {40, 30, 1, 1},     // non-scrolling row and column
        {95, 50, 2, 2},     // first scrolled cell
        {89, 43, 1, 1},     // last pixels of the non-scrolling cell
        {90, 44, 2, 2},
        {-1, 5, 0, -1},
        {5, -1, -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid->CellFromPoint(c.x, c.y), (CellPos{c.row, c.col})) << c.x << "," << c.y;

    // Past the last column the column is -1.
    auto narrow = makeGrid(3, 3, QSize(400, 100));
    // Three columns end at x = 30 + 3 * 60 - 1 = 209, so x = 399 lies past every column.
    EXPECT_EQ(narrow->CellFromPoint(399, 30).col, -1);
}

TEST(Geometry, MergedAreasAnswerWithTheirMaster)
{
    auto grid = makeGrid(10, 8);
    merge(*grid, 2, 2, 3, 4);
    // x = 155 falls in column 2 and y = 74 in row 3, both inside the merged area rows 2 to 3 and
    // columns 2 to 4. The point answers with the master, (2, 2).
    EXPECT_EQ(grid->CellFromPoint(30 + 60 * 2 + 5, 20 + 24 + 30), (CellPos{2, 2}));
    QRect rect;
    ASSERT_TRUE(grid->CellRect(2, 2, rect));
    // The master's rectangle spans the whole area: x from 90 to 90 + 3 * 60 - 1 = 269, and y from
    // 44 to 44 + 2 * 24 - 1 = 91.
    EXPECT_EQ(rect, QRect(QPoint(90, 44), QPoint(269, 91)));
    ASSERT_TRUE(grid->CellRect(3, 3, rect)); // a covered cell reaches to the area's end
    EXPECT_EQ(rect, QRect(QPoint(150, 68), QPoint(269, 91)));
    ASSERT_TRUE(grid->CellRectUnscrolled(2, 2, rect));
    EXPECT_EQ(rect, QRect(QPoint(90, 44), QPoint(269, 91)));
    // Row 10 is outside a 10-row table, so no rectangle is given.
    EXPECT_FALSE(grid->CellRect(10, 0, rect));
}

TEST(Geometry, ScrollingKeepsNonScrollingRowsAndColumnsInPlace)
{
    auto grid = makeGrid(40, 20, QSize(400, 300));
    grid->structure().SetNotScrollCount(2, 1);
    ASSERT_GT(grid->VScrollMax(), 0);
    ASSERT_GT(grid->HScrollMax(), 0);
    EXPECT_EQ(grid->TopLeftScrollCell(), (CellPos{1, 1}));

    QPoint origin;
    // One line to the right scrolls by one 60-pixel column.
    grid->OnHScroll(ScrollCode::LineDown);
    EXPECT_EQ(grid->HScrollPos(), 60);
    EXPECT_EQ(grid->TopLeftScrollCell().col, 2);
    // The non-scrolling column stays; the scrolling area starts one column further.
    ASSERT_TRUE(grid->CellOrigin(4, 1, origin));
    EXPECT_EQ(origin.x(), 30);
    // x = 95 lies in the scrolling area, which now starts at column 3 because column 2 has
    // scrolled out.
    EXPECT_EQ(grid->CellFromPoint(95, 100).col, 3);
    ASSERT_TRUE(grid->CellOrigin(4, 3, origin));
    EXPECT_EQ(origin.x(), 90);
    ASSERT_TRUE(grid->CellOrigin(4, 2, origin)); // scrolled out: the scrolling area's left edge
    EXPECT_EQ(origin.x(), 90);

    grid->OnVScroll(ScrollCode::LineDown);
    grid->OnVScroll(ScrollCode::LineDown);
    EXPECT_EQ(grid->VScrollPos(), 48);
    ASSERT_TRUE(grid->CellOrigin(2, 1, origin));
    EXPECT_EQ(origin.y(), 44); // non-scrolling rows 1 and 2 stay under the ruler
    // The frozen rows end at y = 67. With 48 pixels scrolled, y = 70 lies 2 + 48 = 50 pixels into
    // the scrolled rows, which start at row 3, and so falls in row 5.
    EXPECT_EQ(grid->CellFromPoint(40, 70).row, 5);

    grid->OnVScroll(ScrollCode::LineUp);
    EXPECT_EQ(grid->VScrollPos(), 24);
    grid->OnVScroll(ScrollCode::PageDown);
    // A page is the client height less the ruler and the two frozen rows: 300 - 68 = 232 pixels.
    EXPECT_EQ(grid->VScrollPos(), 24 + (300 - 68));
    grid->OnVScroll(ScrollCode::Bottom);
    EXPECT_EQ(grid->VScrollPos(), grid->verticalScrollBar()->maximum());
    grid->OnVScroll(ScrollCode::Top);
    EXPECT_EQ(grid->VScrollPos(), 0);
    grid->OnHScroll(ScrollCode::ThumbTrack, 125);
    EXPECT_EQ(grid->HScrollPos(), 125);
    EXPECT_EQ(grid->TopLeftScrollCell().col, 4); // a position inside a column snaps to the next one
}

TEST(Geometry, HiddenRowsAndColumnsDoNotStopLineScrolling)
{
    auto grid = makeGrid(40, 20, QSize(400, 300));
    grid->structure().SetRowHeight(3, 0);
    grid->structure().SetRowHeight(4, 0);
    grid->structure().SetColWidth(2, 0);
    for (int i = 0; i < 3; ++i)
        grid->OnVScroll(ScrollCode::LineDown);
    EXPECT_EQ(grid->VScrollPos(), 3 * 24); // rows 1 and 2, then over the hidden rows, row 5
    EXPECT_EQ(grid->TopLeftScrollCell().row, 6);
    grid->OnVScroll(ScrollCode::LineUp);
    grid->OnVScroll(ScrollCode::LineUp);
    EXPECT_EQ(grid->VScrollPos(), 24);
    grid->OnHScroll(ScrollCode::LineDown);
    grid->OnHScroll(ScrollCode::LineDown);
    EXPECT_EQ(grid->HScrollPos(), 2 * 60);
    EXPECT_EQ(grid->TopLeftScrollCell().col, 4);
}

TEST(Geometry, ScrollRangeFollowsTheTable)
{
    auto small = makeGrid(5, 4, QSize(400, 300));
    // A table that fits the client leaves nothing to scroll.
    EXPECT_EQ(small->VScrollMax(), 0);
    EXPECT_EQ(small->HScrollMax(), 0);

    auto grid = makeGrid(40, 20, QSize(400, 300));
    // The range covers 39 rows of 24 pixels, ending at their last pixel.
    EXPECT_EQ(grid->VScrollMax(), 39 * 24 - 1);
    // The bar's maximum subtracts one page of 300 - 20 = 280 pixels, which is also its page step.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 39 * 24 - 280);
    EXPECT_EQ(grid->verticalScrollBar()->pageStep(), 280);
}

TEST(Geometry, ClientShorterThanTheFrozenRowsDoesNotPageBackwards)
{
    auto grid = makeGrid(40, 20, QSize(400, 300));
    grid->structure().SetNotScrollCount(15, 0); // 20 + 15 * 24 = 380 pixels frozen
    grid->OnVScroll(ScrollCode::LineDown);
    const int pos = grid->VScrollPos();
    // The frozen rows are taller than the client, which leaves no page to move by, so paging in
    // either direction keeps the position.
    grid->OnVScroll(ScrollCode::PageDown);
    EXPECT_EQ(grid->VScrollPos(), pos);
    grid->OnVScroll(ScrollCode::PageUp);
    EXPECT_EQ(grid->VScrollPos(), pos);
}

TEST(Geometry, VisibleRangeAndCellsInView)
{
    auto grid = makeGrid(100, 30, QSize(400, 300));
    grid_test::render(*grid);
    VisibleRange v = grid->Visible();
    EXPECT_EQ(v.leadRow, 1);
    EXPECT_EQ(v.lastRow, 12); // 20 + 12 * 24 = 308 >= 300
    EXPECT_EQ(v.lastCol, 7);  // 30 + 7 * 60 = 450 >= 400
    EXPECT_TRUE(grid->IsCellInView(12, 7));
    EXPECT_FALSE(grid->IsCellInView(13, 7));

    grid->structure().SetNotScrollCount(1, 0);
    grid->OnVScroll(ScrollCode::PageDown);
    grid_test::render(*grid);
    v = grid->Visible();
    EXPECT_GT(v.leadRow, 1);
    EXPECT_TRUE(grid->IsCellInView(1, 3)); // the non-scrolling row stays in view
    // After paging, the lead row is only partly shown, so the first fully shown row is the one
    // after it.
    EXPECT_FALSE(grid->IsCellInView(v.leadRow, 3));
    EXPECT_TRUE(grid->IsCellInView(v.leadRow + 1, 3));

    // Scrolls so that the given cell is fully shown; it is checked after rendering.
    grid->EnsureCellVisible(90, 25);
    grid_test::render(*grid);
    EXPECT_TRUE(grid->IsCellInView(90, 25));
}

TEST(Geometry, RulerHiddenAndShownAgainIsTwentyPixels)
{
    auto grid = makeGrid(5, 5);
    // Hiding the ruler sets the ruler column and row to zero size.
    grid->SetRuler(false);
    EXPECT_EQ(grid->structure().GetColWidth(0), 0);
    EXPECT_EQ(grid->structure().GetRowHeight(0), 0);
    grid->SetRuler(true);
    EXPECT_EQ(grid->structure().GetColWidth(0), 20);
    EXPECT_EQ(grid->structure().GetRowHeight(0), 20);
    grid->structure().SetColWidth(0, 44);
    grid->SetRuler(true); // shown already: the present sizes stay
    EXPECT_EQ(grid->structure().GetColWidth(0), 44);
}

TEST(Geometry, WheelScrollsByLinesOrPages)
{
    auto grid = makeGrid(100, 10, QSize(400, 300));
    // Sends one vertical wheel step to the viewport and processes the events it posts.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
        QApplication::processEvents();
    };
    grid->SetWheelLines(3);
    // One notch down (-120) with three wheel lines scrolls 3 * 24 = 72 pixels.
    wheel(-120);
    EXPECT_EQ(grid->VScrollPos(), 3 * 24);
    wheel(120);
    EXPECT_EQ(grid->VScrollPos(), 0);
    // A wheel-line count of -1 scrolls by pages, here one page of 300 - 20 = 280 pixels.
    grid->SetWheelLines(-1);
    wheel(-120);
    EXPECT_EQ(grid->VScrollPos(), 280);
}

} // namespace
