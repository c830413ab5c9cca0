// The in-place text and masked editors as a user meets them: an edit started on the grid by a key,
// Backspace, the mouse or the input method, keys typed into the editor found by its object name, and
// what the grid gets at the end (the cell's text, the key that ended the edit, once).
#include "GridFixture.h"

#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridCells.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/VirtualKeys.h"
#include "reportcontrol/grid/window/editors/CInCellEdit.h"
#include "reportcontrol/grid/window/editors/CInCellMaskEdit.h"
#include "reportcontrol/grid/window/editors/InputMask.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

using grid_test::focusAt;
using grid_test::settle;


// --- The mask syntax ------------------------------------------------------------------------------

struct MaskCase {
    // Outside brackets each character, a backslash included, is a literal position of its own, so
    // the C++ "\\-", a backslash and a hyphen, gives 2 positions.
    QString mask;
    QString error;      // the failure text; empty: parses
    int positions;      // how many positions it has
    int probe;          // the position probed
    QString allowed;    // each allowed there
    QString refused;    // each refused there (a literal refuses all)
};

// Each row parses one mask and probes one position. For "[0-9][0-9]-[0-9]" that gives 4 positions:
// two digit sets, then the literal '-' at position 2, which allows nothing, not even '-', then a
// last digit set. Inside a set, ranges chain ("[a-c-e]" allows a to e), and a reversed or
// non-ASCII range allows nothing. A listed character such as 甲 is allowed, and a backslash escapes
// the next character.
TEST(InputMask, SetsRangesEscapesAndFailures)
{
    // This 300-character mask fails with kMaskCharsFailed, while the 256-character one further
    // down still parses.
    const QString s300(300, u'x');
    const MaskCase cases[] = {
        {"[0-9][0-9]-[0-9]", "", 4, 0, "0123456789", "a-"},
        {"[0-9][0-9]-[0-9]", "", 4, 2, "", "-0"},
        {"[A-Za-z_]", "", 1, 0, "aqzAQZ_", "0-[]"},
        {"[\\-+0-9]", "", 1, 0, "-+09", "a"},
        {"[a-c-e]", "", 1, 0, "abcde", "f-"},
        {"[\\\\]", "", 1, 0, "\\", "]"},
        {"[z-a]", "", 1, 0, "", "az"},
        {"[ -~]", "", 1, 0, " 0aZ~", "甲"},
        {"[]", "", 1, 0, "", "a]["},
        {"[a-]", "", 1, 0, "", "a-"},
        {"[[a]", kMaskBracketsFailed, 0, -1, "", ""},
        {"\\-", "", 2, 1, "", "-"},
        {"[甲乙]", "", 1, 0, "甲乙", "丙"},
        {"[甲-乙]", "", 1, 0, "", "甲乙"},
        {"", "", 0, -1, "", ""},
        {"[-a]", kMaskCharsFailed, 0, -1, "", ""},
        {"[[a]]", kMaskBracketsFailed, 0, -1, "", ""},
        {"a]", kMaskBracketsFailed, 0, -1, "", ""},
        {"[a", kMaskBracketsFailed, 0, -1, "", ""},
        {QString(256, u'x'), "", 256, 255, "", "x"},
        {s300, kMaskCharsFailed, 0, -1, "", ""},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        std::vector<MaskPosition> positions;
        // A failing mask yields its failure text and no positions, which is why every error row
        // expects 0.
        EXPECT_EQ(ParseMask(c.mask, positions), c.error);
        // ASSERT, not EXPECT: a wrong count ends the test before positions[c.probe] could index
        // past the end.
        ASSERT_EQ(int(positions.size()), c.positions);
        // A probe of -1 marks the rows with no position to look at: the failures and the empty
        // mask.
        if (c.probe < 0)
            continue;
        for (QChar ch : c.allowed)
            EXPECT_TRUE(positions[c.probe].allows(ch)) << QString(ch).toStdString();
        for (QChar ch : c.refused)
            EXPECT_FALSE(positions[c.probe].allows(ch)) << QString(ch).toStdString();
    }
    std::vector<MaskPosition> positions;
    ParseMask("[0-9][0-9]-[0-9]", positions);
    // With no text, every input position shows '_' and each literal shows itself.
    EXPECT_EQ(ShowMaskedText(positions, ""), "__-_");
    // Characters fill the input positions in turn, skipping the literal. '1' goes to position 0,
    // 'a' is refused by position 1 and leaves its '_', and '9' goes to position 3, giving "1_-9".
    EXPECT_EQ(ShowMaskedText(positions, "1a9"), "1_-9");
}

