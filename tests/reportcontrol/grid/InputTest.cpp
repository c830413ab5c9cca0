/*
 * Drives the grid with keys, mouse clicks, drags and input-method events, and checks where the
 * focus cell and selection end up, when scrolling happens, what events reach the host, and what an
 * open cell editor receives. Each test builds its own grid with makeGrid or showGrid and first
 * puts the focus on a cell. The grids made by makeGrid(10, 6) have a ruler row 0 and ruler column
 * 0 around body rows 1 to 9 and columns 1 to 5. Two subclasses override CreateCellEditor: one only
 * records each request, and the other attaches a recording editor, so the tests can see how keys
 * are split between the editor and the grid.
 */
#include "GridFixture.h"

#include "reportcontrol/grid/window/CHostedTableCtrl.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/VirtualKeys.h"
#include "reportcontrol/grid/window/editors/CellEditor.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridNames.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlyn;
using grid_test::makeGrid;
using grid_test::RecordingEvents;
using grid_test::PaintRecorder;

namespace {

using grid_test::focusAt;

// The centre of a cell in client coordinates.
QPoint centre(CTableCtrl &grid, int row, int col)
{
    // CellRect fills its out parameter, and the body rows and columns of these grids all fit in
    // the client area.
    QRect rect;
    grid.CellRect(row, col, rect);
    return rect.center();
}

// A double click as the window system delivers it: press, release, double click, release.
void doubleClick(QWidget *view, QPoint at)
{
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
}


// A starting cell, the key and modifiers, the Enter direction to set, and the cell the focus
// should end on.
struct KeyCase {
    int row, col;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool enterRight;
    int toRow, toCol;
};

TEST(Keys, NavigationMovesTheFocusCell)
{
    // Rows 1..9 and columns 1..5 are the body; everything fits the client.
    const KeyCase cases[] = {
        {2, 2, Qt::Key_Down, Qt::NoModifier, true, 3, 2},
        {9, 2, Qt::Key_Down, Qt::NoModifier, true, 9, 2},
        {2, 2, Qt::Key_Up, Qt::NoModifier, true, 1, 2},
        {1, 2, Qt::Key_Up, Qt::NoModifier, true, 1, 2},
        {2, 2, Qt::Key_Right, Qt::NoModifier, false, 2, 3},
        {2, 5, Qt::Key_Right, Qt::NoModifier, false, 2, 5},
        {2, 1, Qt::Key_Left, Qt::NoModifier, false, 2, 1},
        {2, 3, Qt::Key_Tab, Qt::NoModifier, false, 2, 4},
        {2, 5, Qt::Key_Tab, Qt::NoModifier, false, 3, 1},
        {9, 5, Qt::Key_Tab, Qt::NoModifier, false, 9, 5},
        {3, 1, Qt::Key_Backtab, Qt::ShiftModifier, false, 2, 5},
        {1, 1, Qt::Key_Backtab, Qt::ShiftModifier, false, 1, 1},
        {2, 2, Qt::Key_Return, Qt::NoModifier, false, 3, 2},
        {9, 2, Qt::Key_Return, Qt::NoModifier, false, 1, 3},
        {9, 5, Qt::Key_Return, Qt::NoModifier, false, 1, 5},
        {2, 2, Qt::Key_Return, Qt::NoModifier, true, 2, 3},
        {2, 5, Qt::Key_Return, Qt::NoModifier, true, 3, 1},
        {5, 3, Qt::Key_Home, Qt::NoModifier, false, 1, 3},
        {2, 3, Qt::Key_End, Qt::NoModifier, false, 9, 3},
        {2, 3, Qt::Key_PageDown, Qt::NoModifier, false, 9, 3}, // nothing to scroll: as End
        {6, 3, Qt::Key_PageUp, Qt::NoModifier, false, 1, 3},   // as Home
    };
    // A fresh grid for each case; the Enter direction is set after focusAt, so the case's own
    // setting is the one in effect.
    for (const KeyCase &c : cases) {
        auto grid = makeGrid(10, 6);
        focusAt(*grid, c.row, c.col);
        grid->SetEnterRight(c.enterRight);
        QTest::keyClick(grid.get(), c.key, c.mods);
        EXPECT_EQ(grid->GetCurCell(), (CellPos{c.toRow, c.toCol}))
            << "from " << c.row << "," << c.col << " key " << QKeySequence(c.key).toString().toStdString();
        // Every move collapses the selection to the new focus cell.
        EXPECT_EQ(grid->Selection(), (CellRange{c.toRow, c.toCol, c.toRow, c.toCol}));
    }
}

TEST(Keys, ArrowsSetTheEnterDirection)
{
    auto grid = makeGrid(10, 6);
    focusAt(*grid, 2, 2);
    EXPECT_TRUE(grid->EnterRight()); // after a reset Enter moves right
    // Down turns Enter to moving down, so Return goes from 3,2 to 4,2; Left turns it back to
    // moving right, so Return then goes from 4,1 to 4,2.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_FALSE(grid->EnterRight());
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{4, 2}));
    QTest::keyClick(grid.get(), Qt::Key_Left);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{4, 2}));

    grid->SetEnterRight(false);
    grid->SetFocusCellShape(0x0100); // an Enter direction of 1 moves right as well
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{4, 3}));

    // SetCellFocus into the focus row makes Enter move right.
    EXPECT_FALSE(grid->SetCellFocus(0, 3));
    EXPECT_FALSE(grid->SetCellFocus(3, 0));
    grid->SetEnterRight(false);
    EXPECT_TRUE(grid->SetCellFocus(4, 5));
    EXPECT_TRUE(grid->EnterRight());
    EXPECT_EQ(grid->GetCurCell().row, 4);
    EXPECT_EQ(grid->GetCurCell().col, 5);
}

