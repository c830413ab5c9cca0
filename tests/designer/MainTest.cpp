// The designer's main window driven as a user drives it: commands through menu items, toolbar
// buttons and context-menu entries on a selection made with the mouse, the state read back from
// the control by dispatch id (or, for alignment and borders, from the file it saves).
#include "tests/designer/DesignerFixture.h"

#include "designer/VorlynCalls.h"

#include "platform/ui/LockKeys.h"

#include "tests/support/FormDriver.h"
#include "tests/support/PdfText.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace testing_support {
namespace {

using vorlyn::CellPropertyRecord;
using vorlyn::ReportFileData;

// Saved cells are stored row by row with data.cols() - 1 entries per row, and the arguments are
// 1-based: for cols() = 10, cell (4, 2) is index 3*9 + 1 = 28. at() throws for an index past the
// end.
const CellPropertyRecord &cellOf(const ReportFileData &data, int row, int col)
{
    return data.cells.at(std::size_t((row - 1) * (data.cols() - 1) + (col - 1)));
}

// An empty subclass, so the tests below are reported under the name Main.
class Main : public DesignerTest {};

TEST_F(Main, TheWindowHasItsMenusToolbarPaletteAndStatusBar)
{
    // Checks the title, the eight top-level menus in order, and two shortcuts.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Ledgeron系统"));
    QStringList menus;
    for (QAction *a : main->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"文件(&F)", "编辑(&E)", "插入(&I)", "表格(&T)", "单元格式(&G)", "脚本/公式(&S)", "数据库(&D)", "帮助(&H)"}));
    EXPECT_EQ(control<QAction>(main.get(), QStringLiteral("mnuSaveAs"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_EQ(control<QAction>(main.get(), QStringLiteral("mnuHelpTopics"))->shortcut(), QKeySequence(Qt::Key_F1));

    // Nineteen keyed buttons with their hints, a separator after Save, Past, Print and Top.
    QStringList keys;
    // Separators appear as "|" and each keyed action as objectName:toolTip, so the list pins both
    // the order and the hints.
    for (QAction *a : main->findChild<QToolBar *>(QStringLiteral("tbrTool"))->actions())
        keys << (a->isSeparator() ? QStringLiteral("|") : a->objectName() + QLatin1Char(':') + a->toolTip());
    EXPECT_EQ(keys, (QStringList{"New:新建报表", "Open:打开报表", "Save:保存报表", "|", "Cut:剪切", "Copy:复制", "Past:粘贴", "|",
                                 "Preview:打印预览", "Print:打印", "|", "Left:所选单元格居左显示", "LeftRight:所选单元格居中显示",
                                 "Right:所选单元格居右显示", "Bottom:所选单元格垂直居下显示", "TopBottom:所选单元格垂直居中显示",
                                 "Top:所选单元格垂直居上显示", "|", "Line:单元格的边框风格", "FrontColor:单元格的字体颜色",
                                 "BackColor:单元格的背景颜色", "Picture:插入图表", "Help:帮助"}));

    // The context menu is the window's and is shown only by a right click on the grid.
    auto *memu = control<QMenu>(main.get(), QStringLiteral("ButtonMemu"));
    EXPECT_EQ(memu->title(), QStringLiteral("右键菜单(&R)"));
    EXPECT_FALSE(memu->isVisible());
    QStringList entries;
    for (QAction *a : memu->actions())
        if (!a->isSeparator())
            entries << a->text();
    EXPECT_EQ(entries, (QStringList{"单元格格式", "合并", "分割", "设置为使能单元", "设置为固定单元", "插入行", "插入列", "删除行", "删除列",
                                    "设置不滚动的行和列", "设置字体", "编辑单元公式", "设置财务表头", "设置财务表览", "设置财务为大写",
                                    "删除财务类型"}));
    // Only after this right click is the menu expected to be visible; it is closed again so the
    // rest of the test runs with no popup.
    rightClickCell(2, 2);
    EXPECT_TRUE(memu->isVisible());
    memu->close();

    // The control fills the client area but for a margin at each side, and follows a resize.
    main->resize(900, 600);
    QApplication::processEvents();
    QWidget *client = main->centralWidget();
    // The margins are 6 px on the left and 7 px on the right: an 880-wide client area gives a
    // control 867 wide starting at x = 6.
    EXPECT_EQ(vorlyn().geometry(), QRect(6, 0, client->width() - 13, client->height()));
}

TEST_F(Main, TheBorderPaletteOpensUnderLineAndClosesOnTheOtherClicks)
{
    auto *palette = control<QFrame>(main.get(), QStringLiteral("fraLine"));
    auto *line = main->findChild<QToolBar *>(QStringLiteral("tbrTool"))->findChild<QToolButton *>(QStringLiteral("Line"));
    auto *bar = main->findChild<QToolBar *>(QStringLiteral("tbrTool"));
    EXPECT_FALSE(palette->isVisible());

    // Five different ways of closing the palette, each run after a fresh open: another toolbar
    // button, a click on the palette itself, a click on a cell, a click on the central widget, and
    // choosing a border picture.
    const std::function<void()> closers[] = {
        [&] { clickTool(QStringLiteral("Help")); },
        [&] { QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(1, 1)); },
        [&] { clickCell(3, 3); },
        [&] { QTest::mouseClick(main->centralWidget(), Qt::LeftButton, {}, QPoint(2, 2)); },
        [&] { click(main.get(), QStringLiteral("imgLine(7)")); },
    };
    int i = 0;
    for (const auto &close : closers) {
        clickTool(QStringLiteral("Line"));
        ASSERT_TRUE(palette->isVisible()) << i;
        // The palette's x is the Line button's left edge in window coordinates, and its y is one
        // pixel below the toolbar, because QRect::bottom() is the last pixel row inside the
        // rectangle.
        EXPECT_EQ(palette->pos(), QPoint(line->mapTo(main.get(), QPoint(0, 0)).x(), bar->geometry().bottom() + 1)) << i;
        close();
        EXPECT_FALSE(palette->isVisible()) << "closer " << i;
        ++i;
    }
}

TEST_F(Main, AlignmentButtonsSetTheirPartOfEveryCellOfTheSelection)
{
    select(2, 2, 3, 4);
    // Snapshot of a cell just below the selection, taken before any button is clicked and compared
    // as a whole record after every step.
    const CellPropertyRecord outside = cellOf(savedTable(), 4, 2);
    // Each code changes only its own part, so that the sequence keeps the other one.
    const struct {
        const char *key;
        int horizontal;
        int vertical;
    } steps[] = {{"Right", 2, -1}, {"Bottom", 2, 2}, {"LeftRight", 1, 2}, {"TopBottom", 1, 1}, {"Left", 0, 1}, {"Top", 0, 0}};
    for (const auto &s : steps) {
        clickTool(QString::fromLatin1(s.key));
        const ReportFileData data = savedTable();
        for (int row = 2; row <= 3; ++row)
            for (int col = 2; col <= 4; ++col) {
                const int align = cellOf(data, row, col).align;
                EXPECT_EQ(align & 0xFF, s.horizontal) << s.key << " at " << row << "," << col;
                if (s.vertical >= 0) {
                    EXPECT_EQ(align >> 8, s.vertical) << s.key << " at " << row << "," << col;
                }
            }
        EXPECT_EQ(cellOf(data, 4, 2), outside) << s.key << ": a cell outside the selection";
    }
}

TEST_F(Main, BorderPicturesDrawTheirKindOnTheSelection)
{
    select(2, 2, 3, 3);
    clickTool(QStringLiteral("Line"));
    click(main.get(), QStringLiteral("imgLine(0)")); // kind 1: no lines
    ReportFileData data = savedTable();
    for (int row = 2; row <= 3; ++row)
        for (int col = 2; col <= 3; ++col) {
            EXPECT_EQ(cellOf(data, row, col).bottomLine, 0) << row << "," << col;
            EXPECT_EQ(cellOf(data, row, col).rightLine, 0) << row << "," << col;
        }
    // Row 1, column 2 borders the selection's top edge; its bottom line is read as well.
    EXPECT_EQ(cellOf(data, 1, 2).bottomLine, 0) << "the row above";

    clickTool(QStringLiteral("Line"));
    click(main.get(), QStringLiteral("imgLine(3)")); // kind 4: thick outline
    data = savedTable();
    EXPECT_EQ(cellOf(data, 3, 2).bottomLine, 1);
    EXPECT_EQ(cellOf(data, 2, 3).rightLine, 1);
    // Kind 4 sets only the outline: row 3's bottom lines and column 3's right lines. The inner
    // bottom line of (2,2) stays as kind 1 left it.
    EXPECT_EQ(cellOf(data, 2, 2).bottomLine, 0) << "inner lines stay";
    bool thick = false;
    // Line widths are kept in data.lines rather than in the cell records, so the corner (3,3) is
    // searched for there with both widths equal to 2.
    for (const auto &line : data.lines)
        thick = thick || (line.cell.row == 3 && line.cell.col == 3 && line.bottomWidth == 2 && line.rightWidth == 2);
    EXPECT_TRUE(thick) << "the corner cell's outline is 2 wide";
}

TEST_F(Main, FixMergeAndTheirUndoingThroughMenusAndTheContextMenu)
{
    select(2, 2, 3, 3);
    // Marks the 2-by-2 selection as fixed cells through the menu bar; (4,4) lies outside it.
    trigger(main.get(), QStringLiteral("mnuFix"));
    for (int row = 2; row <= 3; ++row)
        for (int col = 2; col <= 3; ++col)
            EXPECT_TRUE(callBool(dispid::GetCellFixed, {i2(row), i2(col)})) << row << "," << col;
    EXPECT_FALSE(callBool(dispid::GetCellFixed, {i2(4), i2(4)}));

    // The second selection overlaps the first only at (3,3), which shows that the context menu's
    // unfix acts on the selection and leaves (2,2) as it was.
    select(3, 3, 4, 4);
    chooseFromContextMenu(4, 4, QStringLiteral("mnuRUnfix"));
    EXPECT_FALSE(callBool(dispid::GetCellFixed, {i2(3), i2(3)})) << "unfixed";
    EXPECT_FALSE(callBool(dispid::GetCellFixed, {i2(4), i2(4)})) << "stays unfixed";
    EXPECT_TRUE(callBool(dispid::GetCellFixed, {i2(2), i2(2)})) << "outside the selection";
    // Runs the remaining unfix commands from the menu bar and the context menu; their results are
    // not asserted.
    trigger(main.get(), QStringLiteral("mnuUnfix"));
    select(2, 2, 2, 3);
    chooseFromContextMenu(2, 3, QStringLiteral("mnuRUnfix"));

    select(5, 2, 6, 4);
    // Merges the 2-by-3 block whose top-left cell (5,2) is the master; (7,2) lies just below the
    // block.
    chooseFromContextMenu(6, 4, QStringLiteral("mnuRMerge"));
    // IsCellMerge answers for the cells the merge covers, the master cell left out.
    EXPECT_TRUE(callBool(dispid::IsCellMerge, {i2(5), i2(3)}));
    EXPECT_TRUE(callBool(dispid::IsCellMerge, {i2(6), i2(4)}));
    EXPECT_FALSE(callBool(dispid::IsCellMerge, {i2(7), i2(2)}));
    // A click on the master cell, then the menu bar's unmerge, clears both covered cells checked
    // above.
    clickCell(5, 2);
    trigger(main.get(), QStringLiteral("mnuUnmerge"));
    EXPECT_FALSE(callBool(dispid::IsCellMerge, {i2(5), i2(3)}));
    EXPECT_FALSE(callBool(dispid::IsCellMerge, {i2(6), i2(4)}));
}

TEST_F(Main, FontCommandsKeepTheChosenFaceAndSizeWhateverTheStyle)
{
    QFont styled(QStringLiteral("楷体_GB2312"));
    styled.setPointSize(16);
    styled.setBold(true);
    styled.setUnderline(true);
    QFont plain(QStringLiteral("黑体"));
    plain.setPointSize(11);
    // Style bits are 1 bold, 2 italic and 4 underline, so "bold and underlined" expects 1 | 4 = 5.
    const struct {
        const char *what;
        std::optional<QFont> answer;
        const char *face;
        int size;
        int style;
    } cases[] = {
        {"bold and underlined", styled, "楷体_GB2312", 16, 1 | 4},
        {"cancelled", std::nullopt, "楷体_GB2312", 16, 1 | 4},
        {"plain", plain, "黑体", 11, 0},
    };
    select(2, 2, 3, 3);
    for (const auto &c : cases) {
        // answerFont sets what the font dialog returns; nullopt plays a cancel, which must leave
        // the previous case's face, size and style in place.
        recorder.answerFont(c.answer);
        trigger(main.get(), QStringLiteral("mnuFont"));
        for (int row = 2; row <= 3; ++row)
            for (int col = 2; col <= 3; ++col) {
                EXPECT_EQ(callText(dispid::GetCellFontName, {i2(row), i2(col)}), QString::fromUtf8(c.face)) << c.what;
                EXPECT_EQ(callInt(dispid::GetCellFontSize, {i2(row), i2(col)}), c.size) << c.what;
                EXPECT_EQ(callInt(dispid::GetCellFontStyle, {i2(row), i2(col)}), c.style) << c.what;
            }
    }
    // None of the three font commands may have shown a message box.
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    // The context menu's entry is the same command.
    QFont italic(QStringLiteral("宋体"));
    italic.setPointSize(9);
    italic.setItalic(true);
    recorder.answerFont(italic);
    // The right click on (3,3) falls inside the 2,2 to 3,3 selection, so (2,2) also gets italic
    // (style 2) at 9 points.
    chooseFromContextMenu(3, 3, QStringLiteral("mnuRFont"));
    EXPECT_EQ(callInt(dispid::GetCellFontStyle, {i2(2), i2(2)}), 2);
    EXPECT_EQ(callInt(dispid::GetCellFontSize, {i2(2), i2(2)}), 9);
}

TEST_F(Main, ColourButtonsStartAtTheStartCellsColourAndACancelChangesNothing)
{
    select(2, 2, 3, 3);
    // The same steps run for the text colour and then the background colour.
    for (const bool back : {false, true}) {
        const QString key = back ? QStringLiteral("BackColor") : QStringLiteral("FrontColor");
        const com::DispId getter = back ? dispid::GetCellBkColor : dispid::GetCellColor;
        // Colours are read back as 0xBBGGRR: red (255,0,0) becomes 0x0000FF and teal (0,128,128)
        // becomes 0x808000. The cancelled step keeps the red from the step before.
        const struct {
            const char *what;
            std::optional<QColor> answer;
            int expected;
        } steps[] = {
            {"red", QColor(255, 0, 0), 0x0000FF},
            {"cancelled", std::nullopt, 0x0000FF},
            {"black", QColor(0, 0, 0), 0x000000},
            {"teal", QColor(0, 128, 128), 0x808000},
        };
        for (const auto &s : steps) {
            recorder.answerColour(s.answer);
            clickTool(key);
            for (int row = 2; row <= 3; ++row)
                for (int col = 2; col <= 3; ++col)
                    EXPECT_EQ(callInt(getter, {i2(row), i2(col)}), s.expected) << key.toStdString() << " " << s.what;
        }
        // Only checks that the last colour, teal, did not reach (4,4).
        EXPECT_NE(callInt(getter, {i2(4), i2(4)}), 0x808000) << "outside the selection";
    }
}

TEST_F(Main, LedgerKindsAreSetAndRemovedOnTheWholeSelection)
{
    // 201 ledger head, 202 ledger body, 203 capital amount, 0 plain text.
    const struct {
        const char *command;
        int kind;
    } steps[] = {
        {"mnuLedgerHead", 201}, {"mnuRLedgerBody", 202}, {"mnuCapitalAmount", 203}, {"mnuRRemoveLedger", 0},
        {"mnuRLedgerHead", 201}, {"mnuLedgerBody", 202}, {"mnuRCapitalAmount", 203}, {"mnuDeleteLedger", 0},
    };
    select(2, 2, 3, 4);
    // Each ledger kind is set once from the menu bar and once from the context menu; both removals
    // go back to kind 0.
    for (const auto &s : steps) {
        const QString name = QString::fromLatin1(s.command);
        // Names starting with mnuR are context-menu entries and are chosen with a right click at
        // (3,4), a corner of the selection; the others are menu-bar actions.
        if (name.startsWith(QStringLiteral("mnuR")))
            chooseFromContextMenu(3, 4, name);
        else
            trigger(main.get(), name);
        for (int row = 2; row <= 3; ++row)
            for (int col = 2; col <= 4; ++col)
                EXPECT_EQ(callInt(dispid::GetCellType, {i2(row), i2(col)}), s.kind) << s.command << " at " << row << "," << col;
        // (4,2), just below the selection, must stay plain text after every step.
        EXPECT_EQ(callInt(dispid::GetCellType, {i2(4), i2(2)}), 0) << s.command << ": outside the selection";
    }
}

TEST_F(Main, InsertDeleteAndFreezeWorkOnlyOffTheHeaders)
{
    // The designer starts on the table New makes: 20 rows and 10 columns with the rulers.
    EXPECT_EQ(callInt(dispid::GetRowCount), 19);
    EXPECT_EQ(callInt(dispid::GetColCount), 9);
    // A new table has no current cell until one is clicked.
    trigger(main.get(), QStringLiteral("mnuNew"));
    // The commands below must run with no current cell at all.
    ASSERT_EQ(callInt(dispid::GetCurRow), -1);
    // 20 rows and 10 columns with the rulers.
    ASSERT_EQ(callInt(dispid::GetRowCount), 19);
    // With no current cell, none of these five commands may change the counts or the frozen rows.
    const char *const commands[] = {"mnuInsertRow", "mnuInsertCol", "mnuDeleteRow", "mnuDeleteCol", "mnuFreeze"};
    for (const char *command : commands)
        trigger(main.get(), QString::fromLatin1(command));
    EXPECT_EQ(callInt(dispid::GetRowCount), 19);
    EXPECT_EQ(callInt(dispid::GetColCount), 9);
    EXPECT_EQ(vorlyn().get(QStringLiteral("NotScrollRows")).converted(com::VT_I4).i4(), 0);

    // Frozen counts follow the clicked cell: freezing at (3,4) keeps 2 rows and 3 columns, at
    // (1,2) it keeps 0 and 1, and at (1,1) nothing. Inserting or deleting adds or removes one row
    // or column and leaves the frozen counts as they are.
    const struct {
        const char *command;
        int row;
        int col;
        int rows;
        int cols;
        int frozenRows;
        int frozenCols;
    } steps[] = {
        {"mnuFreeze", 1, 1, 19, 9, 0, 0},
        {"mnuFreeze", 3, 4, 19, 9, 2, 3},
        {"mnuInsertRow", 3, 4, 20, 9, 2, 3},
        {"mnuRInsertCol", 3, 4, 20, 10, 2, 3},
        {"mnuDeleteRow", 2, 2, 19, 10, 2, 3},
        {"mnuRDeleteCol", 2, 2, 19, 9, 2, 3},
        {"mnuRFreeze", 1, 2, 19, 9, 0, 1},
    };
    for (const auto &s : steps) {
        clickCell(s.row, s.col);
        // Confirms the click made the intended cell current before the command runs.
        ASSERT_EQ(callInt(dispid::GetCurRow), s.row);
        const QString name = QString::fromLatin1(s.command);
        if (name.startsWith(QStringLiteral("mnuR")))
            chooseFromContextMenu(s.row, s.col, name);
        else
            trigger(main.get(), name);
        EXPECT_EQ(callInt(dispid::GetRowCount), s.rows) << s.command << " at " << s.row << "," << s.col;
        EXPECT_EQ(callInt(dispid::GetColCount), s.cols) << s.command;
        EXPECT_EQ(vorlyn().get(QStringLiteral("NotScrollRows")).converted(com::VT_I4).i4(), s.frozenRows) << s.command;
        EXPECT_EQ(vorlyn().get(QStringLiteral("NotScrollCols")).converted(com::VT_I4).i4(), s.frozenCols) << s.command;
    }
}

TEST_F(Main, InsertedAndDeletedRowsMoveTheCellsBelow)
{
    // The texts are set directly through the control, not through the user interface.
    call(dispid::SetCell, {i2(3), i2(2), com::Variant("三")});
    call(dispid::SetCell, {i2(4), i2(2), com::Variant("四")});
    clickCell(3, 3);
    // Inserting at row 3 pushes 三 down from row 3 to row 4 and leaves row 3 empty.
    trigger(main.get(), QStringLiteral("mnuInsertRow"));
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(2)}), QString());
    EXPECT_EQ(callText(dispid::GetCell, {i2(4), i2(2)}), QStringLiteral("三"));
    clickCell(4, 3);
    // Deleting row 4 removes 三 and brings 四 back up from row 5 to row 4.
    trigger(main.get(), QStringLiteral("mnuDeleteRow"));
    EXPECT_EQ(callText(dispid::GetCell, {i2(4), i2(2)}), QStringLiteral("四"));
    clickCell(4, 2);
    // Deleting column 2 moves column 3, empty here, into column 2.
    trigger(main.get(), QStringLiteral("mnuDeleteCol"));
    EXPECT_EQ(callText(dispid::GetCell, {i2(4), i2(2)}), QString());
}

