// The control's side of in-place editing: the members that set masks and list buttons and read the
// open list, the cell button's click and the list's change heard on both event interfaces, and
// in-cell push buttons that run their scripts after the click and come back with a saved report.
#include "ControlFixture.h"

#include "reportcontrol/grid/window/CInCellButton.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/editors/CInComboBox.h"
#include "reportcontrol/grid/window/GridCellObjects.h"

#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;

using control_test::cell;
using control_test::i2;

// Runs queued work such as a button's deferred script, then frees widgets scheduled for deletion,
// so checks see the settled state.
void settle()
{
    QApplication::processEvents();
    // processEvents does not deliver deferred deletions here; sending them explicitly frees
    // objects released with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(InCellControls, MaskAndListButtonMembers)
{
    Control c;
    struct Call {
        const char *member;
        std::initializer_list<Variant> args;
        Variant result;
    };
    // The calls run in order on one control, so each depends on the ones before. Row or column 99
    // and row -1 fail. Adding a list button changes the cell type, and deleting it restores Text.
    // With no focused button cell the click answers false, and with no open list GetItemString is
    // empty.
    const Call calls[] = {
        {"SetCellMask", {i2(2), i2(2), Variant("[0-9]-[0-9]")}, Variant(true)},
        {"GetCellMask", {i2(2), i2(2)}, Variant("[0-9]-[0-9]")},
        {"SetCellMask", {i2(99), i2(2), Variant("[0-9]")}, Variant(false)},
        {"GetCellMask", {i2(2), i2(99)}, Variant("")},
        {"AddInCellListButton", {i2(3), i2(2)}, Variant(true)},
        {"AddInCellListButton", {i2(3), i2(99)}, Variant(false)},
        {"GetCellType", {i2(3), i2(2)}, i2(vorlyn::CellKind::ListButton)},
        {"ClickedInCellPlaceButton", {}, Variant(false)},
        {"GetItemString", {i2(0), i2(0)}, Variant("")},
        {"DeleteInCellListButton", {i2(3), i2(2)}, Variant(true)},
        {"DeleteInCellListButton", {i2(-1), i2(2)}, Variant(false)},
        {"GetCellType", {i2(3), i2(2)}, i2(vorlyn::CellKind::Text)},
    };
    for (const Call &k : calls)
        EXPECT_EQ(c.call(QString::fromLatin1(k.member), k.args), k.result) << k.member;
}

TEST(InCellControls, TheCellButtonsClickAndTheListsChangeReachBothInterfaces)
{
    Control c;
    c.call(QStringLiteral("AddInCellListButton"), {i2(3), i2(2)});
    c.call(QStringLiteral("SetCell"), {i2(3), i2(2), Variant("甲")});
    c.call(QStringLiteral("SetCellFocus"), {i2(3), i2(2)});
    c.events.entries.clear();
    EXPECT_EQ(c.call(QStringLiteral("ClickedInCellPlaceButton")), Variant(true));
    const QStringList clicks = c.events.entries.filter(QStringLiteral("OnInPlaceButtonClicked"));
    // Each event arrives twice: once through the "Vorlyn" object and once on the control's own
    // event interface.
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_TRUE(clicks[0].startsWith(QStringLiteral("Vorlyn.OnInPlaceButtonClicked(3,2,甲,")));
    EXPECT_TRUE(clicks[1].startsWith(QStringLiteral("OnInPlaceButtonClicked(3,2,甲,")));

    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    // Attaches a list to cell (4,2) and fills the first column of three rows with the codes 01 to
    // 03.
    vorlyn::ComboData *list = grid.cellObjects().AttachComboData(4, 2, 2, vorlyn::ComboData::kFramedStyle, -1);
    for (const char *code : {"01", "02", "03"}) {
        list->AddListRow();
        list->SetListCell(0, QString::fromLatin1(code));
    }
    c.call(QStringLiteral("SetCellType"), {i2(4), i2(2), i2(vorlyn::CellKind::ComboBox)});
    c.call(QStringLiteral("SetCell"), {i2(4), i2(2), Variant("01")});
    c.call(QStringLiteral("SetCellFocus"), {i2(4), i2(2)});
    // The editor exists only once the combo cell has focus, and it is found by its object name.
    auto *box = grid.findChild<vorlyn::CInComboBox *>(QStringLiteral("CInComboBox"));
    ASSERT_TRUE(box);
    c.events.entries.clear();
    // Down moves the selection from "01" to "02" and writes it into the cell.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(c.events.entries.filter(QStringLiteral("OnInComboBoxChanged")),
              (QStringList{QStringLiteral("Vorlyn.OnInComboBoxChanged(1,3,2)"), QStringLiteral("OnInComboBoxChanged(1,3,2)")}));
    EXPECT_EQ(cell(c, 4, 2), QStringLiteral("02"));
}

TEST(InCellControls, APushButtonRunsItsScriptOnceAfterTheClickAndComesBackWithTheReport)
{
    testing_support::MessageRecorder recorder;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("buttons.vO"));
    {
        Control c;
        c.call(QStringLiteral("CreateTable"), {i2(20), i2(6)});
        // The button's script appends "x" to cell (1,3), so running it twice would show as "xx".
        c.ctrl().grid().AddCellControl(3, 2, 0, 0, 0, 0, QStringLiteral("计数"),
                                       QStringLiteral("SetCell 1, 3, GetCell(1, 3) & \"x\""));
        auto *button = c.ctrl().grid().findChild<vorlyn::CInCellButton *>(QStringLiteral("CInCellButton"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The script is queued by the click, not run inside it.
        EXPECT_EQ(cell(c, 1, 3), QString()) << "the script runs after the click";
        settle();
        EXPECT_EQ(cell(c, 1, 3), QStringLiteral("x"));
        settle();
        EXPECT_EQ(cell(c, 1, 3), QStringLiteral("x")) << "once";
        // Clearing the cell before saving makes the "x" after reopening come from a new click.
        c.call(QStringLiteral("SetCell"), {i2(1), i2(3), Variant("")});
        EXPECT_EQ(c.call(QStringLiteral("SaveAs"), {Variant(file)}), Variant(true));
    }
    Control c;
    EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(file)}), Variant(true));
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    // After reopening, the saved button is restored once and laid exactly over cell (3,2).
    ASSERT_EQ(grid.CellControls().size(), 1);
    auto *button = grid.findChild<vorlyn::CInCellButton *>(QStringLiteral("CInCellButton"));
    ASSERT_TRUE(button);
    QRect rect;
    grid.CellRect(3, 2, rect);
    EXPECT_EQ(button->geometry(), rect);
    EXPECT_EQ(button->text(), QStringLiteral("计数"));
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(cell(c, 1, 3), QStringLiteral("x"));

    // Its row deleted, the button goes with it; a click where it was and a save touch nothing freed.
    EXPECT_EQ(c.call(QStringLiteral("DeleteRow"), {i2(3)}), Variant(true));
    settle();
    EXPECT_TRUE(grid.CellControls().isEmpty());
    // A click where the freed button stood must reach nothing that was deleted.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    settle();
    EXPECT_EQ(c.call(QStringLiteral("SaveAs"), {Variant(file)}), Variant(true));
    Control reopened;
    EXPECT_EQ(reopened.call(QStringLiteral("OpenDoc"), {Variant(file)}), Variant(true));
    EXPECT_TRUE(reopened.ctrl().grid().CellControls().isEmpty());
    // No message may appear during the whole test; the last one is printed if one does.
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

} // namespace
