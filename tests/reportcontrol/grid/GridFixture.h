// Helpers for the grid tests: a shown grid of a known client size, rendering it to an image, and an
// event sink that records what the grid raises.
#pragma once

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridEvents.h"

#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedEnv.h"

#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace grid_test {

// A grid reset to rows x cols with one ruler row and column, shown with a client area of the
// given size (scroll bars kept out of the way so the client size is exact).
std::unique_ptr<vorlyn::CTableCtrl> makeGrid(int rows, int cols, QSize client = QSize(400, 300));
// The same for a grid made by the test (a subclass).
void showGrid(vorlyn::CTableCtrl &grid, int rows, int cols, QSize client = QSize(400, 300));

// Merges the rectangle into one area as the table structure does: every cell names the master
// and the spans, and all but the master are covered.
void merge(vorlyn::CTableCtrl &grid, int r1, int c1, int r2, int c2);

// Paints the grid's client area into an image, as a paint of the window does.
QImage render(vorlyn::CTableCtrl &grid);

// Writes the image as <name>.png into the render folder of the build.
void savePng(const QImage &image, const QString &name);

// Gives the grid the keyboard focus, as a user clicking into it would.
void focusGrid(vorlyn::CTableCtrl &grid);

// The focus and a one-cell selection, as a click leaves them.
void focusAt(vorlyn::CTableCtrl &grid, int row, int col);

// Posted work done, and windows that closed themselves gone.
void settle();

// Collects the regions a widget repaints, and how many paints there were.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
};

using testing_support::pdfPages;
using testing_support::pdfShows;
using testing_support::pdfText;

// Reports printed by a test go to a PDF file in a temporary folder; message boxes and the print
// dialog are recorded.
class PrintingTest : public ::testing::Test {
protected:
    PrintingTest();

    // A sales listing of `rows` goods (code, name, amount) under a frozen heading row, printed
    // with page numbers under the title: two portrait A4 pages for 60 rows.
    static std::unique_ptr<vorlyn::CTableCtrl> salesReport(int rows, const QString &title = QStringLiteral("商品销售汇总表"));

    QTemporaryDir dir;
    QString pdf;
    testing_support::ScopedEnv env;
    testing_support::MessageRecorder recorder;
};

class RecordingEvents : public vorlyn::GridEvents {
public:
    QStringList log;
    // Answers of the in-out flags.
    bool focusAnswer = true;
    bool editAnswer = true;
    bool disposeAnswer = true;
    bool moveNextAnswer = true;
    vorlyn::CellPlace lastPlace;

    void OnClick(int row, int col) override;
    void OnDblClick(int row, int col) override;
    void OnContextMenu(int row, int col, QWidget *window, int x, int y) override;
    void OnFocusCell(int row, int col, const QString &value, bool &focusCell, bool &editCell,
                     const vorlyn::CellPlace &place) override;
    void OnFocusAliasCell(int row, int col, const QString &alias, const QString &value, bool &focusCell,
                          bool &editCell, const vorlyn::CellPlace &place) override;
    void OnFocusFieldCell(int row, int col, const QString &field, const QString &value, int recordId,
                          bool &focusCell, bool &editCell, const vorlyn::CellPlace &place) override;
    void OnKeyDown(int key, int repeat, int flags, bool &dispose) override;
    void OnExitEdit(int row, int col, const QString &value, const QString &script, const QString &formula,
                    const QString &links, bool &moveNext) override;
    void OnExitAliasCellEdit(int row, int col, const QString &alias, const QString &value, bool &moveNext) override;
    void OnAfterVOComplete(int first, int last, int count) override;
};

} // namespace grid_test
