// What the steps of one print job or preview share: the device's page, the page numbers, the band
// being drawn and the page layout that BeginPrint makes and PrintPage reads.
#pragma once

#include "reportcontrol/grid/model/Pagination.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>

namespace vorlyn {

// The composition of the job's pages and the page frame's font it was measured with.
struct PageLayout : PageComposition {
    QFont font;
};

struct PrintInfo {
    // The printable area of the printer in its pixels, and its resolution.
    QSize devicePage;
    int dpi = 96;
    // Where a page goes on the painter's device: the device page on a printer, the picture of the
    // page in the preview.
    QRect viewport;
    int minPage = 1;
    int maxPage = 1;
    int currentPage = 1;
    // The band PrintPageHeader and PrintPageFooter draw into, in logical units.
    QRect drawRect;
    PageLayout layout;
};

} // namespace vorlyn
