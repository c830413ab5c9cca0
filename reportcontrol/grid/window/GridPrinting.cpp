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

void CTableCtrl::SetPrintDocumentName(const QString &name) { d->documentName = name; }

// --- Cells off paper and page breaks -----------------------------------------------------------

bool GridPrinting::AddNotPrintCell(int row, int col)
{
    const TableCell *cell = table_.cellAt(row, col);
    if (!cell)
        return false;
    if (!print_.notPrinted.contains(cell->id()))
        print_.notPrinted.append(cell->id());
    return true;
}

bool GridPrinting::DeleteAllNotPrintCell()
{
    print_.notPrinted.clear();
    return true;
}

bool GridPrinting::SetSupportNotPrint(bool supported)
{
    print_.notPrintedSupport = supported;
    return true;
}

bool GridPrinting::IsNotPrintCell(int row, int col) const
{
    const TableCell *cell = table_.cellAt(row, col);
    return cell && print_.notPrinted.contains(cell->id());
}

bool GridPrinting::SetPageBreak(int row, bool breakToNextPage)
{
    const TableCell *first = table_.cellAt(row, 0);
    if (!first)
        return false;
    if (breakToNextPage) {
        print_.pageBreaks.insert(first->id());
        return true;
    }
    return print_.pageBreaks.remove(first->id());
}

bool GridPrinting::IsPageBreakRow(int row) const
{
    return vorlyn::IsPageBreakRow(table_, row);
}

void GridPrinting::RemoveAllPageBreak()
{
    print_.pageBreaks.clear();
}

qint64 GridPrinting::GroupSpanHeight(int index) const
{
    return vorlyn::GroupSpanHeight(table_, index);
}

qint64 GridPrinting::GroupLeadHeight() const
{
    return vorlyn::GroupLeadHeight(table_, GridLayout(table_).frozenRowEnd());
}

void GridPrinting::ParsePageList(const QString &text)
{
    print_.pages = vorlyn::ParsePageList(text, 65535);
}

QList<int> GridPrinting::PagesToPrint() const { return print_.pages; }

// --- Pages: the page object draws them ------------------------------------------------------------

void GridPrinting::BeginPrint(PrintInfo &info)
{
    EndPrint(info);
    ReportPages(table_, grid_.Art()).begin(info);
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
    if (painter)
        ReportPages(table_, grid_.Art()).paintPage(*painter, info, grid_.IsPreviewOpen());
}

void GridPrinting::PrintHeadingRows(QPainter *painter, PrintInfo &info)
{
    if (painter)
        ReportPages(table_, grid_.Art()).paintHeadingRows(*painter, info);
}

void GridPrinting::PrintPageHeader(QPainter *painter, PrintInfo &info)
{
    if (painter)
        ReportPages(table_, grid_.Art()).paintHeader(*painter, info);
}

void GridPrinting::PrintPageFooter(QPainter *painter, PrintInfo &info)
{
    if (painter)
        ReportPages(table_, grid_.Art()).paintFooter(*painter, info);
}

// --- The print job -------------------------------------------------------------------------------

void CTableCtrl::PrintTable(bool showDialog)
{
    if (d->m_bAutoRowHeight)
        AutoFitRowHeights();
    d->previewOpen = false;

    PrinterSetup setup = ApplicationPrinterSetup();
    const auto &print = d->print;
    ApplyReportPaper(setup, print.direct, print.paperSize, print.paperWidth, print.paperHeight);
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
    printing().BeginPrint(info);
    QList<int> run;
    for (int copy = 0; copy < d->print.copies; ++copy)
        for (int page = info.minPage; page <= info.maxPage; ++page)
            if (pages.isEmpty() || pages.contains(page))
                run.append(page);
    d->print.pages.clear();
    d->print.copies = 1;
    if (run.isEmpty()) {
        printing().EndPrint(info);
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
        printing().PrintPage(&painter, info);
    }
    printing().EndPrint(info);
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
