#include "reportcontrol/grid/window/GridPrinting.h"

#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/window/CViewPrintPreview.h"
#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/paint/PdfTextMap.h"
#include "reportcontrol/grid/window/PrinterSetup.h"
#include "reportcontrol/grid/paint/ReportPages.h"

#include "platform/ui/Ui.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace vorlyn {
namespace {

const QString kPrintTitle = QStringLiteral("打印");

void tell(QWidget *parent, const QString &text)
{
    ui::message(parent, text, ui::boxTitle(kPrintTitle), ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

GridPrinting CTableCtrl::printing() { return GridPrinting(*this); }

void GridPrinting::SetPrintDocumentName(const QString &name) { grid_.d->documentName = name; }

// --- Cells off paper and page breaks -----------------------------------------------------------

bool GridPrinting::AddNotPrintCell(int row, int col)
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.cellAt(row, col);
    if (!cell)
        return false;
    if (!grid_.d->print.notPrinted.contains(cell->id()))
        grid_.d->print.notPrinted.append(cell->id());
    return true;
}

bool GridPrinting::DeleteAllNotPrintCell()
{
    auto lock = grid_.Lock();
    grid_.d->print.notPrinted.clear();
    return true;
}

bool GridPrinting::SetSupportNotPrint(bool supported)
{
    grid_.d->print.notPrintedSupport = supported;
    return true;
}

bool GridPrinting::IsNotPrintCell(int row, int col) const
{
    auto lock = grid_.Lock();
    const TableCell *cell = grid_.d->table.cellAt(row, col);
    return cell && grid_.d->print.notPrinted.contains(cell->id());
}

bool GridPrinting::SetPageBreak(int row, bool breakToNextPage)
{
    auto lock = grid_.Lock();
    const TableCell *first = grid_.d->table.cellAt(row, 0);
    if (!first)
        return false;
    if (breakToNextPage) {
        grid_.d->print.pageBreaks.insert(first->id());
        return true;
    }
    return grid_.d->print.pageBreaks.remove(first->id());
}

bool GridPrinting::IsPageBreakRow(int row) const
{
    auto lock = grid_.Lock();
    return vorlyn::IsPageBreakRow(grid_.d->table, row);
}

void GridPrinting::RemoveAllPageBreak()
{
    auto lock = grid_.Lock();
    grid_.d->print.pageBreaks.clear();
}

qint64 GridPrinting::GroupSpanHeight(int index) const
{
    auto lock = grid_.Lock();
    return vorlyn::GroupSpanHeight(grid_.d->table, index);
}

qint64 GridPrinting::GroupLeadHeight() const
{
    auto lock = grid_.Lock();
    return vorlyn::GroupLeadHeight(grid_.d->table, GridLayout(grid_.d->table).frozenRowEnd());
}

void GridPrinting::ParsePageList(const QString &text)
{
    grid_.d->print.pages = vorlyn::ParsePageList(text, 65535);
}

QList<int> GridPrinting::PagesToPrint() const { return grid_.d->print.pages; }

// --- Pages: the page object draws them ------------------------------------------------------------

void GridPrinting::BeginPrint(PrintInfo &info)
{
    auto lock = grid_.Lock();
    EndPrint(info);
    ReportPages(grid_.d->table, *grid_.d).begin(info);
}

void GridPrinting::FreePageList(PrintInfo &info)
{
    info.layout.pages.clear();
}

void GridPrinting::EndPrint(PrintInfo &info)
{
    FreePageList(info);
    info.layout = PageLayout{};
}

void GridPrinting::PrintPage(QPainter *painter, PrintInfo &info)
{
    auto lock = grid_.Lock();
    if (painter)
        ReportPages(grid_.d->table, *grid_.d).paintPage(*painter, info, grid_.d->previewOpen);
}

void GridPrinting::PrintHeadingRows(QPainter *painter, PrintInfo &info)
{
    auto lock = grid_.Lock();
    if (painter)
        ReportPages(grid_.d->table, *grid_.d).paintHeadingRows(*painter, info);
}

void GridPrinting::PrintPageHeader(QPainter *painter, PrintInfo &info)
{
    auto lock = grid_.Lock();
    if (painter)
        ReportPages(grid_.d->table, *grid_.d).paintHeader(*painter, info);
}

void GridPrinting::PrintPageFooter(QPainter *painter, PrintInfo &info)
{
    auto lock = grid_.Lock();
    if (painter)
        ReportPages(grid_.d->table, *grid_.d).paintFooter(*painter, info);
}

// --- The print job -------------------------------------------------------------------------------

void GridPrinting::PrintTable(bool showDialog)
{
    if (grid_.d->m_bAutoRowHeight)
        grid_.AutoFitRowHeights();
    grid_.d->previewOpen = false;

    PrinterSetup setup = ApplicationPrinterSetup();
    const auto &print = grid_.d->print;
    ApplyReportPaper(setup, print.direct, print.paperSize, print.paperWidth, print.paperHeight);
    std::unique_ptr<QPrinter> printer = OpenReportPrinter();
    if (!printer) {
        tell(&grid_, QStringLiteral("没有可用的打印机，不能打印！"));
        return;
    }
    ApplySetup(*printer, setup);
    printer->setDocName(grid_.d->documentName);
    QList<int> pages = grid_.d->print.pages;
    if (showDialog) {
        // The dialog starts from the report's paper and orientation. The copies chosen are printed
        // by repeating the page run here, so the driver is left to print each page once.
        printer->setCopyCount(std::max(grid_.d->print.copies, 1));
        printer->setPrintRange(QPrinter::AllPages);
        if (!ui::printDialog(&grid_, printer.get()))
            return;
        grid_.d->print.copies = printer->copyCount();
        printer->setCopyCount(1);
        pages.clear();
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0)
            for (int page = printer->fromPage(); page <= std::min(printer->toPage(), 65535); ++page)
                pages.append(page);
    }

    PrintInfo info;
    info.devicePage = printer->pageRect(QPrinter::DevicePixel).toAlignedRect().size();
    info.dpi = printer->resolution();
    info.viewport = QRect(QPoint(0, 0), info.devicePage);
    BeginPrint(info);
    QList<int> run;
    for (int copy = 0; copy < grid_.d->print.copies; ++copy)
        for (int page = info.minPage; page <= info.maxPage; ++page)
            if (pages.isEmpty() || pages.contains(page))
                run.append(page);
    grid_.d->print.pages.clear();
    grid_.d->print.copies = 1;
    if (run.isEmpty()) {
        EndPrint(info);
        tell(&grid_, QStringLiteral("所选的页码范围内没有可打印的页！"));
        return;
    }

    QPainter painter;
    bool good = painter.begin(printer.get());
    for (int i = 0; good && i < run.size(); ++i) {
        if (i > 0)
            good = printer->newPage();
        if (!good)
            break;
        info.currentPage = run[i];
        PrintPage(&painter, info);
    }
    EndPrint(info);
    if (painter.isActive()) {
        if (!good)
            printer->abort();
        good = painter.end() && good;
    }
    if (!good)
        tell(&grid_, QStringLiteral("打印失败，打印已中止！"));
    else if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
             && !MendPdfTextMap(printer->outputFileName()))
        qWarning("the text of %s could not be mended", qPrintable(printer->outputFileName()));
}