TEST_F(Main, TheFormulaBoxStoresAnAnswerAndLeavesTheCellOnEmptyOrCancel)
{
    // A3 = 2 and A4 = 5 give the formulas something to read.
    call(dispid::SetCell, {i2(3), i2(1), com::Variant("2")});
    call(dispid::SetCell, {i2(4), i2(1), com::Variant("5")});
    clickCell(2, 3);
    // The rules text follows the cell name in the box's prompt exactly, CRLF separators included.
    const QString rules = QStringLiteral(
        "\r\n\r\n公式填写规范如下：\r\n\r\n1.A3+A4表示当前单元格的值为A3+A4\r\n\r\n2.SUM(A5:A10)表示当前单元格的值等于A5到A10相加之和"
        "\r\n\r\n3.COUNT(A2:A6)表示当前单元的值等于A2到A6的记录数");
    // The box opens with the cell's current formula as its default text; an empty answer or a
    // cancel leaves that formula unchanged.
    const struct {
        const char *what;
        std::optional<QString> answer;
        const char *defaultText; // the formula the box starts with
        const char *formula;     // the cell's formula afterwards
    } steps[] = {
        {"a formula", QStringLiteral("A3+A4"), "", "A3+A4"},
        {"empty", QString(), "A3+A4", "A3+A4"},
        {"cancelled", std::nullopt, "A3+A4", "A3+A4"},
        {"another", QStringLiteral("SUM(A3:A4)"), "A3+A4", "SUM(A3:A4)"},
    };
    for (const auto &s : steps) {
        // Clearing the recorder makes inputs() hold only this step's box.
        recorder.clear();
        recorder.answerInput(s.answer);
        trigger(main.get(), QStringLiteral("mnuFormula"));
        ASSERT_EQ(recorder.inputs().size(), 1u) << s.what;
        const ui::Input &box = recorder.inputs().front();
        EXPECT_EQ(box.title, QStringLiteral("编辑当前单元的公式"));
        // The clicked cell (row 2, column 3) is named C2: column letter first, then row.
        EXPECT_EQ(box.prompt, QStringLiteral("当前单元：C2") + rules);
        EXPECT_EQ(box.defaultText, QString::fromUtf8(s.defaultText)) << s.what;
        ASSERT_TRUE(box.position.has_value());
        // The box is placed a third of the way into the control, in global coordinates.
        EXPECT_EQ(*box.position, vorlyn().mapToGlobal(QPoint(vorlyn().width() / 3, vorlyn().height() / 3)));
        EXPECT_EQ(callText(dispid::GetCellFormula, {i2(2), i2(3)}), QString::fromUtf8(s.formula)) << s.what;
    }

    // Blanks are handed to the control as they are: what it makes of them is what it makes of a
    // formula of blanks set directly.
    recorder.answerInput(QStringLiteral("   "));
    chooseFromContextMenu(2, 3, QStringLiteral("mnuRFormula"));
    const QString designed = callText(dispid::GetCellFormula, {i2(2), i2(3)});
    // (5,5) first gets a real formula, so the comparison is with blanks replacing an existing
    // formula, as at (2,3).
    call(dispid::SetCellFormula, {i2(5), i2(5), com::Variant("SUM(A3:A4)")});
    call(dispid::SetCellFormula, {i2(5), i2(5), com::Variant("   ")});
    EXPECT_EQ(designed, callText(dispid::GetCellFormula, {i2(5), i2(5)}));

    // The status bar names the clicked cell and its formula.
    clickCell(5, 5);
    clickCell(2, 3);
    // Panel 4 shows the clicked cell's name, "=", and that cell's formula.
    EXPECT_EQ(panel(*main, 4), QStringLiteral("C2=") + designed);
    call(dispid::SetCellFormula, {i2(6), i2(2), com::Variant("A3*A4")});
    clickCell(6, 2);
    EXPECT_EQ(panel(*main, 4), QStringLiteral("B6=A3*A4"));
}

