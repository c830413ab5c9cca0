// The windows the grid lays over cells, found by object name and driven with keys and the mouse: the
// drop-down list of a list cell, the date picker of a date cell, in-cell push buttons and the cell
// button of a button text cell, with the events the grid raises for them.
#include "GridFixture.h"

#include "reportcontrol/grid/window/CCellButton.h"
#include "reportcontrol/grid/window/CInCellButton.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/window/GridCells.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/editors/CInCellDateEdit.h"
#include "reportcontrol/grid/window/editors/CInComboBox.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridCellObjects.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

using grid_test::focusAt;
using grid_test::settle;


// Events of the list and of the cell button, with what GetItemString gives inside the list's.
class ControlEvents final : public grid_test::RecordingEvents {
public:
    // Set by Fixture before the sink is attached, because the list event below reads item strings
    // back from this grid while it runs.
    CTableCtrl *grid = nullptr;
    // Logs the chosen row index, the row and column counts passed in, and the first two columns of
    // that row as GetItemString gives them during the event; once the event has returned,
    // GetItemString on the same row gives "", as the choice test checks.
    void OnInComboBoxChanged(int index, int rows, int cols) override
    {
        log << QStringLiteral("combo %1 %2 %3 [%4|%5]")
                   .arg(index)
                   .arg(rows)
                   .arg(cols)
                   .arg(grid->GetItemString(index, 0), grid->GetItemString(index, 1));
    }
    // Each log line ends with a space and then the place, so a test can build the expected prefix
    // from its case and append the place it computes from CellRect.
    void OnInPlaceButtonClicked(int row, int col, const QString &value, const CellPlace &p) override
    {
        log << QStringLiteral("inplace %1,%2 %3 ").arg(row).arg(col).arg(value) + place(p);
    }
    void OnClickedAliasCellButton(int row, int col, const QString &alias, const QString &value, const CellPlace &p) override
    {
        log << QStringLiteral("alias %1,%2 %3 %4 ").arg(row).arg(col).arg(alias, value) + place(p);
    }
    // The number logged after the value is the record id; in the click test it is 0 for row 3 and
    // 1 for row 4 of a record range starting at row 3.
    void OnClickedFieldCellButton(int row, int col, const QString &field, const QString &value, int recordId,
                                  const CellPlace &p) override
    {
        log << QStringLiteral("field %1,%2 %3 %4 %5 ").arg(row).arg(col).arg(field, value).arg(recordId) + place(p);
    }
    // Formats the place as x, y, width and height; the click test rebuilds the same string from
    // the cell's rectangle, with y taken as the rectangle's bottom.
    static QString place(const CellPlace &p)
    {
        return QStringLiteral("%1 %2 %3 %4").arg(p.x).arg(p.y).arg(p.width).arg(p.height);
    }
};


// Each test builds its own grid and sink, so no list, button or focus carries over from one case
// to the next.
struct Fixture {
    Fixture()
    {
        grid_test::showGrid(grid, 30, 20);
        // Must come before SetEventSink, because a list event reached through the sink
        // dereferences this pointer.
        events.grid = &grid;
        grid.SetEventSink(&events);
        grid_test::focusGrid(grid);
    }
    // A list of goods: code, name, unit.
    void goodsList(int row, int col)
    {
        // Three columns; the last argument names a hidden column (the hidden-column test passes 1
        // and sees column 1 dropped), so -1 here hides none.
        ComboData *list = grid.cellObjects().AttachComboData(row, col, 3, ComboData::kFramedStyle, -1);
        static const char *const goods[3][3] = {{"A01", "大米", "袋"}, {"B02", "面粉", "包"}, {"C03", "食用油", "桶"}};
        for (const auto &r : goods) {
            // SetListCell writes into the row AddListRow just made current; with no rows it fails,
            // as the list data test shows.
            list->AddListRow();
            for (int c = 0; c < 3; ++c)
                list->SetListCell(c, QString::fromUtf8(r[c]));
        }
        // Marking the cell as a list cell is what makes focusing it open the drop-down; the list
        // data alone does not change the kind.
        grid.CellRecordAt(row, col)->m_nKind = CellKind::ComboBox;
    }
    CTableCtrl grid;
    ControlEvents events;
};