// --- Editing on the grid ----------------------------------------------------------------------------

// A grid that records every end of an edit with the edited cell's text at that moment.
class EditGrid final : public CTableCtrl {
public:
    // One entry per call, written as "key text" with the key as a number; in the cases below Enter
    // arrives as 13, Tab as 9, Esc as 27 and PgUp as 33.
    QStringList ends;
    void OnEndEdit(int key, int flags) override
    {
        // Records before the base class runs, reading cell (2,2), the one cell every test here
        // edits. The Esc cases show the text is already back to the original by the time of this
        // call.
        ends << QStringLiteral("%1 %2").arg(key).arg(CellRecordAt(2, 2)->m_strText);
        CTableCtrl::OnEndEdit(key, flags);
    }
};

// Types one script token into target: a token found in the table below is that key with its
// modifiers, and any other token is typed character by character.
void press(QWidget *target, const QString &token)
{
    struct Named {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    // Tokens are matched whole, so "ShiftHome" is an entry of its own and not Home with something
    // before it.
    static const Named named[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier},         {"Enter", Qt::Key_Return, Qt::NoModifier},
        {"Esc", Qt::Key_Escape, Qt::NoModifier},      {"PgUp", Qt::Key_PageUp, Qt::NoModifier},
        {"CtrlPgUp", Qt::Key_PageUp, Qt::ControlModifier}, {"PgDn", Qt::Key_PageDown, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},       {"Right", Qt::Key_Right, Qt::NoModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},       {"End", Qt::Key_End, Qt::NoModifier},
        {"ShiftHome", Qt::Key_Home, Qt::ShiftModifier}, {"ShiftEnd", Qt::Key_End, Qt::ShiftModifier},
        {"Del", Qt::Key_Delete, Qt::NoModifier},      {"Bksp", Qt::Key_Backspace, Qt::NoModifier},
        {"CtrlEnter", Qt::Key_Return, Qt::ControlModifier},
    };
    for (const Named &n : named)
        if (token == QLatin1String(n.name)) {
            QTest::keyClick(target, n.key, n.mods);
            return;
        }
    // A character outside Latin-1 has no toLatin1 value and is typed as 'x'; "8" types '8', and
    // "ab" types 'a' then 'b'.
    for (QChar c : token)
        QTest::keyClick(target, c.toLatin1() ? c.toLatin1() : 'x');
}


// Plays keys into whatever has the focus: the editor while it is open, else the grid.
void play(const QString &script)
{
    // The focus is looked up for each token because a key such as Enter closes the editor and
    // hands the focus back, so later tokens go to the grid.
    for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
        QWidget *target = QApplication::focusWidget();
        // In a void helper ASSERT_TRUE returns only from play; the calling test goes on and fails
        // on its own expectations.
        ASSERT_TRUE(target);
        press(target, token);
    }
}

struct EditCase {
    const char *name;
    // 0 or a CellKind value, written to the cell's m_nKind before the edit starts.
    int kind;
    QString mask;   // non-empty: a masked cell
    QString text;   // the cell's text at the start
    QString start;  // a key on the grid, or "mouse"
    QString keys;   // keys into the editor
    QString caretAt; // for the masked editor: the caret after the keys ("" not checked)
    QStringList ends; // "key text" at each end of edit
};

