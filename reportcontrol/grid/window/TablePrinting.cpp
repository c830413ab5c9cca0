// Printing the grid: the cells that stay off paper, forced page breaks, the print job on the
// report printer and the preview. The pages themselves are the page object's
// (ReportPages), which draws them from the table alone.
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

void CTableCtrl::SetPrintDocumentName(const QString &name) { d->documentName = name; }

// --- Cells off paper and page breaks -----------------------------------------------------------

bool CTableCtrl::AddNotPrintCell(int row, int col)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    if (!cell)
        return false;
    if (!d->print.notPrinted.contains(cell->id()))
        d->print.notPrinted.append(cell->id());
    return true;
}

bool CTableCtrl::DeleteAllNotPrintCell()
{
    auto lock = Lock();
    d->print.notPrinted.clear();
    return true;
}

bool CTableCtrl::SetSupportNotPrint(bool supported)
{
    d->print.notPrintedSupport = supported;
    return true;
}

bool CTableCtrl::IsNotPrintCell(int row, int col) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    return cell && d->print.notPrinted.contains(cell->id());
}

bool CTableCtrl::SetPageBreak(int row, bool breakToNextPage)
{
    auto lock = Lock();
    const TableCell *first = d->table.cellAt(row, 0);
    if (!first)
        return false;
    if (breakToNextPage) {
        d->print.pageBreaks.insert(first->id());
        return true;
    }
    return d->print.pageBreaks.remove(first->id());
}

bool CTableCtrl::IsPageBreakRow(int row) const
{
    auto lock = Lock();
    return vorlyn::IsPageBreakRow(d->table, row);
}

void CTableCtrl::RemoveAllPageBreak()
{
    auto lock = Lock();
    d->print.pageBreaks.clear();
}

qint64 CTableCtrl::GroupSpanHeight(int index) const
{
    auto lock = Lock();
    return vorlyn::GroupSpanHeight(d->table, index);
}

qint64 CTableCtrl::GroupLeadHeight() const
{
    auto lock = Lock();
    return vorlyn::GroupLeadHeight(d->table, GridLayout(d->table).frozenRowEnd());
}

void CTableCtrl::ParsePageList(const QString &text)
{
    d->print.pages = vorlyn::ParsePageList(text, 65535);
}

QList<int> CTableCtrl::PagesToPrint() const { return d->print.pages; }

// --- Pages: the page object draws them ------------------------------------------------------------

void CTableCtrl::BeginPrint(PrintInfo &info)
{
    auto lock = Lock();
    EndPrint(info);
    ReportPages(d->table, *d).begin(info);
}

void CTableCtrl::FreePageList(PrintInfo &info)
{
    info.layout.pages.clear();
}

void CTableCtrl::EndPrint(PrintInfo &info)
{
    FreePageList(info);
    info.layout = PageLayout{};
}

void CTableCtrl::PrintPage(QPainter *painter, PrintInfo &info)
{
    auto lock = Lock();
    if (painter)
        ReportPages(d->table, *d).paintPage(*painter, info, d->previewOpen);
}

void CTableCtrl::PrintHeadingRows(QPainter *painter, PrintInfo &info)
{
    auto lock = Lock();
    if (painter)
        ReportPages(d->table, *d).paintHeadingRows(*painter, info);
}

void CTableCtrl::PrintPageHeader(QPainter *painter, PrintInfo &info)
{
    auto lock = Lock();
    if (painter)
        ReportPages(d->table, *d).paintHeader(*painter, info);
}

void CTableCtrl::PrintPageFooter(QPainter *painter, PrintInfo &info)
{
    auto lock = Lock();
    if (painter)
        ReportPages(d->table, *d).paintFooter(*painter, info);
}

// --- The print job -------------------------------------------------------------------------------

void CTableCtrl::PrintTable(bool showDialog)
{
    if (d->m_bAutoRowHeight)
        AutoFitRowHeights();
    d->previewOpen = false;

    PrinterSetup setup = ApplicationPrinterSetup();
    ApplyReportPaper(setup, d->print.direct, d->print.paperSize, d->print.paperWidth, d->print.paperHeight);
    std::unique_ptr<QPrinter> printer = OpenReportPrinter();
    if (!printer) {
        tell(this, QStringLiteral("没有可用的打印机，不能打印！"));
        return;
    }
    ApplySetup(*printer, setup);
    printer->setDocName(d->documentName);
    QList<int> pages = d->print.pages;
    if (showDialog) {
        // The dialog starts from the report's paper and orientation. The copies chosen are printed
        // by repeating the page run here, so the driver is left to print each page once.
        printer->setCopyCount(std::max(d->print.copies, 1));
        printer->setPrintRange(QPrinter::AllPages);
        if (!ui::printDialog(this, printer.get()))
            return;
        d->print.copies = printer->copyCount();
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
    for (int copy = 0; copy < d->print.copies; ++copy)
        for (int page = info.minPage; page <= info.maxPage; ++page)
            if (pages.isEmpty() || pages.contains(page))
                run.append(page);
    d->print.pages.clear();
    d->print.copies = 1;
    if (run.isEmpty()) {
        EndPrint(info);
        tell(this, QStringLiteral("所选的页码范围内没有可打印的页！"));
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
        tell(this, QStringLiteral("打印失败，打印已中止！"));
    else if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
             && !MendPdfTextMap(printer->outputFileName()))
        qWarning("the text of %s could not be mended", qPrintable(printer->outputFileName()));
}

// --- Print preview -------------------------------------------------------------------------------

void CTableCtrl::SetPrinterOrientation(int landscape)
{
    if (landscape == 0 || landscape == 1)
        ApplicationPrinterSetup().orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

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