TEST(Keys, CoveredAndLockedCellsArePassedOver)
{
    auto grid = makeGrid(10, 6);
    // Rows 3 and 4 of column 2 are merged by hand with row 4 covered, so Down from 3,2 skips to
    // 5,2; the locked cell 2,3 makes Right from 2,2 land on 2,4.
    for (int r = 3; r <= 4; ++r) {
        TableCell *cell = grid->CellRecordAt(r, 2);
        cell->m_nMasterRow = 3;
        cell->m_nSpanRows = 1;
        cell->m_bCovered = r == 4;
    }
    grid->CellRecordAt(2, 3)->m_bFixed = 1;
    focusAt(*grid, 3, 2);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{5, 2}));
    focusAt(*grid, 2, 2);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{2, 4}));
    // Enter down the last column of a table whose cells below are all locked wraps to the top.
    for (int r = 6; r <= 9; ++r)
        grid->CellRecordAt(r, 5)->m_bFixed = 1;
    focusAt(*grid, 5, 5);
    grid->SetEnterRight(false);
    // With no free cell below 5,5 in the last column, Return lands on 6,1 and turns Enter to
    // moving right.
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{6, 1}));
    EXPECT_TRUE(grid->EnterRight());
}

TEST(Keys, ShiftArrowExtendsFromTheAnchor)
{
    auto grid = makeGrid(10, 6);
    focusAt(*grid, 2, 2);
    // A plain Down first puts the anchor at 3,2; Shift steps then extend to 4,3, which the names
    // show as B3 to C4 for columns 2 and 3.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClick(grid.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{4, 3}));
    EXPECT_EQ(grid->Selection(), (CellRange{3, 2, 4, 3}));
    EXPECT_EQ(grid->names().SelectionStartCell(), QStringLiteral("B3"));
    EXPECT_EQ(grid->names().SelectionEndCell(), QStringLiteral("C4"));
    // Ctrl+A selects the whole body, rows 1 to 9 and columns 1 to 5.
    QTest::keyClick(grid.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->Selection(), (CellRange{1, 1, 9, 5}));
}