// Each case opens a fresh grid and edits cell (2,2). "7" on the grid opens the editor with "7" in
// place of "12.5", "8" makes "78", and Enter ends once as "13 78". Backspace opens it with the
// last character gone, "12.", and Tab ends as "9 12.". A mouse start keeps "12.5", so x appends.
// PgUp ends an edit begun by typing but not one begun by the mouse, which only Ctrl+PgUp ends.
TEST(InCellEditors, KeystrokeScripts)
{
    // Masked traces: "7" blanks the mask and fills position 0, and "8 9" fill positions 1 and 3,
    // leaving the caret at 4; with no end key the list stays empty. Home Right Right puts the
    // caret at 2, Shift+Home selects positions 0 and 1, and '9' blanks both and fills 0, giving
    // "9_-3". Two Backspaces from 4 blank position 3, then step over the literal to blank 1,
    // leaving the caret at 1. End on "[0-9]-[0-9]-" stops at 3, after the last input position and
    // before the trailing literal.
    const EditCase cases[] = {
        {"typing replaces the text", 0, "", "12.5", "7", "8 Enter", "", {"13 78"}},
        {"Backspace starts by deleting", 0, "", "12.5", "Bksp", "Tab", "", {"9 12."}},
        {"the mouse keeps the text", 0, "", "12.5", "mouse", "x Enter", "", {"13 12.5x"}},
        {"Esc restores", 0, "", "12.5", "7", "8 Esc", "", {"27 12.5"}},
        {"PgUp after typing ends once", 0, "", "12.5", "7", "PgUp", "", {"33 7"}},
        {"PgUp after a click stays", 0, "", "12.5", "mouse", "PgUp x Enter", "", {"13 12.5x"}},
        {"Ctrl+PgUp after a click ends", 0, "", "12.5", "mouse", "CtrlPgUp", "", {"33 12.5"}},
        {"Ctrl+Enter breaks the line", 0, "", "ab", "mouse", "CtrlEnter c Enter", "", {"13 ab\r\nc"}},
        {"no letters in numbers", CellKind::FixedDecimals, "", "1", "7", "a 8 Enter", "", {"13 78"}},
        {"no letters in ledgers", CellKind::LedgerDigits, "", "1", "7", "x Enter", "", {"13 7"}},
        {"masked: typing fills the input positions", 0, "[0-9][0-9]-[0-9]", "12-3", "7", "8 9", "4", {}},
        {"masked: an empty cell opens blank", 0, "[0-9][0-9]-[0-9]", "", "5", "Enter", "", {"13 5_-_"}},
        {"masked: letters are refused", 0, "[0-9][0-9]-[0-9]", "12-3", "a", "b Enter", "", {"13 __-_"}},
        {"masked: typing over a selection blanks it only", 0, "[0-9][0-9]-[0-9]", "12-3", "mouse",
         "Home Right Right ShiftHome 9 Enter", "", {"13 9_-3"}},
        {"masked: Backspace crosses the literal", 0, "[0-9][0-9]-[0-9]", "12-3", "mouse", "Bksp Bksp", "1", {}},
        {"masked: Delete blanks one", 0, "[0-9][0-9]-[0-9]", "12-3", "mouse", "Home Del Enter", "", {"13 _2-3"}},
        {"masked: Esc restores", 0, "[0-9][0-9]-[0-9]", "12-3", "7", "Esc", "", {"27 12-3"}},
        {"masked: End goes past the last input", 0, "[0-9]-[0-9]-", "1-2-", "mouse", "Home End", "3", {}},
        {"masked: PgDn after a click stays", 0, "[0-9]", "1", "mouse", "PgDn Tab", "", {"9 1"}},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid per case, so ends starts empty and no editor is left over from the case
        // before.
        EditGrid grid;
        grid_test::showGrid(grid, 10, 6);
        grid_test::focusGrid(grid);
        focusAt(grid, 2, 2);
        TableCell *cell = grid.CellRecordAt(2, 2);
        // For masked cases this kind does not last: SetCellMask sets m_nKind to Text, as
        // TheMaskMembers checks.
        cell->m_nKind = quint16(c.kind);
        cell->m_strText = c.text;
        if (!c.mask.isEmpty())
            grid.cells().SetCellMask(2, 2, c.mask);
        // A "mouse" start calls StartCellEdit directly, which keeps the cell's text; any other
        // start is a key pressed on the grid itself.
        if (c.start == "mouse")
            grid.StartCellEdit(2, 2, 1);
        else
            press(&grid, c.start);
        // Opening an edit moves the focus into the editor, so a focus still on the grid means no
        // editor opened.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, &grid);
        // The two editors are told apart by their object names.
        EXPECT_EQ(editor->objectName(), c.mask.isEmpty() ? "CInCellEdit" : "CInCellMaskEdit");
        play(c.keys);
        // caretAt is set only on masked cases, so the cast always meets a CInCellMaskEdit.
        if (!c.caretAt.isEmpty()) {
            EXPECT_EQ(static_cast<CInCellMaskEdit *>(editor)->Caret(), c.caretAt.toInt());
        }
        EXPECT_EQ(grid.ends, c.ends);
        settle();
    }
}

