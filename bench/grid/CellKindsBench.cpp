// Ledger, chart and picture cells against text cells, measured in the same run: a viewport full of
// them repainted (tables of 1 000 and 20 000 rows, to show that the cost follows the cells in view,
// not the table), and 50 pages of ledger cells printed to PDF against the same pages of text.
#include "bench/support/PathAndFloor.h"
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/ReportPages.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <time.h>

using namespace vorlyn;

namespace {

// The tables are made one larger in each direction and filled from index 1, so the six kinds sit
// in columns 1 to 6.
constexpr int kKindCols = 6; // amount, ledger digits, capitals, chart, picture, data
// The picture is one flat colour so the check after the timing can count its pixels in the painted
// image.
const QColor kPictureColour(10, 180, 90);

// Encodes a 320 x 240 image as PNG bytes in memory; one call per table, and the same bytes go into
// every picture cell of that table.
QByteArray picture()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(kPictureColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each row: an amount, its ledger digits and capitals, a bar chart of three data cells and a
// picture; the floor table holds the same texts in text cells.
std::unique_ptr<CTableCtrl> table(int rows, bool drawnKinds)
{
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(rows + 1, kKindCols + 1, 1, 1);
    const QByteArray bytes = picture();
    {
        // The cells are filled under the grid's lock, which is released at the closing brace
        // before the widget is resized and shown.
        auto lock = grid->Lock();
        CellTable &t = grid->table();
        // Column 3 holds the capital amount, the longest text, so it gets 260 pixels and the
        // others 170.
        for (int c = 1; c <= kKindCols; ++c)
            t.setColWidth(c, c == 3 ? 260 : 170);
        for (int r = 1; r <= rows; ++r) {
            // Rows of 90 pixels in a 768-pixel-high window keep only a handful of rows in view,
            // the same number for 1 000 rows as for 20 000.
            t.setRowHeight(r, 90);
            // For example, row 2 gives "2469.12"; columns 1 to 3 all start from this text.
            const QString amount = QString::number(r * 1234.56, 'f', 2);
            for (int c = 1; c <= 3; ++c)
                t.cellAt(r, c)->m_strText = amount;
            // Column 6 holds r % 50 + 5, from 5 to 54, the value the chart's first point reads.
            t.cellAt(r, 6)->m_strText = QString::number(r % 50 + 5);
            // The floor keeps every cell a text cell with the same texts, and continue skips the
            // kinds, the chart and the picture.
            if (!drawnKinds) {
                t.cellAt(r, 4)->m_strText = QStringLiteral("Chart");
                t.cellAt(r, 5)->m_strText = QStringLiteral("Image");
                continue;
            }
            t.cellAt(r, 2)->m_nKind = CellKind::LedgerDigits;
            t.cellAt(r, 3)->m_nKind = CellKind::CapitalAmount;
            TableCell *chart = t.cellAt(r, 4);
            chart->m_nKind = CellKind::BarChart;
            chart->m_strText = QStringLiteral("Chart");
            // The chart's two points read columns 6 and 1; the first is drawn in (200, 0, 0), the
            // red the check after the timing counts.
            t.attachments().charts.append(ChartDefinition{
                chart->id(), CellKind::BarChart,
                {ChartPoint{t.cellAt(r, 6)->id(), rgb(200, 0, 0), 0, QStringLiteral("甲")},
                 ChartPoint{t.cellAt(r, 1)->id(), rgb(0, 0, 200), 0, QStringLiteral("乙")}}});
            t.setCellImage(r, 5, "png", bytes, CellKind::ImageStretched);
        }
    }
    // The grid is sized and shown with its scroll bars set before it is returned, because the
    // benchmark sizes its images from the viewport.
    grid->resize(1024, 768);
    grid->show();
    grid->UpdateScrollBars();
    return grid;
}

void paintKinds(CTableCtrl &grid, QImage &image)
{
    // The fill clears the previous round's pixels, so the checks see only what the last paint
    // drew.
    image.fill(Qt::white);
    QPainter painter(&image);
    grid.DrawTable(&painter);
}

int pixelsOf(const QImage &image, QColor colour)
{
    // Samples every second pixel in each direction, a quarter of them, counting exact colour
    // matches; a 100 x 100 image gives 50 x 50 = 2 500 samples.
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            n += image.pixelColor(x, y) == colour;
    return n;
}

void BM_RepaintViewportOfDrawnCells(benchmark::State &state)
{
    const int rows = int(state.range(0));
    auto drawn = table(rows, true);
    auto text = table(rows, false);
    QImage image(drawn->viewport()->size(), QImage::Format_RGB32);
    QImage floorImage(text->viewport()->size(), QImage::Format_RGB32);
    // Done before the timing, so the decoding does not fall into the first timed round.
    paintKinds(*drawn, image); // the first paint decodes the pictures in view
    PathAndFloor timing;
    for (auto _ : state)
        timing.time([&] { paintKinds(*drawn, image); }, [&] { paintKinds(*text, floorImage); });
    // Checks only the last painted images, after the loop: at least 1 000 sampled picture pixels
    // and 50 red chart pixels.
    if (pixelsOf(image, kPictureColour) < 1000 || pixelsOf(image, QColor(200, 0, 0)) < 50)
        return state.SkipWithError("the pictures or the charts were not drawn");
    if (pixelsOf(floorImage, Qt::black) < 100)
        return state.SkipWithError("the text cells were not drawn");
    timing.report(state, "repaint");
}
// Run at 1 000 and 20 000 rows; comparing the two reports shows whether the cost follows the table
// size.
BENCHMARK(BM_RepaintViewportOfDrawnCells)->Arg(1'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

// Rows of ledger digits and capitals, 25 to a page.
void ledgerPages(CellTable &t, int pages, bool ledger)
{
    // The table's mutex is held for the whole fill, reset included.
    std::lock_guard lock(t.mutex());
    // 25 rows a page, so 50 pages give 1 250 rows.
    const int rows = pages * 25;
    t.reset(rows + 1, 5, 1, 1);
    t.setColWidth(1, 180);
    t.setColWidth(2, 180);
    t.setColWidth(3, 260);
    for (int r = 1; r <= rows; ++r) {
        t.setRowHeight(r, 24);
        const QString amount = QString::number(r * 987.65, 'f', 2);
        for (int c = 1; c <= 3; ++c) {
            t.cellAt(r, c)->m_strText = amount;
            if (ledger)
                t.cellAt(r, c)->m_nKind = c == 3 ? CellKind::CapitalAmount : CellKind::LedgerDigits;
        }
        // Breaks fall on rows 26, 51, and so on up to 1 226: 49 breaks for 50 pages; row 1 is
        // skipped because the first page already starts there.
        if (r % 25 == 1 && r > 1)
            t.pageSetup().pageBreaks.insert(t.cellAt(r, 0)->id());
    }
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = file.readAll();
    // Counts page objects by "/Type /Page" followed by a newline, carriage return, slash or space,
    // so "/Type /Pages" is not counted; an unreadable file gives 0.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") + pdf.count("/Type /Page "));
}

void BM_PrintLedgerPagesToPdf(benchmark::State &state)
{
    constexpr int kPages = 50;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ledger.pdf")), floorPdf = dir.filePath(QStringLiteral("text.pdf"));
    CellTable ledger, text;
    ledgerPages(ledger, kPages, true);
    ledgerPages(text, kPages, false);
    PathAndFloor timing;
    for (auto _ : state) {
        // Each closure ANDs its result into written, so a failure in either the ledger print or
        // the floor makes the round fail.
        bool written = true;
        timing.time([&] { written = PrintTableToPdf(ledger, pdf) && written; },
                    [&] { written = PrintTableToPdf(text, floorPdf) && written; });
        if (!written || pdfPages(pdf) < kPages || pdfPages(floorPdf) < kPages)
            return state.SkipWithError("the pages did not reach the PDF");
    }
    // The page count comes from the last round's PDF.
    state.counters["pages"] = pdfPages(pdf);
    timing.report(state, "print");
}
BENCHMARK(BM_PrintLedgerPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