TEST(Keys, KeysScrollTheFocusCellIntoView)
{
    // A 200 by 30 grid in a 400 by 300 view, rendered after each key, so that 20 steps down from
    // row 1 must scroll.
    auto grid = makeGrid(200, 30, QSize(400, 300));
    focusAt(*grid, 1, 1);
    grid_test::render(*grid);
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(grid.get(), Qt::Key_Down);
        grid_test::render(*grid);
    }
    EXPECT_EQ(grid->GetCurCell(), (CellPos{21, 1}));
    EXPECT_GT(grid->VScrollPos(), 0);
    EXPECT_TRUE(grid->IsCellInView(21, 1));
    QRect rect;
    grid->CellRect(21, 1, rect);
    EXPECT_LT(rect.top(), 300);

    // Page Down moves the focus by the rows the view moved, and keeps it in view.
    QTest::keyClick(grid.get(), Qt::Key_PageDown);
    grid_test::render(*grid);
    // Page Down moves the focus by more than five rows past 21.
    EXPECT_GT(grid->GetCurCell().row, 21 + 5);
    EXPECT_TRUE(grid->IsCellInView(grid->GetCurCell().row, 1));

    QTest::keyClick(grid.get(), Qt::Key_Home);
    EXPECT_EQ(grid->VScrollPos(), 0);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{1, 1}));

    // Twelve tabs from 1,1 reach column 13, which horizontal scrolling must bring into view.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(grid.get(), Qt::Key_Tab);
        grid_test::render(*grid);
    }
    EXPECT_EQ(grid->GetCurCell(), (CellPos{1, 13}));
    EXPECT_TRUE(grid->IsCellInView(1, 13));
}

TEST(Keys, HomeRepaintsTheBlockItLeaves)
{
    auto grid = makeGrid(10, 6);
    grid_test::focusGrid(*grid);
    // The focus is at 5,4 with the block 3,2 to 5,4 selected; Home moves it to 1,4.
    grid->SetCurCell(5, 4);
    grid->SelectRange(3, 2, 5, 4);
    PaintRecorder paints;
    grid->viewport()->installEventFilter(&paints);
    QApplication::processEvents();
    // Paints queued so far are processed and cleared, so only what Home repaints is measured.
    paints.painted = QRegion();
    QTest::keyClick(grid.get(), Qt::Key_Home); // at the top already: nothing scrolls
    QApplication::processEvents();
    EXPECT_EQ(grid->GetCurCell(), (CellPos{1, 4}));
    // Cell 4,3 lies inside the old block, so its repaint shows the block being cleared without any
    // scroll.
    EXPECT_TRUE(paints.painted.contains(centre(*grid, 4, 3)));
}

TEST(Keys, HostCanTakeAKeyOverAndNoMoveHoldsTheFocus)
{
    auto grid = makeGrid(10, 6);
    RecordingEvents events;
    grid->SetEventSink(&events);
    focusAt(*grid, 2, 2);
    events.log.clear();
    // When the host answers false for the key, it keeps the key: the key is logged and the focus
    // stays at 2,2.
    events.disposeAnswer = false;
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{2, 2}));
    EXPECT_EQ(events.log, QStringList{QStringLiteral("key 40")});

    events.disposeAnswer = true;
    // With moves disallowed, neither keys nor clicks change the focus cell until moves are allowed
    // again.
    grid->SetAllowMove(false);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{2, 2}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 5, 4));
    EXPECT_EQ(grid->GetCurCell(), (CellPos{2, 2}));
    grid->SetAllowMove(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 5, 4));
    EXPECT_EQ(grid->GetCurCell(), (CellPos{5, 4}));
}

