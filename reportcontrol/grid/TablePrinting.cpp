// Printing the grid: its print settings, the page layout and page list, the page frame (header,
// repeated heading rows, body, footer), the cells that stay off paper, forced page breaks and the
// print job on the report printer.
#include "reportcontrol/grid/CTableCtrl_p.h"

#include "reportcontrol/grid/CViewPrintPreview.h"
#include "reportcontrol/grid/GridLayout.h"
#include "reportcontrol/grid/PrinterSetup.h"

#include "platform/ui/Ui.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace vorlyn {
namespace {

const QString kPrintTitle = QStringLiteral("打印");

// Measured to find the average character width: its first 52 letters.
constexpr char kWidthSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// Each call builds a new font with a fixed pixel size of 14, so the character metrics that
// BeginPrint measures from it stay the same from one job to the next.
QFont pageFrameFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return font;
}

// Takes the font by value, so the caller's font keeps its normal weight; the page header and
// footer text use this bold copy.
QFont boldCopy(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}

// Shows a warning box with only an Ok button, titled from kPrintTitle; the print job reports each
// of its failures through it.
void tell(QWidget *parent, const QString &text)
{
    ui::message(parent, text, ui::boxTitle(kPrintTitle), ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

// --- Settings ------------------------------------------------------------------------------------

bool CTableCtrlPrivate::rulerPrinted() const
{
    // The ruler layout needs no frozen rows and no frozen columns. When it is off,
    // PrintHeadingRows repeats the frozen rows on each page and the body starts below them, so the
    // two layouts never mix.
    return print.rulerShown && table.notScrollRows() == 0 && table.notScrollCols() == 0;
}

// A printer job with cells to leave out prints onto pre-printed forms: neither those cells nor
// any body line go on paper. The preview shows the whole form.
bool CTableCtrlPrivate::notPrintedMode() const
{
    // All three conditions must hold: an empty list means a plain print even while support is
    // switched on.
    return print.notPrintedSupport && !print.notPrinted.isEmpty() && !previewOpen;
}

bool CTableCtrlPrivate::isNotPrinted(const TableCell &cell) const
{
    // Matches on the cell id that AddNotPrintCell stored, so the lookup goes by the cell's
    // identity and not by its current row and column.
    return print.notPrinted.contains(cell.id());
}

bool CTableCtrl::SetPrintZoom(int percent)
{
    // A zoom below 1 is refused, which keeps BeginPrint's division by the zoom well away from
    // zero.
    if (percent < 1)
        return false;
    auto lock = Lock();
    d->print.zoom = percent;
    return true;
}

int CTableCtrl::PrintZoom() const { return d->print.zoom; }

void CTableCtrl::SetPrintMargin(int left, int top, int right, int bottom)
{
    auto lock = Lock();
    d->print.marginLeft = left;
    d->print.marginTop = top;
    d->print.marginRight = right;
    d->print.marginBottom = bottom;
}

void CTableCtrl::SetPrintLine(bool printLines) { d->print.gridLines = printLines; }

void CTableCtrl::SetPrintPaperSize(int code, int height, int width)
{
    auto lock = Lock();
    PageSetup &p = d->print;
    // A code of 0 or less leaves every setting unchanged.
    if (code <= 0)
        return;
    // Codes 256 and 257 are both stored as 256; 257 reads its sizes in units ten times larger. For
    // example, 257 with height 29 and width 21 stores 290 by 210, while any size below 1 changes
    // nothing. Any other positive code replaces paperSize but keeps the last custom height and
    // width.
    if (code == 256 || code == 257) {
        const int scale = code == 257 ? 10 : 1;
        if (height < 1 || width < 1)
            return;
        p.paperSize = 256;
        p.paperHeight = height * scale;
        p.paperWidth = width * scale;
        return;
    }
    p.paperSize = code;
}

int CTableCtrl::PrintPaperSize() const { return d->print.paperSize; }

void CTableCtrl::SetPreviewOption(int option)
{
    // Negative options are ignored; zero is accepted.
    if (option >= 0)
        d->print.previewOptions = option;
}

int CTableCtrl::PreviewOption() const { return d->print.previewOptions; }
int CTableCtrl::PrintCopies() const { return d->print.copies; }
void CTableCtrl::SetPrintCopies(int copies) { d->print.copies = copies; }

void CTableCtrl::SetPrintCellBackColor(bool on)
{
    auto lock = Lock();
    // The flag lives in the table header, so SnapshotReport saves it together with the report.
    d->table.header().m_bPrintCellBackColor = on ? 1 : 0;
}

bool CTableCtrl::PrintCellBackColor() const
{
    auto lock = Lock();
    return d->table.header().m_bPrintCellBackColor != 0;
}

void CTableCtrl::SetPrintHeaderText(const QString &text) { d->print.headerText = text; }
QString CTableCtrl::PrintHeaderText() const { return d->print.headerText; }
void CTableCtrl::SetPrintFooterText(const QString &text) { d->print.footerText = text; }
QString CTableCtrl::PrintFooterText() const { return d->print.footerText; }
void CTableCtrl::SetPrintHeaderLine(bool on) { d->print.headerLine = on; }
bool CTableCtrl::PrintHeaderLine() const { return d->print.headerLine; }
void CTableCtrl::SetPrintFooterLine(bool on) { d->print.footerLine = on; }
bool CTableCtrl::PrintFooterLine() const { return d->print.footerLine; }
void CTableCtrl::SetPrintPageNo(bool on) { d->print.pageNumbers = on; }
bool CTableCtrl::PrintPageNo() const { return d->print.pageNumbers; }
void CTableCtrl::SetPrintVorlynBackColor(bool on) { d->print.controlBackColor = on; }
bool CTableCtrl::PrintVorlynBackColor() const { return d->print.controlBackColor; }
void CTableCtrl::SetPrintDirectH(bool landscape) { d->print.direct = landscape; }
bool CTableCtrl::PrintDirectH() const { return d->print.direct; }
void CTableCtrl::SetPrintFullPage(bool on) { d->print.fullPage = on; }
bool CTableCtrl::PrintFullPage() const { return d->print.fullPage; }
void CTableCtrl::SetPrintDocumentName(const QString &name) { d->documentName = name; }

// --- Cells off paper and page breaks -----------------------------------------------------------

bool CTableCtrl::AddNotPrintCell(int row, int col)
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    // A row or column outside the table gives false and adds nothing.
    if (!cell)
        return false;
    // Duplicates are skipped, so each id is in the list once; the call returns true whether or not
    // the id was added.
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
    // Only the switch changes: the marked cells stay listed, so switching support back on restores
    // them.
    d->print.notPrintedSupport = supported;
    return true;
}

bool CTableCtrl::IsNotPrintCell(int row, int col) const
{
    auto lock = Lock();
    const TableCell *cell = d->table.cellAt(row, col);
    return cell && d->isNotPrinted(*cell);
}

bool CTableCtrl::SetPageBreak(int row, bool breakToNextPage)
{
    auto lock = Lock();
    // A break is keyed by the id of the row's column-0 cell. Setting a break returns true even
    // when one was already there; clearing one returns whether it existed.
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
    const TableCell *first = d->table.cellAt(row, 0);
    return first && d->print.pageBreaks.contains(first->id());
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
    // The parsed list, capped at page 65535, replaces the earlier one. PrintTable uses it only
    // when no dialog is shown and clears it after every job.
    d->print.pages = vorlyn::ParsePageList(text, 65535);
}

QList<int> CTableCtrl::PagesToPrint() const { return d->print.pages; }

// --- Page layout -------------------------------------------------------------------------------

void CTableCtrl::BeginPrint(PrintInfo &info)
{
    auto lock = Lock();
    // Clearing first means a reused PrintInfo starts from an empty page list and a default layout.
    EndPrint(info);
    const CellTable &t = d->table;
    const GridLayout g(t);
    const PageSetup &p = d->print;
    PageLayout &page = info.layout;
    page.rulerMode = d->rulerPrinted();
    page.font = pageFrameFont();
    const QFontMetrics metrics(page.font);
    // Integer division, so the average width is truncated. For example, a 52-letter advance of 380
    // gives 7.
    page.averageCharWidth = metrics.horizontalAdvance(QString::fromLatin1(kWidthSample, 52)) / 52;
    page.charHeight = metrics.height();

    // At zoom 100 a logical unit is 1/96 inch on paper, so the table prints at the size a 96-dpi
    // screen shows; full page stretches the table's width over the paper instead.
    const int deviceWidth = std::max(info.devicePage.width(), 1);
    const int deviceHeight = std::max(info.devicePage.height(), 1);
    // For example, a device page 4960 pixels wide at 600 dpi gives 4960*96/600 = 793 units, and
    // zoom 50 turns that into 1586 units, so the table prints at half size. In full-page mode, a
    // table 1000 units wide with an average width of 7 gives 1056 units.
    qint64 width = p.fullPage ? t.totalWidth() + 8 * page.averageCharWidth
                              : qint64(deviceWidth) * 96 / std::max(info.dpi, 1);
    // The clamp keeps the width between 1 and 2^28, so the int casts below cannot overflow.
    width = std::clamp<qint64>(width * 100 / std::max(p.zoom, 1), 1, 1 << 28);
    page.pageWidth = int(width);
    // The height keeps the device page's proportions: for example, 1586 units wide on a 4960 by
    // 7016 page gives about 2243 units.
    page.pageHeight = int(std::llround(double(width) * deviceHeight / deviceWidth));
    // The top margin stands twice above the body (before and inside the heading rows' place).
    page.bodyHeight = page.pageHeight - 6 * page.charHeight - 2 * p.marginTop - p.marginBottom;
    page.valid = true;

    // Pages are cut only when there are rows beyond the fixed ones; otherwise the page list stays
    // empty.
    if (g.rows > g.fixedRows) {
        PageCut cut;
        // Ruler mode cuts from row 0; otherwise the body starts after the frozen rows, which each
        // page repeats.
        cut.firstRow = page.rulerMode ? 0 : g.frozenRowEnd();
        // The limit is the body height less the height of every row above the first scrolling row.
        cut.limit = page.bodyHeight - t.rowTop(g.frozenRowEnd());
        cut.bySpans = t.hasFillBand();
        // IsPageBreakRow takes Lock again while BeginPrint still holds it.
        cut.isBreak = [this](int row) { return IsPageBreakRow(row); };
        page.pages = CutPages(t, cut);
    }
    // A table without body rows still prints one page: its header, headings and footer.
    info.minPage = 1;
    info.maxPage = std::max(int(page.pages.size()), 1);
    info.currentPage = 1;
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

// --- Page frame ----------------------------------------------------------------------------------

void CTableCtrl::PrintPage(QPainter *painter, PrintInfo &info)
{
    auto lock = Lock();
    const PageLayout &page = info.layout;
    if (!painter || !page.valid)
        return;
    const CellTable &t = d->table;
    const GridLayout g(t);
    const PageSetup &p = d->print;
    // avg and ch come from BeginPrint's measurements and must match the font that is set below.
    const int avg = page.averageCharWidth;
    const int ch = page.charHeight;
    const int bandWidth = page.pageWidth - 8 * avg;

    painter->save();
    painter->setFont(page.font);
    painter->setPen(Qt::black);
    // Starting the window at -4*avg indents x = 0 by four average widths, and bandWidth leaves
    // four more on the right. With pageWidth 1586 and avg 7, the window spans x from -28 to 1558
    // and the bands span 0 to 1530.
    painter->setWindow(QRect(-4 * avg, 0, page.pageWidth, page.pageHeight));
    painter->setViewport(info.viewport);
    const QRect pageRect(-4 * avg, 0, page.pageWidth, page.pageHeight);
    painter->setClipRect(pageRect);

    // drawRect is how the band reaches PrintPageHeader and PrintPageFooter.
    info.drawRect = QRect(0, 0, bandWidth, 2 * ch);
    PrintPageHeader(painter, info);

    painter->save();
    // The headings start below the 2-high header band, a 1-high gap and the top margin.
    painter->translate(0, 3 * ch + p.marginTop);
    PrintHeadingRows(painter, info);
    // In ruler mode the shift counts every row from the top; otherwise it counts only the rows
    // between fixedRows and frozenRowEnd, which PrintHeadingRows drew.
    const int headingHeight = int(page.rulerMode ? t.rowTop(g.frozenRowEnd())
                                                 : t.rowTop(g.frozenRowEnd()) - t.rowTop(g.fixedRows));
    painter->translate(0, p.marginTop + headingHeight);

    // A page number with no record, such as the single page of a table without body rows, prints
    // only the frame and the headings.
    const auto record = std::find_if(page.pages.begin(), page.pages.end(),
                                     [&](const PageRecord &r) { return r.page == info.currentPage; });
    if (record != page.pages.end() && record->firstRow < g.rows) {
        const bool leaveOut = d->notPrintedMode();
        TableLayout layout;
        // lastRow is clamped to the last table row.
        layout.rows = {{record->firstRow, std::min(record->lastRow, g.rows - 1), 1}};
        layout.cols = {{page.rulerMode ? 0 : g.fixedCols, g.cols - 1, p.marginLeft + 1}};
        PaintOptions options;
        options.printing = true;
        options.backgrounds = t.header().m_bPrintCellBackColor != 0;
        options.lines = !leaveOut && p.gridLines;
        options.topLineFromAbove = info.currentPage > 1 && g.notScrollRows == 0 && !t.hasFillBand();
        options.drawnKindsTo = 499;
        if (leaveOut)
            options.leftOut = [this](const TableCell &cell) { return d->isNotPrinted(cell); };
        TablePainter(t, *d, std::move(layout)).paint(*painter, painter->clipBoundingRect().toAlignedRect(), options);
    }
    // Restoring undoes both translations, so the footer rectangle below is in page coordinates.
    painter->restore();

    // The footer band sits above the bottom margin.
    info.drawRect = QRect(0, page.pageHeight - 2 * ch - p.marginBottom, bandWidth, 2 * ch);
    PrintPageFooter(painter, info);
    painter->restore();
}

void CTableCtrl::PrintHeadingRows(QPainter *painter, PrintInfo &info)
{
    auto lock = Lock();
    const CellTable &t = d->table;
    const GridLayout g(t);
    // With no frozen rows there is nothing to repeat; this includes ruler mode, which needs zero
    // frozen rows.
    if (!painter || !info.layout.valid || g.notScrollRows == 0)
        return;
    painter->save();
    painter->setFont(info.layout.font);
    TableLayout layout;
    // Only the frozen rows print here, from fixedRows up to frozenRowEnd - 1.
    layout.rows = {{g.fixedRows, g.frozenRowEnd() - 1, d->print.marginTop + 1}};
    layout.cols = {{g.fixedCols, g.cols - 1, d->print.marginLeft + 1}};
    // Headings always print whole, with their backgrounds and lines.
    PaintOptions options;
    options.printing = true;
    TablePainter(t, *d, std::move(layout)).paint(*painter, painter->clipBoundingRect().toAlignedRect(), options);
    painter->restore();
}

void CTableCtrl::PrintPageHeader(QPainter *painter, PrintInfo &info)
{
    if (!painter || !info.layout.valid)
        return;
    const QRect band = info.drawRect;
    painter->save();
    painter->setFont(boldCopy(info.layout.font));
    painter->setPen(Qt::black);
    // The header text is centred on a single line inside the band; the optional rule runs along
    // the band's bottom edge.
    painter->drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, d->print.headerText);
    if (d->print.headerLine)
        painter->drawLine(band.bottomLeft(), band.bottomRight());
    painter->restore();
}

void CTableCtrl::PrintPageFooter(QPainter *painter, PrintInfo &info)
{
    if (!painter || !info.layout.valid)
        return;
    QRect band = info.drawRect;
    painter->save();
    painter->setPen(Qt::black);
    if (d->print.footerLine)
        painter->drawLine(band.topLeft(), band.topRight());
    painter->setFont(boldCopy(info.layout.font));
    // Moving down half a character height keeps the text clear of the footer rule at the band's
    // top.
    band.translate(0, info.layout.charHeight / 2);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    // TextDontClip lets a long number or footer run past the band. maxPage counts every laid-out
    // page, not only the selected ones.
    if (d->print.pageNumbers)
        painter->drawText(band, Qt::AlignLeft | flags,
                          QStringLiteral("第 %1 / %2 页").arg(info.currentPage).arg(info.maxPage));
    if (!d->print.footerText.isEmpty())
        painter->drawText(band, Qt::AlignRight | flags, d->print.footerText);
    painter->restore();
}

// --- The print job -------------------------------------------------------------------------------

void CTableCtrl::PrintTable(bool showDialog)
{
    // Row heights are fitted before BeginPrint, so the page cuts use the final heights.
    if (d->m_bAutoRowHeight)
        AutoFitRowHeights();
    // With the flag cleared, notPrintedMode can leave cells out of this job.
    d->previewOpen = false;

    PrinterSetup setup = ApplicationPrinterSetup();
    // The report's paper and orientation go into the application setup before the printer is
    // opened and set up from it.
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
        // A page range from the dialog replaces the parsed list, with the last page capped at
        // 65535; any other choice leaves the list empty, which means every page.
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0)
            for (int page = printer->fromPage(); page <= std::min(printer->toPage(), 65535); ++page)
                pages.append(page);
    }

    PrintInfo info;
    // The page size in device pixels and the resolution are what BeginPrint turns into logical
    // page units.
    info.devicePage = printer->pageRect(QPrinter::DevicePixel).toAlignedRect().size();
    info.dpi = printer->resolution();
    info.viewport = QRect(QPoint(0, 0), info.devicePage);
    BeginPrint(info);
    QList<int> run;
    // For example, 2 copies of pages 1 to 3 with pages {2, 3} selected give the run 2, 3, 2, 3. A
    // copy count of 0 or less gives an empty run.
    for (int copy = 0; copy < d->print.copies; ++copy)
        for (int page = info.minPage; page <= info.maxPage; ++page)
            if (pages.isEmpty() || pages.contains(page))
                run.append(page);
    // The page list and copy count apply to one job only: the next print uses every page and one
    // copy unless they are set again.
    d->print.pages.clear();
    d->print.copies = 1;
    if (run.isEmpty()) {
        EndPrint(info);
        tell(this, QStringLiteral("所选的页码范围内没有可打印的页！"));
        return;
    }

    QPainter painter;
    bool good = painter.begin(printer.get());
    // Every page except the first starts with newPage; a failed begin or newPage ends the loop.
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
        // The job is aborted before end() when any step failed.
        if (!good)
            printer->abort();
        good = painter.end() && good;
    }
    if (!good)
        tell(this, QStringLiteral("打印失败，打印已中止！"));
}

// --- Print preview -------------------------------------------------------------------------------

void CTableCtrl::SetPrinterOrientation(int landscape)
{
    // Only 0 and 1 are accepted; any other value leaves the orientation as it was.
    if (landscape == 0 || landscape == 1)
        ApplicationPrinterSetup().orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

bool CTableCtrl::IsPreviewOpen() const { return d->previewOpen; }
void CTableCtrl::OnPreviewClosed(const QWidget *preview)
{
    // A close notice from a window other than the current preview is ignored, unless no preview is
    // recorded.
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

    // The paper settings above are applied again even when an open preview is only brought to the
    // front.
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