// What the formula box sets shows at once, in the cell, in the cells that read it and on paper; the
// Delete key empties the selected cells the same way.
TEST_F(Main, AFormulaShowsItsValueAtOnceAndDeleteEmptiesTheSelection)
{
    // B3 = 2.5, C3 = 4, D3 holds old text, and E3 = D3+1 reads whatever D3 becomes.
    call(dispid::SetCell, {i2(3), i2(2), com::Variant("2.5")});
    call(dispid::SetCell, {i2(3), i2(3), com::Variant("4")});
    call(dispid::SetCell, {i2(3), i2(4), com::Variant("旧文字")});
    call(dispid::SetCellFormula, {i2(3), i2(5), com::Variant("D3+1")});
    clickCell(3, 4);
    recorder.answerInput(QStringLiteral("B3*C3"));
    trigger(main.get(), QStringLiteral("mnuFormula"));
    // B3*C3 = 2.5 × 4 = 10 replaces D3's text, and E3 follows as 10 + 1 = 11.
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(4)}), QStringLiteral("10"));
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(5)}), QStringLiteral("11")) << "a cell reading the formula's";
    EXPECT_EQ(panel(*main, 4), QStringLiteral("D3=B3*C3")) << "the status bar shows the new formula at once";

    // A spreadsheet user's leading "=" gives the same formula and the same value.
    recorder.answerInput(QStringLiteral("=B3+C3"));
    trigger(main.get(), QStringLiteral("mnuFormula"));
    // The leading "=" is dropped, giving 2.5 + 4 = 6.5 in D3 and 7.5 in E3.
    EXPECT_EQ(callText(dispid::GetCellFormula, {i2(3), i2(4)}), QStringLiteral("B3+C3"));
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(4)}), QStringLiteral("6.5"));
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(5)}), QStringLiteral("7.5"));
    EXPECT_EQ(panel(*main, 4), QStringLiteral("D3=B3+C3"));
    recorder.answerInput(QStringLiteral("=SUM(B3:C3)*2"));
    trigger(main.get(), QStringLiteral("mnuFormula"));
    // (2.5 + 4) × 2 = 13.
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(4)}), QStringLiteral("13"));
    // Back to B3*C3, so the printed page shows 10 and none of the old text.
    recorder.answerInput(QStringLiteral("B3*C3"));
    trigger(main.get(), QStringLiteral("mnuFormula"));

    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    // The environment override sends printing to a PDF file for this scope, and answerPrint(true)
    // accepts the print dialog.
    ScopedEnv printer("SHOP_REPORT_PDF", pdf);
    recorder.answerPrint(true);
    clickTool(QStringLiteral("Print"));
    const QString printed = pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("10"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("旧文字"))) << printed.toStdString();

    // Delete, pressed as a user presses it, in the window where the selection was made (a keyboard
    // sends it with the character DEL).
    select(3, 2, 3, 3);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(2)}), QString());
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(3)}), QString());
    EXPECT_EQ(callText(dispid::GetCell, {i2(3), i2(4)}), QStringLiteral("0")) << "the formula reads the emptied cells";
    EXPECT_EQ(callText(dispid::GetCellFormula, {i2(3), i2(4)}), QStringLiteral("B3*C3"));
}