TEST(Keys, FocusEventsNameAliasAndFieldCells)
{
    auto grid = makeGrid(10, 6);
    RecordingEvents events;
    grid->SetEventSink(&events);
    // The table is set up directly, with an alias on 1,2, a record range and a field named Amount,
    // so that focus events name them.
    CellTable &t = grid->table();
    t.cellAt(1, 2)->m_strText = QStringLiteral("门店");
    t.aliases().append({t.cellAt(1, 2)->id(), QStringLiteral("ShopName"), QString()});
    t.recordRange() = RecordRange{4, 1, 8, 5, 0, 4};
    t.fieldNames().append({0, 3, QStringLiteral("Amount"), 0, QString(), QString()});
    t.cellAt(6, 3)->m_strText = QStringLiteral("12.5");

    grid->FocusCell(1, 2);
    grid->FocusCell(6, 3);
    grid->FocusCell(6, 2);
    grid->FocusCell(2, 2);
    // The field event ends with the record number: row 6 counted from the range's first row, 4,
    // gives 2; plain cells log nothing after their position.
    EXPECT_EQ(events.log, (QStringList{QStringLiteral("focusAlias 1,2 ShopName 门店"),
                                       QStringLiteral("focusField 6,3 Amount 12.5 2"),
                                       QStringLiteral("focus 6,2 "), QStringLiteral("focus 2,2 ")}));
    // Focusing the field cell set the current record row to 6, and the later plain cells left it
    // there.
    EXPECT_EQ(t.recordRange().currentRow, 6);
    // The event carries the cell's place: left edge, bottom edge, width and height.
    EXPECT_EQ(events.lastPlace.x, 90);
    EXPECT_EQ(events.lastPlace.y, 67);
    EXPECT_EQ(events.lastPlace.width, 59);
    EXPECT_EQ(events.lastPlace.height, 23);
    EXPECT_EQ(events.lastPlace.window, grid.get());
    // Inside a merged area the place is that of the whole area.
    grid_test::merge(*grid, 2, 4, 3, 5);
    grid->FocusCell(3, 5);
    // Focusing 3,5 reports the area 2,4 to 3,5: the width 119 is two 59-pixel columns plus one,
    // and the height 47 is two 23-pixel rows plus one.
    EXPECT_EQ(events.lastPlace.x, 210);
    EXPECT_EQ(events.lastPlace.y, 91);
    EXPECT_EQ(events.lastPlace.width, 119);
    EXPECT_EQ(events.lastPlace.height, 47);

    {
        // A running load owns the current record row.
        const TableLoadSlot::WorkerPtr load = grid->LoadSlot().Register();
        grid->FocusCell(7, 3);
        EXPECT_EQ(t.recordRange().currentRow, 6);
        grid->LoadSlot().Unregister(load);
    }

    // A host that refuses the edit keeps typing from starting one.
    events.editAnswer = false;
    grid->FocusCell(3, 3);
    EXPECT_FALSE(grid->EditResult());
}

// Records each editor request as row, character, child id and the rectangle's top-left, and
// reports success without creating a widget.
class EditRecordingGrid : public CTableCtrl {
public:
    QStringList edits;
    bool CreateCellEditor(const QRect &rect, int, int childId, TableCell *cell, int character) override
    {
        edits << QStringLiteral("%1 %2 %3 %4,%5").arg(cell->row()).arg(character).arg(childId).arg(rect.left()).arg(rect.top());
        return true;
    }
};

TEST(Mouse, ClicksMoveTheFocusAndAClickOnTheFocusCellEdits)
{
    EditRecordingGrid grid;
    grid_test::showGrid(grid, 10, 6);
    RecordingEvents events;
    grid.SetEventSink(&events);
    focusAt(grid, 2, 2);
    events.log.clear();

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centre(grid, 3, 3));
    EXPECT_EQ(grid.GetCurCell(), (CellPos{3, 3}));
    EXPECT_TRUE(grid.edits.isEmpty());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centre(grid, 3, 3));
    // The second click on the focus cell asks for an editor on row 3 with character 1 for the
    // mouse, child id 8, and a rectangle starting at 150,68.
    EXPECT_EQ(grid.edits, QStringList{QStringLiteral("3 1 8 150,68")});
    EXPECT_EQ(events.log.first(), QStringLiteral("click 3,3"));

    // A locked cell takes the click but not the focus, unless FixedCellSelect is on.
    grid.CellRecordAt(5, 2)->m_bFixed = 1;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centre(grid, 5, 2));
    EXPECT_EQ(grid.GetCurCell(), (CellPos{3, 3}));
    EXPECT_EQ(events.log.last(), QStringLiteral("click 5,2"));
    grid.SetFixedCellSelect(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centre(grid, 5, 2));
    EXPECT_EQ(grid.GetCurCell(), (CellPos{5, 2}));

    // Shift+click spans from the focus cell.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(grid, 7, 4));
    EXPECT_EQ(grid.Selection(), (CellRange{5, 2, 7, 4}));

    // Typing starts an edit with the character; a double click with the mouse character 1.
    grid.edits.clear();
    QTest::keyClick(&grid, Qt::Key_X, Qt::NoModifier);
    // The X key arrives as the lower-case character 120, and the edit opens on row 5, the focus
    // cell after the Shift+click.
    EXPECT_EQ(grid.edits, QStringList{QStringLiteral("5 120 8 90,116")});
    // Delete clears, even where the keyboard sends it with the character DEL; it types nothing.
    grid.edits.clear();
    QTest::sendKeyEvent(QTest::Click, &grid, Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier);
    EXPECT_TRUE(grid.edits.isEmpty());
}

