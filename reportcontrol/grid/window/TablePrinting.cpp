// The window's print job and its print preview: the printer and its dialog, the copies and pages
// to print, the pages drawn through the printing handle, and the preview window of the grid.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/window/CViewPrintPreview.h"
#include "reportcontrol/grid/window/GridPrinting.h"
#include "reportcontrol/grid/window/PrinterSetup.h"
#include "reportcontrol/grid/paint/PdfTextMap.h"
#include "reportcontrol/grid/paint/ReportPages.h"

#include "platform/ui/Ui.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <optional>

namespace vorlyn {
namespace {

const QString kPrintTitle = QStringLiteral("打印");

void tell(QWidget *parent, const QString &text)
{
    ui::message(parent, text, ui::boxTitle(kPrintTitle), ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

void CTableCtrl::SetPrintDocumentName(const QString &name) { d->documentName = name; }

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

void CTableCtrlPrivate::closePreviews()
{
    for (CViewPrintPreview *open : q->findChildren<CViewPrintPreview *>(Qt::FindDirectChildrenOnly)) {
        open->GridGone();
        delete open;
    }
}

} // namespace vorlyn