TEST(ListCells, TheListOpensOnTheRowHoldingTheCellsText)
{
    // The cell text is matched against every column of every row: "B02" is a code in row 1, while
    // "食用油" and "桶" are the name and unit of row 2; text that matches nothing, including the empty
    // string, leaves the list on -1.
    const std::pair<const char *, int> cases[] = {{"B02", 1}, {"食用油", 2}, {"桶", 2}, {"大米", 0}, {"无", -1}, {"", -1}};
    for (const auto &[text, index] : cases) {
        Fixture f;
        f.goodsList(3, 2);
        f.grid.CellRecordAt(3, 2)->m_strText = QString::fromUtf8(text);
        focusAt(f.grid, 3, 2);
        auto *box = f.grid.findChild<CInComboBox *>("CInComboBox");
        ASSERT_TRUE(box) << text;
        EXPECT_EQ(box->currentIndex(), index) << text;
        EXPECT_EQ(box->property("childId").toInt(), kDropDownChildId);
        // The drop-down is laid exactly over the cell's rectangle as CellRect reports it.
        EXPECT_EQ(box->geometry(), [&] { QRect r; f.grid.CellRect(3, 2, r); return r; }());
    }
}

TEST(ListCells, AChoiceWritesTheFirstColumnAndFiresTheEvent)
{
    Fixture f;
    f.goodsList(3, 2);
    f.grid.CellRecordAt(3, 2)->m_strText = "A01";
    focusAt(f.grid, 3, 2);
    auto *box = f.grid.findChild<CInComboBox *>("CInComboBox");
    ASSERT_TRUE(box);
    // Cleared so that only the events raised by the key press below are compared.
    f.events.log.clear();
    // The list opens on row 0 because the cell holds "A01"; Down moves it to row 1, writes that
    // row's first column "B02" into the cell and fires the event with index 1, 3 rows and 3
    // columns.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(f.grid.CellRecordAt(3, 2)->m_strText, "B02");
    EXPECT_EQ(f.events.log, QStringList{"combo 1 3 3 [B02|面粉]"});
    // Outside the event, GetItemString reads nothing from the list.
    EXPECT_EQ(f.grid.GetItemString(1, 1), "") << "only while the event runs";
    // Enter gives the focus back: the list closes, and no edit was ended.
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    EXPECT_FALSE(f.grid.findChild<CInComboBox *>("CInComboBox"));
    EXPECT_TRUE(f.grid.hasFocus());
    EXPECT_TRUE(f.events.log.filter("exit").isEmpty());
    // Even with the focus back on the grid, a typed character does not start a text edit on this
    // cell.
    EXPECT_FALSE(f.grid.StartCellEdit(3, 2, 'x')) << "the text editor never opens on a list cell";
}

