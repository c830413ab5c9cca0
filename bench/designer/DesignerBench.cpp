// The designer as a user feels it, each figure held against its floor in the same run:
// - a template of 10 000 cells opened and saved under a new name through the designer's commands,
//   against the report control opening and saving the same file by dispatch in a window of its own;
// - a style command (right alignment from the toolbar) on a selection of 1 000 cells, until the
//   window has repainted, against the same 1 000 SetCellAlign calls made by dispatch (left
//   alignment, so that each round changes the cells); the target is 16 ms (one frame).
#include "bench/support/PathAndFloor.h"
#include "bench/support/QuietResponder.h"
#include "bench/support/ReportControl.h"

#include "designer/Main.h"
#include "designer/VorlynCalls.h"

#include "platform/com/ControlHost.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100; // body rows and columns of the big template: 10 000 cells
constexpr int kCols = 100;

com::Variant i2(int v) { return com::Variant(qint16(v)); }

// Answers the designer's file dialogs with the next name the benchmark set.
class FileResponder : public QuietResponder {
public:
    QString next;
    QString file(QWidget *, const ui::FileRequest &) override { return next; }
};

// The control registered in a registry of the benchmark's own, the program folder a scratch folder.
struct Setting {
    Setting()
    {
        qputenv("SHOP_PROGRAM_DIR", dir.path().toLocal8Bit());
        failure = registerReportControl(dir.path());
    }
    QTemporaryDir dir;
    QString failure;
};

// A template of 10 000 filled cells with a few fonts, alignments and merges, written by the control.
QString bigTemplate(const QString &folder)
{
    com::ControlHost host;
    host.create(ledgeron::vorlynProgId());
    ledgeron::VorlynCalls calls(host);
    calls.createTable(kRows + 1, kCols + 1);
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kCols; ++col) {
            host.call(33, {i2(row), i2(col), com::Variant(QStringLiteral("%1-%2").arg(row).arg(col))});
            if ((row + col) % 7 == 0)
                calls.setCellFontStyle(row, col, 1);
            if ((row * col) % 11 == 0)
                calls.setCellAlign(row, col, 3);
        }
    const QString path = folder + QStringLiteral("/big.vO");
    calls.saveAs(path);
    return path;
}

void BM_OpenAndSaveATemplateOf10000Cells(benchmark::State &state)
{
    Setting setting;
    FileResponder responder;
    ui::Responder *previous = ui::setResponder(&responder);
    const QString big = bigTemplate(setting.dir.path());
    ledgeron::Main main;
    main.resize(1000, 700);
    main.show();
    com::ControlHost floorHost;
    floorHost.resize(1000, 700);
    floorHost.create(ledgeron::vorlynProgId());
    floorHost.show();
    ledgeron::VorlynCalls floorCalls(floorHost);
    ledgeron::VorlynCalls designerCalls(*main.vorlyn());
    QAction *open = main.findChild<QAction *>(QStringLiteral("mnuOpen"));
    QAction *saveAs = main.findChild<QAction *>(QStringLiteral("mnuSaveAs"));
    // Open asks the control's own file dialog; where the control offers none, the name is set as
    // Open sets it once the dialog answers.
    bool openedByMenu = true;

    PathAndFloor timing;
    int round = 0;
    for (auto _ : state) {
        const QString designed = setting.dir.filePath(QStringLiteral("designed%1").arg(round));
        const QString floor = setting.dir.filePath(QStringLiteral("floor%1.vO").arg(round));
        ++round;
        timing.time(
            [&] {
                responder.next = big;
                responder.failure.clear();
                open->trigger();
                if (!responder.failure.isEmpty()) {
                    openedByMenu = false;
                    responder.failure.clear();
                    designerCalls.setFileName(big);
                }
                responder.next = designed;
                saveAs->trigger();
                QApplication::processEvents();
            },
            [&] {
                floorCalls.setFileName(big);
                floorCalls.saveAs(floor);
                QApplication::processEvents();
            });
        if (!QFileInfo::exists(designed + QStringLiteral(".vO")) || !QFileInfo::exists(floor)
            || QFileInfo(designed + QStringLiteral(".vO")).size() < 100000 || !responder.failure.isEmpty()) {
            state.SkipWithError(("the template was not opened and saved: " + responder.failure).toStdString().c_str());
            break;
        }
    }
    ui::setResponder(previous);
    if (!setting.failure.isEmpty())
        state.SkipWithError(setting.failure.toStdString().c_str());
    timing.report(state, "designer");
    state.counters["open_by_menu"] = openedByMenu ? 1 : 0;
}
BENCHMARK(BM_OpenAndSaveATemplateOf10000Cells)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StyleCommandOn1000Cells(benchmark::State &state)
{
    Setting setting;
    QuietResponder quiet;
    ui::Responder *previous = ui::setResponder(&quiet);
    ledgeron::Main main;
    main.resize(1000, 700);
    main.show();
    com::ControlHost &vorlyn = *main.vorlyn();
    ledgeron::VorlynCalls calls(vorlyn);
    // 25 rows of 40 columns, all in view in a wide window: a click on A1 and a Shift-click on the
    // last cell select them as a user does.
    main.resize(4000, 1000);
    calls.createTable(26, 41);
    QApplication::processEvents();
    auto *grid = vorlyn.controlWindow()->findChild<QAbstractScrollArea *>(QStringLiteral("grid"));
    const auto middle = [&](int row, int col) {
        qint16 x = 0, y = 0, w = 0, h = 0;
        vorlyn.call(120, {i2(row), i2(col), com::Variant::ref(&x), com::Variant::ref(&y), com::Variant::ref(&w),
                          com::Variant::ref(&h)}); // GetCellRect: left, bottom, width, height
        return QPoint(x + w / 2, y - h / 2);
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, middle(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, middle(25, 40));
    QApplication::processEvents();
    const ledgeron::CellRange range = calls.selection();
    const int cells = (range.endRow - range.startRow + 1) * (range.endCol - range.startCol + 1);
    QToolButton *right = main.findChild<QToolBar *>(QStringLiteral("tbrTool"))->findChild<QToolButton *>(QStringLiteral("Right"));

    PathAndFloor timing;
    for (auto _ : state) {
        timing.time(
            [&] {
                right->click();
                QApplication::processEvents(); // the repaint
            },
            [&] {
                for (int row = range.startRow; row <= range.endRow; ++row)
                    for (int col = range.startCol; col <= range.endCol; ++col)
                        calls.setCellAlign(row, col, 1);
                QApplication::processEvents();
            });
    }
    ui::setResponder(previous);
    if (cells < 1000)
        state.SkipWithError(QStringLiteral("only %1 cells were selected").arg(cells).toStdString().c_str());
    timing.report(state, "command");
    state.counters["cells"] = cells;
    state.counters["target_ms"] = 16;
}
BENCHMARK(BM_StyleCommandOn1000Cells)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