// 新建 asks before it throws away what was typed since the table was made, opened or saved; a "no"
// keeps the table as it is, and an unchanged table is replaced without a question.
TEST_F(Main, NewAsksBeforeItDiscardsAChangedTable)
{
    // The first New finds the starting table unchanged, so no question is recorded.
    trigger(main.get(), QStringLiteral("mnuNew"));
    EXPECT_EQ(recorder.messages().size(), 0u) << "the table the designer starts on is unchanged";

    call(dispid::SetCell, {i2(2), i2(2), com::Variant("月报")});
    clickCell(2, 2);
    // B2 holds text but no formula, so the panel ends right after "=".
    EXPECT_EQ(panel(*main, 4), QStringLiteral("B2="));
    recorder.answerMessage(ui::Button::No);
    trigger(main.get(), QStringLiteral("mnuNew"));
    ASSERT_EQ(recorder.messages().size(), 1u);
    const ui::Message &question = recorder.messages().front();
    EXPECT_EQ(question.title, QStringLiteral("【新建】"));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton, ui::Button::No);
    EXPECT_EQ(callText(dispid::GetCell, {i2(2), i2(2)}), QStringLiteral("月报")) << "a no keeps the table";

    recorder.answerMessage(ui::Button::Yes);
    trigger(main.get(), QStringLiteral("mnuNew"));
    // Both questions are counted: the one answered no and the one answered yes.
    EXPECT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(callText(dispid::GetCell, {i2(2), i2(2)}), QString());
    EXPECT_EQ(panel(*main, 4), QString()) << "no cell of the old table is named";

    // A table saved under a name is replaced without a question.
    call(dispid::SetCell, {i2(2), i2(2), com::Variant("月报")});
    // answerFile supplies the Save As file name; after saving, the table counts as unchanged, so
    // New asks nothing and the count stays at 2.
    recorder.answerFile(reportFolder() + QStringLiteral("/月报.vO"));
    trigger(main.get(), QStringLiteral("mnuSaveAs"));
    trigger(main.get(), QStringLiteral("mnuNew"));
    EXPECT_EQ(recorder.messages().size(), 2u) << recorder.lastMessage().toStdString();
    EXPECT_EQ(callText(dispid::GetCell, {i2(2), i2(2)}), QString());
}

