// The printer settings a print job or a preview starts from (orientation and paper), the
// application's default settings they are copied from, and the printer a report goes to.
#pragma once

#include "reportcontrol/grid/paint/ReportPages.h"

#include <QPageLayout>
#include <QPageSize>

#include <memory>
#include <optional>

class QPrinter;

namespace vorlyn {

struct PrinterSetup {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::optional<QPageSize> paper; // none: the printer's own paper

    friend bool operator==(const PrinterSetup &, const PrinterSetup &) = default;
};

// The report's orientation and, when its code names one, its paper written into a setup.
void ApplyReportPaper(PrinterSetup &setup, bool landscape, int code, int widthTenthsMm, int heightTenthsMm);

// The settings of this application's default printer: the preview writes a report's orientation
// and paper into them, and every job starts from a copy. One per process, like the printer itself.
PrinterSetup &ApplicationPrinterSetup();

// The printer reports go to: a PDF file when the environment variable SHOP_REPORT_PDF names one
// (tests, the demo), else the system's default printer. Null when the system has no printer.
std::unique_ptr<QPrinter> OpenReportPrinter();

// Writes the setup into a printer; the printer's own paper stays where the setup has none.
void ApplySetup(QPrinter &printer, const PrinterSetup &setup);

} // namespace vorlyn