// --- The application's printer -------------------------------------------------------------------

void GridPrinting::SetPrinterOrientation(int landscape)
{
    if (landscape == 0 || landscape == 1)
        ApplicationPrinterSetup().orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// --- Print preview: a window of the grid's own ------------------------------------------------------

bool CTableCtrl::IsPreviewOpen() const { return d->previewOpen; }
void CTableCtrl::OnPreviewClosed(const QWidget *preview)
{
    if (!d->preview || d->preview == preview)
        d->previewOpen = false;
}

void CTableCtrl::ShowPrintPreview()
{
    if (d->m_bAutoRowHeight)
        AutoFitRowHeights();
    // Every preview starts from the printer settings the first one found, so one report's
    // orientation or paper does not carry over into the next.
    static std::optional<PrinterSetup> saved;
    PrinterSetup &setup = ApplicationPrinterSetup();
    if (!saved)
        saved = setup;
    else
        setup = *saved;
    ApplyReportPaper(setup, d->print.direct, d->print.paperSize, d->print.paperWidth, d->print.paperHeight);

    if (d->previewOpen && d->preview) {
        d->preview->raise();
        d->preview->activateWindow();
        return;
    }
    auto *preview = new CViewPrintPreview(this);
    d->preview = preview;
    d->previewOpen = true;
    preview->RunPrintPreview();
}

} // namespace vorlyn