// Closing the window (Alt+F4, its close box) while a cell is being typed into takes the typing into
// the cell, then asks as 新建 does; a no keeps the window and the table. 退出 asks nothing.
TEST_F(Main, ClosingTheWindowTakesTheTypingInAndAsksBeforeAChangedTableGoes)
{
    clickCell(1, 1);
    // Typing after the click opens an editor; the text reaches the cell only once it is taken in.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hello"));
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget()->objectName(), QStringLiteral("grid")) << "an editor is open";
    EXPECT_EQ(callText(dispid::GetCell, {i2(1), i2(1)}), QString()) << "still being typed";

    recorder.answerMessage(ui::Button::No);
    // A no answer refuses the close, so close() returns false, and by then the typed text is in
    // (1,1).
    EXPECT_FALSE(main->close());
    QApplication::processEvents();
    ASSERT_EQ(recorder.messages().size(), 1u);
    const ui::Message &question = recorder.messages().front();
    EXPECT_EQ(question.text, QStringLiteral("当前报表已修改，尚未保存。\r\n\r\n是否放弃修改，退出？"));
    EXPECT_EQ(question.title, QStringLiteral("【退出】"));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.defaultButton, ui::Button::No);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(callText(dispid::GetCell, {i2(1), i2(1)}), QStringLiteral("hello"));

    trigger(main.get(), QStringLiteral("mnuExit"));
    EXPECT_EQ(recorder.messages().size(), 1u) << "退出 does not ask";

    recorder.answerMessage(ui::Button::Yes);
    // A yes answer lets the window close and raises the question count to 2.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(recorder.messages().size(), 2u);
    EXPECT_FALSE(main->isVisible());

    // A table as it was saved closes without a question.
    main->show();
    recorder.answerFile(reportFolder() + QStringLiteral("/hello.vO"));
    // Creates the Report folder that the Save As file goes into.
    QDir().mkpath(reportFolder());
    trigger(main.get(), QStringLiteral("mnuSaveAs"));
    EXPECT_TRUE(main->close());
    EXPECT_EQ(recorder.messages().size(), 2u) << recorder.lastMessage().toStdString();
}

