// The designer's window on a temporary program folder, with the report control registered for this
// test only; helpers that select cells with the mouse and read the table back by dispatch id or
// from a saved file.
#pragma once

#include "designer/Main.h"
#include "designer/VorlynCalls.h"

#include "platform/com/ControlHost.h"
#include "reportcontrol/grid/file/ReportFile.h"

#include "tests/support/MessageRecorder.h"
#include "tests/support/RegisteredControl.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShellRecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// The text of the status bar's panel n.
QString panel(ledgeron::Main &main, int n);

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    com::ControlHost &vorlyn() { return *main->vorlyn(); }
    // A member of the control, by dispatch id.
    com::Variant call(com::DispId id, std::initializer_list<com::Variant> args = {});
    int callInt(com::DispId id, std::initializer_list<com::Variant> args = {});
    QString callText(com::DispId id, std::initializer_list<com::Variant> args = {});
    bool callBool(com::DispId id, std::initializer_list<com::Variant> args = {});

    // The grid's window, where the mouse goes.
    QWidget *gridViewport();
    // Clicks the cell with the left button (with Shift: extends the selection to it).
    void clickCell(int row, int col, Qt::KeyboardModifiers modifiers = {});
    // Selects the rectangle by a click on one corner and a Shift-click on the other.
    void select(int startRow, int startCol, int endRow, int endCol);
    // A right click on the cell: the grid's context-menu event.
    void rightClickCell(int row, int col);
    // Clicks the toolbar button of that key.
    void clickTool(const QString &key);
    // Chooses the context menu's entry as a user does: right click on the cell, then the entry.
    void chooseFromContextMenu(int row, int col, const QString &entry);

    // The table as the control saves it right now (SaveAs into a scratch file, read back).
    vorlyn::ReportFileData savedTable();

    QString reportFolder() const { return dir.filePath(QStringLiteral("Report")); }

    QTemporaryDir dir;
    RegisteredReportControl reportControl;
    ScopedEnv programFolder{"SHOP_PROGRAM_DIR", dir.path()};
    MessageRecorder recorder;
    ShellRecorder shell;
    std::unique_ptr<ledgeron::Main> main;
};

// Dispatch ids the tests read the table back with, besides the designer's own.
namespace dispid {
using namespace ledgeron::dispid;
constexpr com::DispId SetCell = 33;
constexpr com::DispId GetCell = 34;
constexpr com::DispId GetRowCount = 37;
constexpr com::DispId GetColCount = 38;
constexpr com::DispId GetFieldCount = 92;
constexpr com::DispId GetFieldName = 95;
constexpr com::DispId GetCellAlias = 108;
constexpr com::DispId GetCellRect = 120;
constexpr com::DispId GetCellType = 125;
constexpr com::DispId GetFieldColStr = 183;
constexpr com::DispId GetVoRecordRangeStartCell = 184;
constexpr com::DispId GetVoRecordRangeEndCell = 185;
constexpr com::DispId IsCellMerge = 217;
} // namespace dispid

com::Variant i2(int v);

// The table in a control as lines of text, read by dispatch id: the counts, the frozen rows and
// columns, the record range, the field names, and one line per cell with its text, formula, font,
// colours, fixed and merged flags, kind and alias.
QStringList describeTable(com::ControlHost &control);

} // namespace testing_support
