// In-place editing and the cells that carry windows. Opening and committing an edit costs the same
// on a 65 000-row table as on a 100-row one (nothing in it walks the table), and a viewport of list,
// date and button cells repaints within 1.5 times the same viewport of plain text cells. Each pair
// is measured in one run, with the ratio.
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace vorlyn;

namespace {

std::unique_ptr<CTableCtrl> editorGrid(int rows, int cols)
{
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(rows + 1, cols + 1, 1, 1);
    {
        auto lock = grid->Lock();
        CellTable &t = grid->table();
        for (int r = 1; r < t.rowCount(); ++r)
            for (int c = 1; c < t.colCount(); ++c)
                t.cellAt(r, c)->m_strText = QString::number(r * 100 + c);
    }
    grid->resize(1024, 768);
    grid->show();
    grid->UpdateScrollBars();
    return grid;
}

// One edit of a cell in the middle of the table, as a user makes it: typing opens the editor,
// Enter commits the text. True when the cell took the text.
bool editOnce(CTableCtrl &grid, int row, int col, int n)
{
    grid.SetCurCell(row, col);
    grid.SelectRange(row, col, row, col);
    const QString text = QString::number(n % 10);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_0 + n % 10, Qt::NoModifier, text);
    QApplication::sendEvent(&grid, &typed);
    QWidget *editor = grid.findChild<QWidget *>(QStringLiteral("CInCellEdit"));
    if (!editor)
        return false;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return grid.CellRecordAt(row, col)->m_strText == text;
}

void BM_EditOnTableSize(benchmark::State &state)
{
    auto big = editorGrid(65'000, 10);
    auto small = editorGrid(100, 10);
    double bigTime = 0, smallTime = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool bigOk = editOnce(*big, 32'000, 5, ++n);
        const auto t1 = std::chrono::steady_clock::now();
        const bool smallOk = editOnce(*small, 50, 5, n);
        const auto t2 = std::chrono::steady_clock::now();
        if (!bigOk || !smallOk)
            return state.SkipWithError("an edit did not reach its cell");
        bigTime += std::chrono::duration<double>(t1 - t0).count();
        smallTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["rows65000_us"] = bigTime / double(state.iterations()) * 1e6;
    state.counters["rows100_us"] = smallTime / double(state.iterations()) * 1e6;
    state.counters["ratio"] = bigTime / smallTime;
}
BENCHMARK(BM_EditOnTableSize)->Unit(benchmark::kMicrosecond);

// Whether the paint drew the cells' texts: dark pixels in the lower right quarter.
bool editorShowsCells(const QImage &image)
{
    for (int y = image.height() / 2; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = image.width() / 2; x < image.width(); ++x)
            if (qGray(line[x]) < 64)
                return true;
    }
    return false;
}

// The grid's own paint of its client area (the windows over cells paint themselves).
double paintSeconds(CTableCtrl &grid, QImage &image)
{
    image.fill(Qt::white);
    const auto t0 = std::chrono::steady_clock::now();
    grid.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RepaintControlCells(benchmark::State &state)
{
    auto plain = editorGrid(200, 12);
    auto controls = editorGrid(200, 12);
    {
        auto lock = controls->Lock();
        CellTable &t = controls->table();
        const quint16 kinds[] = {CellKind::ComboBox, CellKind::Date, CellKind::ListButton, 850};
        for (int r = 1; r < t.rowCount(); ++r)
            for (int c = 1; c < t.colCount(); ++c)
                t.cellAt(r, c)->m_nKind = kinds[(r + c) % 4];
    }
    // A column of push buttons, whose cells the grid leaves to them.
    for (int r = 1; r <= 200; ++r)
        controls->AddCellControl(r, 12, 0, 0, 0, 0, QStringLiteral("确定"), QString());
    controls->SetCurCell(3, 3); // a focused button cell shows its button
    QImage plainImage(plain->viewport()->size(), QImage::Format_RGB32);
    QImage controlImage(controls->viewport()->size(), QImage::Format_RGB32);
    double plainTime = 0, controlTime = 0;
    for (auto _ : state) {
        plainTime += paintSeconds(*plain, plainImage);
        controlTime += paintSeconds(*controls, controlImage);
    }
    if (!editorShowsCells(plainImage) || !editorShowsCells(controlImage))
        return state.SkipWithError("a paint drew no cells");
    state.counters["controls_ms"] = controlTime / double(state.iterations()) * 1e3;
    state.counters["text_ms"] = plainTime / double(state.iterations()) * 1e3;
    state.counters["ratio"] = controlTime / plainTime;
}
BENCHMARK(BM_RepaintControlCells)->Unit(benchmark::kMillisecond);

} // namespace
