// A listing of goods printed to a PDF file through the grid (page layout, page frame, cells,
// lines), held against its floor: the same texts and row lines drawn straight onto PDF pages of
// the same printer with a bare QPainter. Two sizes: 2 000 goods, and the largest listing the grid
// holds (65 532 records below the ruler, heading and footer rows).
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridPrinting.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/PrintInfo.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

using namespace vorlyn;

namespace {

constexpr int kPrintCols = 5;

std::unique_ptr<CTableCtrl> listing(int records)
{
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(records + 2, kPrintCols + 1, 1, 1);
    grid->structure().SetNotScrollCount(1, 0);
    auto lock = grid->Lock();
    CellTable &t = grid->table();
    for (int c = 1; c <= kPrintCols; ++c)
        t.cellAt(1, c)->m_strText = QStringLiteral("栏目%1").arg(c);
    for (int r = 2; r < t.rowCount(); ++r)
        for (int c = 1; c <= kPrintCols; ++c)
            t.cellAt(r, c)->m_strText = c == 2 ? QStringLiteral("商品%1").arg(r) : QString::number(r * 10 + c);
    grid->printSetup().SetPrintPageNo(true);
    grid->printSetup().SetPrintHeaderText(QStringLiteral("商品销售汇总表"));
    return grid;
}

// The bare floor: every text of the table in its cell rectangle and a line under each row, as many
// rows a page as the grid's cut puts there.
void drawFloor(const CTableCtrl &grid, const QString &file, int rowsPerPage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    const QRect device = printer.pageRect(QPrinter::DevicePixel).toAlignedRect();
    const int width = device.width() * 96 / printer.resolution();
    painter.setWindow(QRect(0, 0, width, width * device.height() / device.width()));
    painter.setViewport(QRect(QPoint(0, 0), device.size()));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    painter.setFont(font);
    const CellTable &t = grid.table();
    int y = 60;
    for (int r = 2, onPage = 0; r < t.rowCount(); ++r, ++onPage) {
        if (onPage == rowsPerPage) {
            printer.newPage();
            onPage = 0;
            y = 60;
        }
        int x = 1;
        for (int c = 1; c < t.colCount(); ++c) {
            const int w = t.colWidth(c);
            painter.drawText(QRect(x, y, w - 1, 23), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             t.cellAt(r, c)->m_strText);
            x += w;
        }
        painter.drawLine(0, y + 23, x, y + 23);
        y += 24;
    }
}

// The pages of a PDF file as Qt writes it (one page object each); 0 for no file.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = file.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") + pdf.count("/Type /Page "));
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The CPU time of this thread: on a loaded machine the ratio of CPU times is printed beside that of
// wall times, as the two sides wait for a core differently.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_PrintListingToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf")), floorPdf = dir.filePath(QStringLiteral("floor.pdf"));
    qputenv("SHOP_REPORT_PDF", pdf.toLocal8Bit());
    auto grid = listing(int(state.range(0)));
    PrintInfo info;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    info.devicePage = printer.pageRect(QPrinter::DevicePixel).toAlignedRect().size();
    info.dpi = printer.resolution();
    grid->printing().BeginPrint(info);
    const PageRecord first = info.layout.pages.front();
    const int rowsPerPage = first.lastRow - first.firstRow + 1;

    double printed = 0;
    double floor = 0;
    double printedCpu = 0;
    double floorCpu = 0;
    for (auto _ : state) {
        QFile::remove(pdf);
        QFile::remove(floorPdf);
        const double cpu0 = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        grid->PrintTable(false);
        const auto middle = std::chrono::steady_clock::now();
        const double cpu1 = threadCpuSeconds();
        drawFloor(*grid, floorPdf, rowsPerPage);
        const auto end = std::chrono::steady_clock::now();
        printedCpu += cpu1 - cpu0;
        floorCpu += threadCpuSeconds() - cpu1;
        printed += seconds(middle - start);
        floor += seconds(end - middle);
        if (pdfPageCount(pdf) != info.maxPage || pdfPageCount(floorPdf) != info.maxPage) {
            qunsetenv("SHOP_REPORT_PDF");
            return state.SkipWithError("the listing or its floor did not reach the PDF page by page");
        }
    }
    const double n = double(state.iterations());
    state.counters["pages"] = info.maxPage;
    state.counters["print_ms"] = printed / n * 1000;
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["ratio"] = floor > 0 ? printed / floor : 0;
    state.counters["cpu_ratio"] = floorCpu > 0 ? printedCpu / floorCpu : 0;
    qunsetenv("SHOP_REPORT_PDF");
}
BENCHMARK(BM_PrintListingToPdf)->Arg(2'000)->Arg(65'532)->ArgName("records")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
