// The report grid with a 10 000 x 20 table: building it, its memory, the first paint, a scroll by a
// page, and painting tables of other sizes to show that painting follows the visible cells only.
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellTable.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>

using namespace vorlyn;

namespace {

constexpr int kRows = 10'000;
constexpr int kCols = 20;

void fill(CTableCtrl &grid)
{
    auto lock = grid.Lock();
    CellTable &t = grid.table();
    for (int r = 1; r < t.rowCount(); ++r)
        for (int c = 1; c < t.colCount(); ++c) {
            TableCell *cell = t.cellAt(r, c);
            cell->m_strText = QString::number(r * 100 + c);
            if (c % 4 == 0) {
                cell->m_nKind = 104;
                cell->m_nFormatParam = 2;
            }
        }
}

std::unique_ptr<CTableCtrl> shownGrid(int rows)
{
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(rows + 1, kCols + 1, 1, 1);
    fill(*grid);
    grid->resize(1024, 768);
    grid->show();
    grid->UpdateScrollBars();
    return grid;
}

void paint(CTableCtrl &grid, QImage &image)
{
    grid.viewport()->render(&image);
}

// An image for the viewport, white, so that what a paint draws shows.
QImage canvas(CTableCtrl &grid)
{
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Whether the paint drew the cells' numbers: dark pixels in the lower right quarter, which only body
// cells cover. A benchmark whose paint drew nothing there stops with an error.
bool showsCells(const QImage &image)
{
    for (int y = image.height() / 2; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = image.width() / 2; x < image.width(); ++x)
            if (qGray(line[x]) < 64)
                return true;
    }
    return false;
}

void BM_BuildTable(benchmark::State &state)
{
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        CTableCtrl grid;
        grid.ResetTable(kRows + 1, kCols + 1, 1, 1);
        fill(grid);
        state.counters["bytes"] = double(mallinfo2().uordblks - before);
        state.counters["bytes_per_cell"] = double(mallinfo2().uordblks - before) / ((kRows + 1) * (kCols + 1));
        if (grid.table().cellAt(kRows, kCols)->m_strText != QString::number(kRows * 100 + kCols))
            return state.SkipWithError("the table was not filled");
    }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

void BM_FirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = shownGrid(kRows);
        QImage image = canvas(*grid);
        state.ResumeTiming();
        paint(*grid, image);
        if (!showsCells(image))
            return state.SkipWithError("the paint drew no cells");
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollPage(benchmark::State &state)
{
    auto grid = shownGrid(kRows);
    QImage image = canvas(*grid);
    paint(*grid, image);
    for (auto _ : state) {
        if (grid->VScrollPos() >= grid->verticalScrollBar()->maximum())
            grid->OnVScroll(ScrollCode::Top);
        grid->OnVScroll(ScrollCode::PageDown);
        paint(*grid, image);
    }
    if (grid->VScrollPos() == 0 || !showsCells(image))
        state.SkipWithError("the grid did not scroll or paint its cells");
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

// The same client area over tables of 100 to 10 000 rows, scrolled to the middle.
void BM_PaintByTableSize(benchmark::State &state)
{
    auto grid = shownGrid(int(state.range(0)));
    grid->OnVScroll(ScrollCode::ThumbTrack, grid->verticalScrollBar()->maximum() / 2);
    QImage image = canvas(*grid);
    for (auto _ : state)
        paint(*grid, image);
    if (grid->VScrollPos() == 0 || !showsCells(image))
        state.SkipWithError("the grid did not scroll or paint its cells");
}
BENCHMARK(BM_PaintByTableSize)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
