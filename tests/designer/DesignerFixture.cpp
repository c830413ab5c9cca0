/*
 * Drives the designer's main window for tests and reads the report control's table back. SetUp
 * builds and shows one main window per test, and TearDown destroys it. The helpers reach the
 * control through main->vorlyn() and turn each dispatch result into an int, text or bool by
 * converting the returned Variant. Mouse steps land at cell middles worked out from GetCellRect
 * inside the grid's viewport, and each mouse or menu step ends with processEvents so the next
 * query sees its effect. savedTable and describeTable give two read-backs: a saved file parsed
 * again, and a text dump with one line per cell.
 */
#include "tests/designer/DesignerFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace testing_support {

QString panel(ledgeron::Main &main, int n)
{
    // Looks up the label by object name inside the status bar named sbrStatus; for example, n = 4
    // reads the label "Panels(4)".
    return main.findChild<QStatusBar *>(QStringLiteral("sbrStatus"))->findChild<QLabel *>(QStringLiteral("Panels(%1)").arg(n))->text();
}

// Arguments go to the control as 16-bit integers; an int outside qint16's range is narrowed by the
// conversion.
com::Variant i2(int v) { return com::Variant(qint16(v)); }

QStringList describeTable(com::ControlHost &control)
{
    // Every read-back in the dump is converted to a string, so numbers, booleans and colours
    // appear as the Variant's text form.
    const auto text = [&](com::DispId id, std::initializer_list<com::Variant> args = {}) {
        return control.call(id, args).converted(com::VT_BSTR).bstr();
    };
    // Counts come back as VT_I4; the cell loops below run from 1 to rows and from 1 to cols, so
    // cell addresses are 1-based.
    const int rows = control.call(dispid::GetRowCount).converted(com::VT_I4).i4();
    const int cols = control.call(dispid::GetColCount).converted(com::VT_I4).i4();
    QStringList lines;
    // The header line; a 19-by-9 table with two frozen rows and three frozen columns starts "19×9
    // frozen 2,3 records ", followed by the record range's start and end cells.
    lines << QStringLiteral("%1×%2 frozen %3,%4 records %5:%6")
                 .arg(rows)
                 .arg(cols)
                 .arg(control.get(QStringLiteral("NotScrollRows")).converted(com::VT_I4).i4())
                 .arg(control.get(QStringLiteral("NotScrollCols")).converted(com::VT_I4).i4())
                 .arg(text(dispid::GetVoRecordRangeStartCell), text(dispid::GetVoRecordRangeEndCell));
    // Field indexes run from 0 to fields-1, unlike the 1-based cell rows and columns.
    const int fields = control.call(dispid::GetFieldCount).converted(com::VT_I4).i4();
    for (int i = 0; i < fields; ++i)
        lines << QStringLiteral("field %1 %2").arg(text(dispid::GetFieldName, {i2(i)}), text(dispid::GetFieldColStr, {i2(i)}));
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col) {
            const auto cell = {i2(row), i2(col)};
            const QString value = text(dispid::GetCell, cell);
            const QString merged = text(dispid::IsCellMerge, cell);
            // A cell covered by a merge shows its master's font; a font of its own is not kept.
            const bool covered = value.isEmpty() && merged == QLatin1String("True");
            // A covered cell's font is written as "-", so its line does not depend on what the
            // control reports for it; any other cell gets its name, size and style joined by '/'.
            const QString font = covered ? QStringLiteral("-")
                                         : QStringList{text(dispid::GetCellFontName, cell), text(dispid::GetCellFontSize, cell),
                                                       text(dispid::GetCellFontStyle, cell)}
                                               .join(QLatin1Char('/'));
            // One '|'-separated line per cell, with the properties always in the same order; an
            // empty property still keeps its slot, so the columns line up from line to line.
            lines << QStringList{QStringLiteral("%1,%2").arg(row).arg(col), value, text(dispid::GetCellFormula, cell), font,
                                 text(dispid::GetCellColor, cell), text(dispid::GetCellBkColor, cell),
                                 text(dispid::GetCellFixed, cell), merged, text(dispid::GetCellType, cell),
                                 text(dispid::GetCellAlias, cell)}
                         .join(QLatin1Char('|'));
        }
    return lines;
}

void DesignerTest::SetUp()
{
    // ASSERT ends the test here, before Main is constructed, when the control is not registered.
    ASSERT_TRUE(reportControl.registered());
    main = std::make_unique<ledgeron::Main>();
    main->resize(1000, 700);
    // The window is shown and pending events are run, so the grid has a real size before cell
    // rectangles are asked for.
    main->show();
    QApplication::processEvents();
}