TEST(Mouse, DragSelectsUnlessMultiSelectIsOff)
{
    auto grid = makeGrid(10, 6);
    focusAt(*grid, 1, 1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 2, 2));
    QTest::mouseMove(grid->viewport(), centre(*grid, 4, 3));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 4, 3));
    EXPECT_EQ(grid->Selection(), (CellRange{2, 2, 4, 3}));

    // With multi-select off, a drag leaves only the pressed cell selected.
    grid->SetMultiSelect(false);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 6, 2));
    QTest::mouseMove(grid->viewport(), centre(*grid, 8, 4));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 8, 4));
    EXPECT_EQ(grid->Selection(), (CellRange{6, 2, 6, 2}));
}

TEST(Mouse, RulerClicksSelectWholeColumnsAndRows)
{
    auto grid = makeGrid(10, 6);
    focusAt(*grid, 1, 1);
    // A click on ruler row 0 selects a whole column of the body; a click on ruler column 0 selects
    // a whole row; a click on the corner selects everything.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 0, 3));
    EXPECT_EQ(grid->Selection(), (CellRange{1, 3, 9, 3}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 4, 0));
    EXPECT_EQ(grid->Selection(), (CellRange{4, 1, 4, 5}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(grid->Selection(), (CellRange{1, 1, 9, 5}));
}

TEST(Mouse, RulerBordersSizeColumnsAndRows)
{
    auto grid = makeGrid(10, 6);
    focusAt(*grid, 1, 1);
    QWidget *view = grid->viewport();
    // Column 3 spans x 150..209; a press 2 pixels right of its left border sizes column 2.
    QTest::mouseMove(view, QPoint(152, 10));
    EXPECT_EQ(grid->MouseMode(), MouseOverColBorder);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(152, 10));
    EXPECT_EQ(grid->MouseMode(), MouseSizingCol);
    QTest::mouseMove(view, QPoint(190, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(190, 10));
    // Column 2 starts at x 90, so releasing at 190 makes it 100 wide, while column 3 keeps its 60.
    EXPECT_EQ(grid->structure().GetColWidth(2), 190 - 90);
    EXPECT_EQ(grid->structure().GetColWidth(3), 60);
    EXPECT_EQ(grid->MouseMode(), MouseIdle);

    // Released where it was pressed, nothing changes.
    QTest::mouseMove(view, QPoint(189, 10));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(189, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(189, 10));
    EXPECT_EQ(grid->structure().GetColWidth(2), 100);

    // A row's bottom border in the ruler column; the size cannot go above the row's top.
    QTest::mouseMove(view, QPoint(10, 66));
    EXPECT_EQ(grid->MouseMode(), MouseOverRowBorder);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 66));
    QTest::mouseMove(view, QPoint(10, 30));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
    EXPECT_EQ(grid->structure().GetRowHeight(2), 0);
    EXPECT_EQ(grid->structure().GetRowHeight(3), 24);
}