TEST_F(Main, PrintGoesThroughThePrintDialog)
{
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    ScopedEnv printer("SHOP_REPORT_PDF", pdf);
    call(dispid::SetCell, {i2(2), i2(2), com::Variant("月度销售")});
    // Cancelling the print dialog writes no PDF; printDialogs counts the dialogs shown either way.
    recorder.answerPrint(false);
    clickTool(QStringLiteral("Print"));
    EXPECT_EQ(recorder.printDialogs(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "cancelled";
    recorder.answerPrint(true);
    // The second print goes through the action named Print rather than the toolbar button.
    trigger(main.get(), QStringLiteral("Print"));
    EXPECT_EQ(recorder.printDialogs(), 2);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("月度销售")));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// The lock panels follow the first of the desktop's ways that tells a state (X11, the keyboards'
// lights, the last key event, played here by fakes) and leave out only a state none tells.
TEST_F(Main, TheLockKeyPanelsShowWhereAnySourceTellsTheirState)
{
    // A default LockStates tells nothing. The sources are asked in the order X11, lights, last
    // key, and for each lock the first source that tells a state wins: in the fourth case X11
    // gives Caps Lock on, says nothing of Num Lock, and the lights then give Num Lock off, shown
    // as "".
    const ui::LockStates silent;
    const struct {
        const char *what;
        ui::LockStates x11, lights, key;
        const char *caps, *num; // nullptr: the panel is left out
    } cases[] = {
        {"X11", {true, false}, {false, true}, silent, "CAPS", ""},
        {"no X11: the keyboard's lights", silent, {false, true}, {true, true}, "", "NUM"},
        {"no X11, no lights: the last key", silent, silent, {true, true}, "CAPS", "NUM"},
        {"Caps Lock from X11, Num Lock from the lights", {true, std::nullopt}, {false, false}, silent, "CAPS", ""},
        {"nothing tells Num Lock", silent, {true, std::nullopt}, silent, "CAPS", nullptr},
        {"nothing tells", silent, silent, silent, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        ui::setLockSources({[&] { return c.x11; }, [&] { return c.lights; }, [&] { return c.key; }});
        // A Shift key click gives the window a key event after the sources change, and the panels
        // are read after it.
        QTest::keyClick(main.get(), Qt::Key_Shift);
        QApplication::processEvents();
        const std::pair<const char *, const char *> panels[] = {{"Panels(6)", c.caps}, {"Panels(7)", c.num}};
        for (const auto &[name, text] : panels) {
            auto *panel = main->findChild<QLabel *>(QString::fromLatin1(name));
            // A left-out panel is both hidden and empty.
            EXPECT_EQ(panel->isVisible(), text != nullptr) << c.what << " " << name;
            EXPECT_EQ(panel->text(), QString::fromLatin1(text ? text : "")) << c.what << " " << name;
        }
    }
    // Restores the default sources so the fakes do not outlive this test.
    ui::setLockSources({});
}

// Where only the key events tell the locks, each event carrying the modifiers from before it (as
// X11 sends them: Lock 0x2, Mod2 0x10), the panel follows the lock key itself: CAPS goes as the
// key that turns Caps Lock off comes up, though its release still says locked. The keys come as
// the desktop's do, to the window, which hands each on to the grid that has the focus.
TEST_F(Main, TheLockPanelsFollowALockKeysPressAndRelease)
{
    clickCell(2, 2);
    // The focus must be inside the control so the keys the window hands on reach the grid.
    ASSERT_TRUE(vorlyn().isAncestorOf(main->focusWidget()));
    ui::KeyEventLocks keys(QStringLiteral("xcb"));
    qApp->installEventFilter(&keys);
    // The first source is always silent, so only the key events tell the lock states.
    ui::setLockSources({[] { return ui::LockStates{}; }, [&] { return keys.states(); }});
    const bool press = true, release = false;
    // Carried 0x10 means Num Lock alone and 0x12 means Caps Lock and Num Lock. The second Caps
    // Lock release still carries 0x12, yet CAPS goes, because the panel follows the lock key
    // itself.
    const struct {
        bool press;
        Qt::Key key;
        quint32 carried;
        const char *caps, *num;
    } steps[] = {
        {press, Qt::Key_CapsLock, 0x10, "CAPS", "NUM"},   {release, Qt::Key_CapsLock, 0x12, "CAPS", "NUM"},
        {press, Qt::Key_CapsLock, 0x12, "CAPS", "NUM"},   {release, Qt::Key_CapsLock, 0x12, "", "NUM"},
        {press, Qt::Key_NumLock, 0x10, "", "NUM"},        {release, Qt::Key_NumLock, 0x10, "", ""},
    };
    for (const auto &step : steps) {
        // The carried bits go in the native-modifiers argument; 66 is the native scan code passed
        // with them.
        QKeyEvent event(step.press ? QEvent::KeyPress : QEvent::KeyRelease, step.key, Qt::NoModifier, 66, 0, step.carried);
        // The event is sent to the QWindow, where the platform delivers key events.
        QApplication::sendEvent(main->windowHandle(), &event);
        QApplication::processEvents();
        EXPECT_EQ(panel(*main, 6), QString::fromLatin1(step.caps)) << step.key << (step.press ? " down" : " up");
        EXPECT_EQ(panel(*main, 7), QString::fromLatin1(step.num)) << step.key << (step.press ? " down" : " up");
    }
    qApp->removeEventFilter(&keys);
    ui::setLockSources({});
}

TEST_F(Main, AboutLinkOpensItsOwnTextAndTheAliasDialogOpensBesideTheWindow)
{
    QString link;
    // onModal runs while the About dialog is modal: it records the link text, clicks the label,
    // checks that OK is the default button, closes the dialog with Escape, and returns its result.
    recorder.onModal([&](QDialog *about) {
        EXPECT_EQ(about->windowTitle(), QStringLiteral("关于【Ledgeron系统】"));
        auto *label = control<QLabel>(about, QStringLiteral("lblLink"));
        link = label->text();
        QTest::mouseClick(label, Qt::LeftButton);
        auto *ok = control<QPushButton>(about, QStringLiteral("cmdOK"));
        EXPECT_TRUE(ok->isDefault());
        QTest::keyClick(about, Qt::Key_Escape);
        return about->result();
    });
    trigger(main.get(), QStringLiteral("mnuAbout"));
    ASSERT_EQ(recorder.modals().size(), 1u);
    EXPECT_FALSE(link.isEmpty());
    // The label click is recorded as exactly one opened URL, equal to the label's text.
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], QUrl(link));

    // Online help opens the same page.
    trigger(main.get(), QStringLiteral("mnuOnlineHelp"));
    ASSERT_EQ(shell.opened().size(), 2u);
    EXPECT_EQ(shell.opened()[1], QUrl(link));

    trigger(main.get(), QStringLiteral("mnuAlias"));
    // The QPointer becomes null if the dialog is deleted, for example after Cancel.
    QPointer<QDialog> alias = main->findChild<QDialog *>(QStringLiteral("Alias"));
    ASSERT_NE(alias, nullptr);
    EXPECT_TRUE(alias->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(alias->windowTitle(), QStringLiteral("设置单元格的别名"));
    auto *vorlyn1 = control<com::ControlHost>(alias, QStringLiteral("Vorlyn1"));
    ASSERT_TRUE(vorlyn1->isCreated());
    // The alias dialog hosts its own control, distinct from the main window's.
    EXPECT_NE(vorlyn1, &vorlyn());
    // The main window still takes commands while the dialog is open.
    clickCell(2, 2);
    EXPECT_EQ(callInt(dispid::GetCurRow), 2);
    // None of these four buttons closes the dialog.
    for (const char *inert : {"cmdAdd", "cmdInsert", "cmdDelete", "cmdOK"}) {
        click(alias, QString::fromLatin1(inert));
        EXPECT_TRUE(alias->isVisible()) << inert;
    }
    click(alias, QStringLiteral("cmdCancel"));
    QApplication::processEvents();
    // Either a hidden dialog or a deleted one counts as closed.
    EXPECT_TRUE(!alias || !alias->isVisible());
}

} // namespace
} // namespace testing_support
