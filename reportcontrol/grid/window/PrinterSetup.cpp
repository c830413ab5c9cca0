/*
 * Holds the printer settings reports start from and writes them into a printer. A single
 * process-wide setup takes a report's orientation and paper. Reports go to a PDF file or the
 * default printer. Paper stays unset, which leaves the printer's own paper, unless a code maps to
 * a size.
 */
#include "reportcontrol/grid/window/PrinterSetup.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vorlyn {

void ApplyReportPaper(PrinterSetup &setup, bool landscape, int code, int widthTenthsMm, int heightTenthsMm)
{
    setup.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // A code of -1, or one PaperForCode cannot map, keeps the current paper; the orientation is
    // set either way.
    if (code != -1)
        if (std::optional<QPageSize> paper = PaperForCode(code, widthTenthsMm, heightTenthsMm))
            setup.paper = paper;
}

PrinterSetup &ApplicationPrinterSetup()
{
    // A function-local static, initialised once, thread-safely, on the first call.
    static PrinterSetup setup;
    return setup;
}

std::unique_ptr<QPrinter> OpenReportPrinter()
{
    const QString pdf = qEnvironmentVariable("SHOP_REPORT_PDF");
    if (!pdf.isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // A default printer that QPrinter reports invalid also yields null.
    return printer->isValid() ? std::move(printer) : nullptr;
}

void ApplySetup(QPrinter &printer, const PrinterSetup &setup)
{
    if (setup.paper)
        printer.setPageSize(*setup.paper);
    printer.setPageOrientation(setup.orientation);
}

} // namespace vorlyn