// A list cell merged with its neighbour keeps its list at the area's master: the list opened on the
// covered cell shows it and its choice fires the event.
TEST(ListCells, ACoveredCellOpensTheListOfItsMergedArea)
{
    // Only the master 3,2 holds list data; the covered cell 3,3 is given the list kind itself, and
    // after the merge its drop-down shows the master's three rows.
    Fixture f;
    f.goodsList(3, 2);
    f.grid.CellRecordAt(3, 3)->m_nKind = CellKind::ComboBox;
    ASSERT_TRUE(f.grid.structure().MergeCells(3, 2, 3, 3));
    focusAt(f.grid, 3, 3);
    ASSERT_EQ(f.grid.GetCurCell(), (CellPos{3, 3}));
    auto *box = f.grid.findChild<CInComboBox *>("CInComboBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->count(), 3);
    f.events.log.clear();
    // The cell text is empty, so the list starts at -1 and Down selects row 0, which the event
    // reports with the master's first row.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(f.events.log, QStringList{"combo 0 3 3 [A01|大米]"});
}

TEST(ListCells, ReplacedListDataClosesTheOpenListAndLeavesOneEntry)
{
    Fixture f;
    f.goodsList(3, 2);
    focusAt(f.grid, 3, 2);
    // DropDown reports true while the focus cell's list is open.
    ASSERT_TRUE(f.grid.DropDown());
    // Attaching again to the same cell replaces its data with an empty two-column list; the open
    // drop-down closes, DropDown now fails, and only one list entry remains, with no rows.
    f.grid.cellObjects().AttachComboData(3, 2, 2, ComboData::kFramedStyle, -1);
    EXPECT_FALSE(f.grid.DropDown());
    settle();
    EXPECT_FALSE(f.grid.findChild<CInComboBox *>("CInComboBox"));
    EXPECT_EQ(f.grid.cellObjects().ComboLists().size(), 1);
    EXPECT_EQ(f.grid.cellObjects().ComboLists().front().RowCount(), 0);
}

TEST(ListCells, ListDataRowsAndColumns)
{
    // Two columns, no hidden column, and no rows yet.
    ComboData list{{}, 2, -1, ComboData::kFramedStyle, {}};
    EXPECT_EQ(list.GetListCell(0), "") << "no rows";
    EXPECT_FALSE(list.SetListCell(0, "x")) << "no rows";
    list.AddListRow();
    EXPECT_TRUE(list.SetListCell(1, "b"));
    // Column indexes run from 0, so index 2 lies outside a two-column list: the write fails and
    // the read gives "".
    EXPECT_FALSE(list.SetListCell(2, "c")) << "the column count is outside";
    EXPECT_EQ(list.GetListCell(2), "");
    list.AddListRow();
    list.SetListCell(0, "second");
    // FirstRow and NextRow move the current row that GetListCell and SetListCell work on; the
    // second row was written while it was current after the second AddListRow.
    list.FirstRow();
    EXPECT_EQ(list.GetListCell(1), "b");
    list.NextRow();
    EXPECT_EQ(list.GetListCell(0), "second");
    list.ClearList();
    EXPECT_EQ(list.RowCount(), 0);
    // ClearList resets the column count to 0 as well as dropping the rows.
    EXPECT_EQ(list.columnCount, 0);
}

TEST(ListCells, HiddenColumnsAndFirstRowWidthsShapeTheColumns)
{
    Fixture f;
    ComboData *list = f.grid.cellObjects().AttachComboData(3, 2, 3, ComboData::kFramedStyle, 1);
    list->AddListRow();
    list->SetListCell(0, "A");
    list->SetListCell(1, "hidden");
    list->SetListCell(2, "B");
    list->AddListRow();
    list->SetListCell(0, "a much longer text");
    list->SetListCell(1, "x");
    list->SetListCell(2, "y");
    f.grid.CellRecordAt(3, 2)->m_nKind = CellKind::ComboBox;
    focusAt(f.grid, 3, 2);
    auto *box = f.grid.findChild<CInComboBox *>("CInComboBox");
    ASSERT_TRUE(box);
    // A 300-pixel-wide item row; each frame is a pair of left and right x positions.
    const QRect item(0, 0, 300, box->ItemHeight());
    for (int row : {0, 1}) {
        const auto frames = box->ColumnFrames(item, row);
        ASSERT_EQ(frames.size(), 2u) << "column 1 is hidden";
        // A column that is not last is as wide as its text in the first row plus 12, so the frame
        // for "A" runs from 1 to 1 + advance + 12; the longer text in the second row does not
        // widen it, which is why both rows give the same frames.
        const int narrow = box->fontMetrics().horizontalAdvance("A") + 12;
        EXPECT_EQ(frames[0], std::make_pair(1, 1 + narrow)) << "as wide as the first row's text, row " << row;
        // The last visible column starts where the previous one ends and runs to item.right() - 1,
        // which is 298 here.
        EXPECT_EQ(frames[1], std::make_pair(1 + narrow, item.right() - 1)) << "the last one starts right after";
    }
    QImage image(item.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // The drawing of a row with a hidden column is only run, never compared.
    box->DrawItem(painter, item, 1, true);
}

TEST(ListCells, EightColumnsFromAReportShowFive)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list.vO");
    {
        // The first grid lives in its own scope, so it is destroyed before a second one opens the
        // saved file.
        Fixture f;
        f.grid.names().AddCellAlias(3, 2, "品名", "");
        ComboData *list = f.grid.cellObjects().AttachComboData(3, 2, 8, ComboData::kFramedStyle, -1);
        list->AddListRow();
        for (int c = 0; c < 8; ++c)
            list->SetListCell(c, QStringLiteral("c%1").arg(c));
        f.grid.CellRecordAt(3, 2)->m_nKind = CellKind::ComboBox;
        ASSERT_TRUE(f.grid.files().SaveReport(file).get().ok);
    }
    Fixture f;
    ASSERT_TRUE(f.grid.files().OpenReport(file));
    ASSERT_EQ(f.grid.cellObjects().ComboLists().size(), 1);
    // The reopened data still holds all eight columns; only the drop-down limits what it shows.
    EXPECT_EQ(f.grid.cellObjects().ComboLists().front().columnCount, 8) << "the data keeps what the file holds";
    focusAt(f.grid, 3, 2);
    auto *box = f.grid.findChild<CInComboBox *>("CInComboBox");
    ASSERT_TRUE(box);
    // Five of the eight columns are shown, so column 4 reads "c4" and column 5, like row -1, reads
    // "".
    EXPECT_EQ(box->ColumnCount(), 5);
    EXPECT_EQ(box->GetItemText(0, 4), "c4");
    EXPECT_EQ(box->GetItemText(0, 5), "");
    EXPECT_EQ(box->GetItemText(-1, 0), "");
}

TEST(DateCells, TheCellsDateText)
{
    // Text is accepted as year 年, month 月, day 日, with spaces and leading zeros allowed; other
    // separators, a missing day, month 13, February 30 or text before the year give an invalid
    // QDate.
    const std::pair<const char *, QDate> cases[] = {
        {"2003年4月5日", QDate(2003, 4, 5)}, {"2003年10月15日", QDate(2003, 10, 15)},
        {" 2003年 04月 5日", QDate(2003, 4, 5)}, {"2003-04-05", QDate()}, {"2003年4月", QDate()},
        {"2003年13月5日", QDate()}, {"2003年2月30日", QDate()}, {"日2003年4月", QDate()},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ(parseCellDate(QString::fromUtf8(text)), date) << text;
    // Formatting writes no leading zeros.
    EXPECT_EQ(formatCellDate(QDate(2003, 4, 6)), "2003年4月6日");
}

TEST(DateCells, ThePickerOpensOnTheCellsDateAndWritesEveryChange)
{
    // A cell whose text does not parse opens the picker on today's date.
    const std::pair<const char *, QDate> cases[] = {
        {"2003年4月5日", QDate(2003, 4, 5)}, {"2003-04-05", QDate::currentDate()}, {"2003年13月5日", QDate::currentDate()}};
    for (const auto &[text, opens] : cases) {
        Fixture f;
        f.grid.CellRecordAt(4, 3)->m_nKind = CellKind::Date;
        f.grid.CellRecordAt(4, 3)->m_strText = QString::fromUtf8(text);
        focusAt(f.grid, 4, 3);
        auto *picker = f.grid.findChild<CInCellDateEdit *>("CInCellDateEdit");
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->date(), opens) << text;
    }
    Fixture f;
    f.grid.CellRecordAt(4, 3)->m_nKind = CellKind::Date;
    f.grid.CellRecordAt(4, 3)->m_strText = "2003年4月5日";
    focusAt(f.grid, 4, 3);
    auto *picker = f.grid.findChild<CInCellDateEdit *>("CInCellDateEdit");
    ASSERT_TRUE(picker);
    picker->calendarWidget()->setSelectedDate(QDate(2003, 4, 6));
    // Each setDate writes the formatted date straight into the cell, without ending an edit, so no
    // exit event appears in the log.
    picker->setDate(QDate(2003, 4, 6));
    EXPECT_EQ(f.grid.CellRecordAt(4, 3)->m_strText, "2003年4月6日");
    picker->setDate(QDate(2003, 10, 15));
    EXPECT_EQ(f.grid.CellRecordAt(4, 3)->m_strText, "2003年10月15日");
    EXPECT_TRUE(f.events.log.filter("exit").isEmpty());
}

TEST(DateCells, ThePickerStaysWhileItsCalendarIsOpen)
{
    Fixture f;
    f.grid.CellRecordAt(4, 3)->m_nKind = CellKind::Date;
    focusAt(f.grid, 4, 3);
    // QPointer lets the test see when the picker is later deleted.
    QPointer<CInCellDateEdit> picker = f.grid.findChild<CInCellDateEdit *>("CInCellDateEdit");
    ASSERT_TRUE(picker);
    // The calendar's top-level window; showing it is what Dropped reports.
    QWidget *calendar = picker->calendarWidget()->window();
    calendar->show();
    EXPECT_TRUE(picker->Dropped());
    // While the calendar shows, losing the focus does not remove the picker; once the calendar
    // hides, the picker takes the focus back, and only when the focus moves to the grid does
    // settle() see it deleted.
    QFocusEvent away(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(picker, &away);
    settle();
    ASSERT_TRUE(picker) << "the open calendar keeps it";
    calendar->hide();
    EXPECT_FALSE(picker->Dropped());
    EXPECT_TRUE(picker->hasFocus()) << "the picker takes the focus back";
    f.grid.setFocus();
    settle();
    EXPECT_FALSE(picker);
}

// --- In-cell push buttons ------------------------------------------------------------------------------

TEST(PushButtons, AButtonCoversItsCellAndAClickAsksForItsScriptAfterwards)
{
    Fixture f;
    // The last argument is the button's script; the second call names row 99, which is outside the
    // 30-row grid, so only one control is added.
    f.grid.AddCellControl(3, 2, 0, 0, 0, 0, "合计", "SetCell 1, 1, \"x\"");
    f.grid.AddCellControl(99, 2, 0, 0, 0, 0, "none", "");
    ASSERT_EQ(f.grid.CellControls().size(), 1);
    auto *button = f.grid.findChild<CInCellButton *>("CInCellButton");
    ASSERT_TRUE(button);
    const TableCell *cell = f.grid.CellRecordAt(3, 2);
    EXPECT_EQ(cell->m_nKind, CellKind::PushButton);
    // The cell is not drawn, because the button covers it.
    EXPECT_EQ(cell->m_bNotDrawn, 1);
    QRect rect;
    f.grid.CellRect(3, 2, rect);
    EXPECT_EQ(button->geometry(), rect);
    EXPECT_EQ(button->text(), "合计");
    EXPECT_EQ(button->property("childId").toInt(), kPushButtonChildId);

    // A click records the pressed button at once, but the script signal arrives only when settle()
    // delivers the queued run.
    QSignalSpy runs(&f.grid, &CTableCtrl::runButtonScript);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(f.grid.PressedButton(), button);
    EXPECT_EQ(runs.count(), 0) << "the run is queued after the click";
    settle();
    EXPECT_EQ(runs.count(), 1);

    // Disabled all at once, they do nothing until enabled again.
    f.grid.SendPrivateMessage(UM_BUTTON_DISABLE, 0, 0);
    f.grid.OnButtonPressed(nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(runs.count(), 1);
    EXPECT_EQ(f.grid.PressedButton(), nullptr);
    f.grid.SendPrivateMessage(UM_BUTTON_ENABLE, 0, 0);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(runs.count(), 2);
}

TEST(PushButtons, ScrollingHidesAndShowsThemAtTheirCells)
{
    Fixture f;
    // Column 1 does not scroll horizontally, as the button at 12,1 shows below.
    f.grid.structure().SetNotScrollCount(0, 1);
    f.grid.AddCellControl(3, 3, 0, 0, 0, 0, "行", "");
    f.grid.AddCellControl(12, 1, 0, 0, 0, 0, "冻结列", "");
    auto buttons = f.grid.findChildren<CInCellButton *>("CInCellButton");
    ASSERT_EQ(buttons.size(), 2);
    // findChildren gives no fixed order, so the two buttons are told apart by the id of their
    // cell.
    CInCellButton *rowButton = buttons[0]->Cell() == f.grid.CellRecordAt(3, 3)->id() ? buttons[0] : buttons[1];
    CInCellButton *frozen = rowButton == buttons[0] ? buttons[1] : buttons[0];
    auto at = [&](int row, int col) {
        QRect rect;
        f.grid.CellRect(row, col, rect);
        return rect.topLeft();
    };
    // Four line steps scroll row 3 out of view and hide its button, while the button at row 12
    // moves with its row even though its column does not scroll.
    for (int i = 0; i < 4; ++i)
        f.grid.OnVScroll(ScrollCode::LineDown);
    EXPECT_TRUE(rowButton->isHidden());
    EXPECT_EQ(frozen->pos(), at(12, 1)) << "a scrolled row moves its buttons whatever their column";
    // A thumb position of 0 leaves the buttons where they are; only Top brings row 3 back and
    // shows its button at the cell.
    f.grid.OnVScroll(ScrollCode::ThumbPosition, 0);
    EXPECT_TRUE(rowButton->isHidden()) << "the thumb position moves none";
    f.grid.OnVScroll(ScrollCode::Top);
    EXPECT_FALSE(rowButton->isHidden());
    EXPECT_EQ(rowButton->pos(), at(3, 3));
    const QPoint frozenAt = frozen->pos();
    // After the first horizontal step, column 3's button still matches its cell's new rectangle;
    // the second step scrolls the column out and hides it.
    f.grid.OnHScroll(ScrollCode::LineDown);
    EXPECT_EQ(rowButton->pos(), at(3, 3));
    EXPECT_EQ(frozen->pos(), frozenAt) << "a button in a non-scrolling column stays";
    f.grid.OnHScroll(ScrollCode::LineDown);
    EXPECT_TRUE(rowButton->isHidden()) << "its column scrolled out";
}

TEST(PushButtons, ButtonsFollowTheirCellsAndGoWithThem)
{
    Fixture f;
    f.grid.AddCellControl(5, 2, 0, 0, 0, 0, "删除", "");
    auto *button = f.grid.findChild<CInCellButton *>("CInCellButton");
    ASSERT_TRUE(button);
    // Inserting a row at 2 moves the cell at row 5 to row 6; the button and the cell's not-drawn
    // flag move with it.
    f.grid.structure().InsertRow(2);
    QRect rect;
    f.grid.CellRect(6, 2, rect);
    EXPECT_EQ(button->pos(), rect.topLeft());
    EXPECT_EQ(f.grid.CellRecordAt(6, 2)->m_bNotDrawn, 1);
    f.grid.structure().SetColWidth(1, 150);
    // After the width change, the button is placed again only when RepositionCellControls is
    // called.
    f.grid.RepositionCellControls();
    f.grid.CellRect(6, 2, rect);
    EXPECT_EQ(button->pos(), rect.topLeft());

    // The row is deleted after the click but before settle() runs the queued press, so the button,
    // the pressed pointer, the pending controls and the controls in the snapshot must all be gone.
    QTest::mouseClick(button, Qt::LeftButton);
    f.grid.structure().DeleteRow(6);
    settle();
    EXPECT_TRUE(f.grid.CellControls().isEmpty());
    EXPECT_FALSE(f.grid.findChild<CInCellButton *>("CInCellButton"));
    EXPECT_EQ(f.grid.PressedButton(), nullptr);
    EXPECT_TRUE(f.grid.cellObjects().PendingCellControls().isEmpty());
    EXPECT_TRUE(f.grid.files().SnapshotReport().controls.empty());
}

// --- The cell button --------------------------------------------------------------------------------

TEST(CellButton, AFocusedButtonCellShowsItAtTheRightEnd)
{
    Fixture f;
    // Column 99 lies outside the 20-column grid, so no button is added there.
    EXPECT_TRUE(f.grid.cells().AddInCellListButton(4, 3));
    EXPECT_FALSE(f.grid.cells().AddInCellListButton(4, 99));
    EXPECT_FALSE(f.grid.CellButton()) << "shown when the cell next takes the focus";
    QRect cell;
    f.grid.CellRect(4, 3, cell);
    // Clicked left of the centre, away from the right end where the button will appear.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center() - QPoint(10, 0));
    auto *button = f.grid.findChild<CCellButton *>("CCellButton");
    ASSERT_TRUE(button);
    const int side = f.grid.structure().GetRowHeight(4);
    // The button is a square with the row height as its side, placed at the right end: for a
    // 23-pixel row it spans cell.right() - 23 to cell.right().
    EXPECT_EQ(button->geometry(), QRect(QPoint(cell.right() - side, cell.top()), cell.bottomRight()));
    EXPECT_EQ(button->property("childId").toInt(), kCellButtonChildId);
    // An edit leaves the button its room.
    f.grid.StartCellEdit(4, 3, 1);
    auto *editor = f.grid.findChild<QPlainTextEdit *>("CInCellEdit");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->geometry().right(), cell.right() - side);
    EXPECT_TRUE(f.grid.CellButton());
    QTest::keyClick(editor, Qt::Key_Escape);
    // Keys on the button go back to the grid.
    QTest::keyRelease(f.grid.CellButton(), Qt::Key_Down);
    EXPECT_EQ(f.grid.GetCurCell(), (CellPos{5, 3}));
    settle();
    EXPECT_FALSE(f.grid.findChild<CCellButton *>("CCellButton"));
    // Removing the button returns the cell to a plain text cell.
    EXPECT_TRUE(f.grid.cells().DeleteInCellListButton(4, 3));
    EXPECT_EQ(f.grid.CellRecordAt(4, 3)->m_nKind, CellKind::Text);
}

TEST(CellButton, AClickFiresTheFieldAliasOrInPlaceEvent)
{
    struct Case {
        int row, col;
        bool border3D;
        const char *event; // with x and y
    };
    // With records over A3:D4 and a field on column 2, cells 3,2 and 4,2 give field events with
    // record ids 0 and 1; 3,3 has no field, so it gives an in-place event; the alias on 7,2 gives
    // an alias event, and 7,3 an in-place one.
    const Case cases[] = {
        {3, 2, false, "field 3,2 Name v3 0 "}, {4, 2, true, "field 4,2 Name v4 1 "},
        {3, 3, false, "inplace 3,3 v3 "},      {7, 2, false, "alias 7,2 总计 v7 "},
        {7, 3, true, "inplace 7,3 v7 "},
    };
    for (const Case &c : cases) {
        Fixture f;
        ASSERT_TRUE(f.grid.names().SetVoRecordRange("A3", "D4"));
        ASSERT_TRUE(f.grid.names().AddFieldName(2, "Name", QString()));
        f.grid.names().AddCellAlias(7, 2, "总计", "");
        f.grid.SetBorder3D(c.border3D);
        TableCell *cell = f.grid.CellRecordAt(c.row, c.col);
        cell->m_nKind = CellKind::ListButton;
        cell->m_strText = QStringLiteral("v%1").arg(c.row);
        focusAt(f.grid, c.row, c.col);
        ASSERT_TRUE(f.grid.CellButton());
        f.events.log.clear();
        QTest::mouseClick(f.grid.CellButton(), Qt::LeftButton);
        QRect rect;
        f.grid.CellRect(c.row, c.col, rect);
        // With a 3D border the reported x is 3 pixels to the right of the cell's left edge; y is
        // the cell's bottom.
        const QString place = QStringLiteral("%1 %2 %3 %4")
                                  .arg(rect.left() + (c.border3D ? 3 : 0))
                                  .arg(rect.bottom())
                                  .arg(rect.width())
                                  .arg(rect.height());
        EXPECT_EQ(f.events.log, QStringList{QString::fromUtf8(c.event) + place});
        EXPECT_TRUE(f.grid.hasFocus());
        // The click flag holds while the focus stays on this cell and clears once the focus moves
        // to a cell without a button.
        EXPECT_TRUE(f.grid.ClickedInCellPlaceButton());
        focusAt(f.grid, 10, 5);
        EXPECT_FALSE(f.grid.ClickedInCellPlaceButton()) << "no button shows";
    }
}

// The button of a cell merged over two rows is as wide as the first row is high and as high as the
// whole cell: a click on its lower part reaches it, and the cell's family hits the button exactly
// where the button lies.
TEST(CellButton, AClickOnAMergedCellsLowerPartHitsIt)
{
    Fixture f;
    grid_test::merge(f.grid, 4, 3, 5, 3);
    TableCell *cell = f.grid.CellRecordAt(4, 3);
    cell->m_nKind = CellKind::ListButton;
    cell->m_strText = QStringLiteral("v");
    focusAt(f.grid, 4, 3);
    QWidget *button = f.grid.CellButton();
    ASSERT_TRUE(button);
    QRect merged;
    f.grid.CellRect(4, 3, merged);
    ASSERT_GT(merged.height(), f.grid.structure().GetRowHeight(4));
    // The side is taken from row 4 alone, even though the merged cell is taller.
    const int side = f.grid.structure().GetRowHeight(4);
    const CellFamily &family = familyOf(cell->m_nKind);
    const CellBox box{merged, side};
    const QPoint lowerRight(merged.right() - 2, merged.bottom() - 2);
    const QPoint besideTheButton(merged.right() - side - 1, merged.bottom() - 2);
    // For each point the family's hit test must agree with whatever widget the viewport finds
    // there: beside the button is body, and on the button is the button.
    for (const QPoint &at : {lowerRight, besideTheButton, QPoint(merged.right() - side, merged.top())}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
        const bool onButton = f.grid.viewport()->childAt(at) == button;
        EXPECT_EQ(family.hitTest(*cell, box, at), onButton ? CellHit::Button : CellHit::Body);
    }
    ASSERT_EQ(f.grid.viewport()->childAt(lowerRight), button);
    f.events.log.clear();
    // The viewport point is mapped into the button's coordinates, so the click lands on the lower
    // part of the merged cell.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->mapFrom(f.grid.viewport(), lowerRight));
    ASSERT_EQ(f.events.log.size(), 1);
    EXPECT_TRUE(f.events.log[0].startsWith(QStringLiteral("inplace 4,3 v "))) << f.events.log[0].toStdString();
}

} // namespace