void DesignerTest::TearDown()
{
    // Destroys the window inside TearDown, while the temporary folder, the environment override
    // and the registration members still exist; processEvents then runs whatever the destruction
    // posted.
    main.reset();
    QApplication::processEvents();
}

com::Variant DesignerTest::call(com::DispId id, std::initializer_list<com::Variant> args) { return vorlyn().call(id, args); }
// Each typed wrapper goes through call() and converts the result to VT_I4, VT_BSTR or VT_BOOL
// respectively.
int DesignerTest::callInt(com::DispId id, std::initializer_list<com::Variant> args) { return call(id, args).converted(com::VT_I4).i4(); }
QString DesignerTest::callText(com::DispId id, std::initializer_list<com::Variant> args) { return call(id, args).converted(com::VT_BSTR).bstr(); }
bool DesignerTest::callBool(com::DispId id, std::initializer_list<com::Variant> args) { return call(id, args).converted(com::VT_BOOL).boolean(); }

QWidget *DesignerTest::gridViewport()
{
    auto *grid = vorlyn().controlWindow()->findChild<QAbstractScrollArea *>(QStringLiteral("grid"));
    // EXPECT is used rather than ASSERT because gtest's fatal assertions need a void function; a
    // missing grid makes the caller get nullptr.
    EXPECT_NE(grid, nullptr);
    return grid ? grid->viewport() : nullptr;
}

namespace {

// The middle of the cell in the grid window (GetCellRect gives its left, its bottom, width and height).
QPoint cellMiddle(DesignerTest &, com::ControlHost &vorlyn, int row, int col)
{
    qint16 x = 0, y = 0, w = 0, h = 0;
    const com::Variant ok = vorlyn.call(dispid::GetCellRect, {i2(row), i2(col), com::Variant::ref(&x), com::Variant::ref(&y),
                                                               com::Variant::ref(&w), com::Variant::ref(&h)});
    EXPECT_TRUE(ok.converted(com::VT_BOOL).boolean()) << "cell " << row << "," << col << " is not in view";
    // GetCellRect's y is the cell's bottom, so the middle lies above it: x=100, y=60, w=80, h=20
    // gives (140, 50).
    return QPoint(x + w / 2, y - h / 2);
}

} // namespace

void DesignerTest::clickCell(int row, int col, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(gridViewport(), Qt::LeftButton, modifiers, cellMiddle(*this, vorlyn(), row, col));
    QApplication::processEvents();
}

void DesignerTest::select(int startRow, int startCol, int endRow, int endCol)
{
    clickCell(startRow, startCol);
    // A single-cell selection takes only the first click.
    if (endRow != startRow || endCol != startCol)
        clickCell(endRow, endCol, Qt::ShiftModifier);
}

void DesignerTest::rightClickCell(int row, int col)
{
    QWidget *viewport = gridViewport();
    const QPoint at = cellMiddle(*this, vorlyn(), row, col);
    // Sends the context-menu event itself rather than a right-button press, carrying the position
    // in the viewport and its global equivalent.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
}

void DesignerTest::clickTool(const QString &key)
{
    auto *button = main->findChild<QToolBar *>(QStringLiteral("tbrTool"))->findChild<QToolButton *>(key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    // A hidden or disabled button would take the click without acting, so both are asserted first,
    // with the key named in the failure.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void DesignerTest::chooseFromContextMenu(int row, int col, const QString &entry)
{
    rightClickCell(row, col);
    // The menu belongs to the main window and is found by the name "ButtonMemu"; the test stops if
    // the right click did not make it visible.
    auto *menu = main->findChild<QMenu *>(QStringLiteral("ButtonMemu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible()) << "the context menu did not open";
    auto *action = menu->findChild<QAction *>(entry);
    ASSERT_NE(action, nullptr) << entry.toStdString();
    // The popup is closed before the entry's action is triggered, so no menu is open while the
    // command runs.
    menu->close();
    action->trigger();
    QApplication::processEvents();
}

vorlyn::ReportFileData DesignerTest::savedTable()
{
    // Every call writes the same file name in the temporary folder, replacing the last snapshot; a
    // failed SaveAs is recorded, and the file is read regardless.
    const QString path = dir.filePath(QStringLiteral("state.vO"));
    EXPECT_TRUE(callBool(dispid::SaveAs, {com::Variant(path)}));
    return vorlyn::readReportFile(path);
}

} // namespace testing_support