// '7' on the grid opens the masked editor blank, dropping "12-3", with '7' in position 0, and '8'
// fills position 1. Two Backspaces from caret 2 then blank positions 1 and 0 and leave the caret
// at 0.
TEST(InCellEditors, MaskedTextShowsEachStep)
{
    EditGrid grid;
    grid_test::showGrid(grid, 10, 6);
    grid_test::focusGrid(grid);
    focusAt(grid, 2, 2);
    grid.cells().SetCellMask(2, 2, "[0-9][0-9]-[0-9]");
    grid.CellRecordAt(2, 2)->m_strText = "12-3";
    QTest::keyClick(&grid, '7');
    auto *editor = grid.findChild<QLineEdit *>("CInCellMaskEdit");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "7_-_");
    EXPECT_EQ(editor->property("childId").toInt(), 8);
    QTest::keyClick(editor, '8');
    EXPECT_EQ(editor->text(), "78-_");
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), "__-_");
    EXPECT_EQ(editor->cursorPosition(), 0);
}

// A mask that fails to parse opens the masked editor disabled, with the failure text in it. Down
// then closes the editor, keeps "keep" and moves the current cell from row 2 to row 3. The 300 '#'
// characters fail just as the 300-character mask in the syntax test does.
TEST(InCellEditors, ABadMaskShowsItsFailureAndKeepsTheText)
{
    for (const auto &[mask, failure] : {std::pair{QString("[-a]"), kMaskCharsFailed}, {QString("[[a]]"), kMaskBracketsFailed},
                                       {QString(300, u'#'), kMaskCharsFailed}}) {
        EditGrid grid;
        grid_test::showGrid(grid, 10, 6);
        grid_test::focusGrid(grid);
        focusAt(grid, 2, 2);
        grid.cells().SetCellMask(2, 2, mask);
        grid.CellRecordAt(2, 2)->m_strText = "keep";
        QTest::keyClick(&grid, '7');
        auto *editor = grid.findChild<QLineEdit *>("CInCellMaskEdit");
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->isEnabled());
        EXPECT_EQ(editor->text(), failure);
        // The key goes to the grid, since the disabled editor takes no input.
        QTest::keyClick(&grid, Qt::Key_Down);
        settle();
        EXPECT_FALSE(grid.findChild<QLineEdit *>("CInCellMaskEdit"));
        EXPECT_EQ(grid.CellRecordAt(2, 2)->m_strText, "keep");
        EXPECT_EQ(grid.GetCurCell(), (CellPos{3, 2}));
    }
}

// The editor keeps its left edge and grows as text is typed, stopping at the viewport's right
// edge. right() is inclusive, hence the width() - 1 in the checks.
TEST(InCellEditors, TheTextEditorWidensUpToTheGridsEdge)
{
    EditGrid grid;
    grid_test::showGrid(grid, 10, 6);
    grid_test::focusGrid(grid);
    focusAt(grid, 2, 2);
    QTest::keyClick(&grid, 'W');
    auto *editor = grid.findChild<QPlainTextEdit *>("CInCellEdit");
    ASSERT_TRUE(editor);
    const QRect start = editor->geometry();
    QTest::keyClicks(editor, "WWWWWWW");
    EXPECT_GT(editor->width(), start.width());
    const int wider = editor->width();
    QTest::keyClicks(editor, QString(80, u'W'));
    EXPECT_GT(editor->width(), wider);
    EXPECT_EQ(editor->geometry().right(), grid.viewport()->width() - 1);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->geometry().right(), grid.viewport()->width() - 1); // never narrower
    EXPECT_EQ(editor->x(), start.x());
}