TEST(Mouse, DoubleClickRunsTheCellScriptOrEdits)
{
    EditRecordingGrid grid;
    grid_test::showGrid(grid, 10, 6);
    RecordingEvents events;
    grid.SetEventSink(&events);
    // The spy sees runCellScript with the row and column of the cell whose script runs.
    QSignalSpy scripts(&grid, &CTableCtrl::runCellScript);
    focusAt(grid, 2, 2);
    grid.CellRecordAt(3, 3)->m_strScript = QStringLiteral("MsgBox 1");

    doubleClick(grid.viewport(), centre(grid, 3, 3));
    EXPECT_EQ(scripts.count(), 1);
    EXPECT_EQ(scripts.first(), (QList<QVariant>{3, 3}));
    EXPECT_TRUE(events.log.contains(QStringLiteral("dblclick 3,3")));

    grid.edits.clear();
    // Cell 4,4 has no script, so the double click opens an editor instead.
    doubleClick(grid.viewport(), centre(grid, 4, 4));
    EXPECT_EQ(scripts.count(), 1); // no script, no script run
    EXPECT_FALSE(grid.edits.isEmpty());
}

TEST(Mouse, ContextMenuReportsTheCell)
{
    auto grid = makeGrid(10, 6);
    RecordingEvents events;
    grid->SetEventSink(&events);
    const QPoint at = centre(*grid, 2, 3);
    // A context menu event at the centre of cell 2,3 is reported to the host with that cell.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    EXPECT_EQ(events.log, QStringList{QStringLiteral("menu 2,3")});
}


// An in-place editor that records what the grid hands it; it keeps Left and Right for itself.
class RecordingEditor final : public QWidget, public CellEditor {
public:
    // keyDown returns true only for Left and Right, keeping them; the grid handles every other key
    // after the editor has seen it.
    explicit RecordingEditor(QWidget *parent) : QWidget(parent) {}
    QStringList log;
    bool keyDown(int key, int) override
    {
        log << QStringLiteral("key %1").arg(key);
        return key == vk::Left || key == vk::Right;
    }
    void typeCharacter(int character) override { log << QStringLiteral("type ") + QChar(char16_t(character)); }
    void inputMethod(QInputMethodEvent &event) override { log << QStringLiteral("ime ") + event.commitString(); }
};

class EditingGrid final : public CTableCtrl {
public:
    RecordingEditor *editor = nullptr;
    QStringList opened;
    // Logs the row, the child id and the starting character, then creates a recording editor over
    // the cell and attaches it, so later input goes through it.
    bool CreateCellEditor(const QRect &rect, int, int childId, TableCell *cell, int character) override
    {
        opened << QStringLiteral("%1 %2 ").arg(cell->row()).arg(childId) + QChar(char16_t(character));
        editor = new RecordingEditor(viewport());
        editor->setGeometry(rect);
        return AttachCellEditor(editor);
    }
};

TEST(Editing, TheOpenEditorGetsTheKeysOfItsEdit)
{
    EditingGrid grid;
    grid_test::showGrid(grid, 10, 6);
    focusAt(grid, 2, 2);
    // Typing A opens the editor with the lower-case character; from then on, B reaches it first as
    // a key and then as the character b, and no second editor opens.
    QTest::keyClick(&grid, Qt::Key_A);
    ASSERT_TRUE(grid.editor);
    EXPECT_EQ(grid.opened, QStringList{QStringLiteral("2 8 a")});
    QTest::keyClick(&grid, Qt::Key_B);
    QTest::keyClick(&grid, Qt::Key_Right); // the editor's
    EXPECT_EQ(grid.GetCurCell(), (CellPos{2, 2}));
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("价"));
    // The committed input-method text reaches the open editor.
    QCoreApplication::sendEvent(&grid, &composed);
    QTest::keyClick(&grid, Qt::Key_Down); // not the editor's: the focus moves on
    EXPECT_EQ(grid.GetCurCell(), (CellPos{3, 2}));
    EXPECT_EQ(grid.editor->log, (QStringList{QStringLiteral("key %1").arg(int('B')), QStringLiteral("type b"),
                                             QStringLiteral("key %1").arg(vk::Right), QStringLiteral("ime 价"),
                                             QStringLiteral("key %1").arg(vk::Down)}));
    EXPECT_EQ(grid.opened.size(), 1);
}

} // namespace
