/*
 * Builds and drives grid widgets for the tests. makeGrid and showGrid reset, size and show a grid,
 * then wait for it to appear before the scroll bars are updated. merge writes merged areas
 * straight into the cell records, and render and savePng capture the viewport. focusGrid, focusAt
 * and settle push the event loop into a known state. PrintingTest sends printed reports to a
 * temporary PDF named through an environment variable, and RecordingEvents turns every grid event
 * into one log line while writing back preset answers.
 */
#include "GridFixture.h"

#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridStructure.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace vorlyn;

namespace grid_test {

// The caller owns the grid and must keep it alive while it is shown.
std::unique_ptr<CTableCtrl> makeGrid(int rows, int cols, QSize client)
{
    auto grid = std::make_unique<CTableCtrl>();
    showGrid(*grid, rows, cols, client);
    return grid;
}

void showGrid(CTableCtrl &grid, int rows, int cols, QSize client)
{
    // With the scroll bars off, the viewport takes the whole client size that resize sets.
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.ResetTable(rows, cols, 1, 1);
    grid.resize(client);
    grid.show();
    (void)QTest::qWaitForWindowExposed(&grid);
    // Scroll ranges are computed only after the grid has its final shown size.
    grid.UpdateScrollBars();
}

void merge(CTableCtrl &grid, int r1, int c1, int r2, int c2)
{
    // Spans count the cells beyond the first: the area (1, 1)–(2, 3) stores 1 row and 2 columns;
    // indices are cut to 16 bits.
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            TableCell *cell = grid.CellRecordAt(r, c);
            cell->m_nMasterRow = quint16(r1);
            cell->m_nMasterCol = quint16(c1);
            cell->m_nSpanRows = quint16(r2 - r1);
            cell->m_nSpanCols = quint16(c2 - c1);
            cell->m_bCovered = (r != r1 || c != c1) ? 1 : 0;
        }
}

QImage render(CTableCtrl &grid)
{
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    // Magenta marks any pixel the grid leaves unpainted.
    image.fill(Qt::magenta);
    grid.viewport()->render(&image);
    return image;
}

void savePng(const QImage &image, const QString &name)
{
    // VORLYN_RENDER_DIR is a build-time macro; mkpath creates the folder when it is missing.
    const QString dir = QStringLiteral(VORLYN_RENDER_DIR);
    QDir().mkpath(dir);
    image.save(dir + u'/' + name + QStringLiteral(".png"));
}

void focusGrid(CTableCtrl &grid)
{
    grid.activateWindow();
    grid.setFocus();
    (void)QTest::qWaitForWindowActive(&grid);
    QApplication::processEvents();
}

void focusAt(CTableCtrl &grid, int row, int col)
{
    // The current cell is set before the one-cell selection.
    grid.SetCurCell(row, col);
    grid.SelectRange(row, col, row, col);
}

void settle()
{
    QApplication::processEvents();
    // Objects queued with deleteLater are deleted here, since processEvents called outside the
    // event loop leaves them pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// dir is declared before pdf, and pdf before env, so the path exists when the variable is set; env
// holds it for the test's lifetime.
PrintingTest::PrintingTest()
    : pdf(dir.filePath(QStringLiteral("report.pdf"))), env("SHOP_REPORT_PDF", pdf)
{
}

// Row 1 holds the headings and rows 2 to rows + 1 the goods; row 2 gets code 10002 and amount
// "3.00", and column 4 stays empty.
std::unique_ptr<CTableCtrl> PrintingTest::salesReport(int rows, const QString &title)
{
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(rows + 2, 4, 1, 1);
    grid->structure().SetNotScrollCount(1, 0);
    const char *heads[] = {"商品编码", "商品名称", "销售金额"};
    for (int c = 1; c <= 3; ++c)
        grid->CellRecordAt(1, c)->m_strText = QString::fromUtf8(heads[c - 1]);
    grid->structure().SetColWidth(2, 160);
    for (int r = 2; r < rows + 2; ++r) {
        grid->CellRecordAt(r, 1)->m_strText = QString::number(r + 10000);
        grid->CellRecordAt(r, 2)->m_strText = QStringLiteral("矿泉水%1").arg(r);
        grid->CellRecordAt(r, 3)->m_strText = QString::number(r * 1.5, 'f', 2);
    }
    grid->printSetup().SetPrintPageNo(true);
    grid->printSetup().SetPrintHeaderText(title);
    return grid;
}

// Formats a position as "row,col", e.g. "2,3".
static QString cell(int row, int col)
{
    return QStringLiteral("%1,%2").arg(row).arg(col);
}

void RecordingEvents::OnClick(int row, int col) { log << "click " + cell(row, col); }
void RecordingEvents::OnDblClick(int row, int col) { log << "dblclick " + cell(row, col); }

void RecordingEvents::OnContextMenu(int row, int col, QWidget *, int, int)
{
    log << "menu " + cell(row, col);
}

void RecordingEvents::OnFocusCell(int row, int col, const QString &value, bool &focusCell, bool &editCell,
                                  const CellPlace &place)
{
    log << "focus " + cell(row, col) + " " + value;
    // The preset answers are written back through the flags the grid passes in.
    focusCell = focusAnswer;
    editCell = editAnswer;
    lastPlace = place;
}

void RecordingEvents::OnFocusAliasCell(int row, int col, const QString &alias, const QString &value,
                                       bool &focusCell, bool &editCell, const CellPlace &place)
{
    log << "focusAlias " + cell(row, col) + " " + alias + " " + value;
    focusCell = focusAnswer;
    editCell = editAnswer;
    lastPlace = place;
}

void RecordingEvents::OnFocusFieldCell(int row, int col, const QString &field, const QString &value, int recordId,
                                       bool &focusCell, bool &editCell, const CellPlace &place)
{
    log << QStringLiteral("focusField %1 %2 %3 %4").arg(cell(row, col), field, value).arg(recordId);
    focusCell = focusAnswer;
    editCell = editAnswer;
    lastPlace = place;
}

void RecordingEvents::OnKeyDown(int key, int, int, bool &dispose)
{
    log << QStringLiteral("key %1").arg(key);
    dispose = disposeAnswer;
}

void RecordingEvents::OnExitEdit(int row, int col, const QString &value, const QString &, const QString &formula,
                                 const QString &links, bool &moveNext)
{
    // The script argument is not logged; formula and links are logged in brackets, so empty ones
    // show as "[]".
    log << "exit " + cell(row, col) + " " + value + " [" + formula + "] [" + links + "]";
    moveNext = moveNextAnswer;
}

void RecordingEvents::OnExitAliasCellEdit(int row, int col, const QString &alias, const QString &value,
                                          bool &moveNext)
{
    log << "exitAlias " + cell(row, col) + " " + alias + " " + value;
    moveNext = moveNextAnswer;
}

void RecordingEvents::OnAfterVOComplete(int first, int last, int count)
{
    log << QStringLiteral("complete %1 %2 %3").arg(first).arg(last).arg(count);
}

} // namespace grid_test