// A preedit "jia" sent to the grid starts an edit in the text editor. The commit then replaces the
// whole text, "old" included, with 价.
TEST(InCellEditors, TheCompositionKeepsItsKeysAndAStartByItTakesTheWholeText)
{
    EditGrid grid;
    grid_test::showGrid(grid, 10, 6);
    grid_test::focusGrid(grid);
    focusAt(grid, 2, 2);
    grid.CellRecordAt(2, 2)->m_strText = "old";
    QInputMethodEvent composing(QStringLiteral("jia"), {});
    QCoreApplication::sendEvent(&grid, &composing);
    auto *editor = grid.findChild<QPlainTextEdit *>("CInCellEdit");
    ASSERT_TRUE(editor);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("价"));
    QCoreApplication::sendEvent(editor, &committed);
    EXPECT_EQ(editor->toPlainText(), "价");
    // The Enter that committed the composition reaches the editor only as its release.
    QTest::keyRelease(editor, Qt::Key_Return);
    EXPECT_TRUE(grid.ends.isEmpty());
    // Only a full press of Enter ends the edit, once, reporting 13 and the committed text.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.ends, QStringList{"13 价"});
}

// Three window shortcuts hang on the grid: Ctrl+S, Alt+X and plain X. With the editor focused none
// of them fires. The plain X is typed instead, so Enter writes back "x", and the other two add
// nothing to the text.
TEST(InCellEditors, HostShortcutsAndAltKeysStayOutOfAnEdit)
{
    EditGrid grid;
    grid_test::showGrid(grid, 10, 6);
    grid_test::focusGrid(grid);
    int fired = 0;
    for (const QKeySequence &keys : {QKeySequence("Ctrl+S"), QKeySequence("Alt+X"), QKeySequence("X")}) {
        auto *action = new QAction(&grid);
        action->setShortcut(keys);
        // A window-wide shortcut can fire from any widget in the window, the editor included,
        // unless the edit keeps the keys for itself.
        action->setShortcutContext(Qt::WindowShortcut);
        grid.addAction(action);
        QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
    }
    focusAt(grid, 2, 2);
    grid.StartCellEdit(2, 2, 1);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_EQ(editor->objectName(), "CInCellEdit");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(fired, 0);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.CellRecordAt(2, 2)->m_strText, "x");
}

// SetCellMask turns the cell to Text with MaskedInput as its format parameter, dropping
// FixedDecimals, and an empty mask clears both the parameter and m_strFormat. Row 9 of a 5x5 grid
// is refused with false, and reading column 9 gives an empty mask.
TEST(InCellEditors, TheMaskMembers)
{
    auto grid = grid_test::makeGrid(5, 5);
    TableCell *cell = grid->CellRecordAt(2, 2);
    cell->m_nKind = CellKind::FixedDecimals;
    EXPECT_TRUE(grid->cells().SetCellMask(2, 2, "[0-9]"));
    EXPECT_EQ(cell->m_nKind, CellKind::Text);
    EXPECT_EQ(cell->m_nFormatParam, CellKind::MaskedInput);
    EXPECT_EQ(grid->cells().GetCellMask(2, 2), "[0-9]");
    EXPECT_TRUE(grid->cells().SetCellMask(2, 2, ""));
    EXPECT_EQ(cell->m_nFormatParam, CellKind::NoFormatParam);
    EXPECT_EQ(cell->m_strFormat, "");
    EXPECT_FALSE(grid->cells().SetCellMask(9, 2, "[0-9]"));
    EXPECT_EQ(grid->cells().GetCellMask(2, 9), "");
}

} // namespace
