/*
 * Draws a report table's pages on any painter and prints them to a PDF without a window. begin
 * measures the frame font and composes the pages into PrintInfo; it must run first, because each
 * later step returns at once while that layout is not valid. paintPage then maps a logical page
 * onto the viewport and draws the header band, the repeated heading rows, the current page's body
 * rows through TablePainter, and the footer band. TableArt supplies fonts, cell graphics and ruler
 * colours with no widget, caching one QFont for each distinct font record. PrintTableToPdf chains
 * these steps under the table's lock and then mends the PDF's text map.
 */
#include "reportcontrol/grid/paint/ReportPages.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/paint/DrawingTools.h"
#include "reportcontrol/grid/model/GridLayout.h"
#include "reportcontrol/grid/paint/PdfTextMap.h"

#include "platform/ui/Fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <mutex>

namespace vorlyn {
namespace {

// Measured to find the average character width: its first 52 letters.
constexpr char kWidthSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// Takes the font by value, so the layout's font itself stays normal weight.
QFont boldCopy(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

QFont ReportPages::frameFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferNoShaping); // as the cells' fonts: see toQFont
    return font;
}

// Only references are kept; the table and the art must outlive the pages.
ReportPages::ReportPages(const CellTable &table, CellArt &art) : table_(table), art_(art) {}

void ReportPages::begin(PrintInfo &info) const
{
    // The font is measured without a paint device, so the measures are those of the default
    // device, not of the printer.
    const QFont font = frameFont();
    const QFontMetrics metrics(font);
    PageMetrics measures;
    measures.devicePage = info.devicePage;
    measures.dpi = info.dpi;
    // Integer division; for example, 52 letters measuring 364 pixels give an average of 7.
    measures.averageCharWidth = metrics.horizontalAdvance(QString::fromLatin1(kWidthSample, 52)) / 52;
    measures.charHeight = metrics.height();
    // Assigning through the base replaces only the composition; the font is set on the next line.
    static_cast<PageComposition &>(info.layout) = ComposePages(table_, measures);
    info.layout.font = font;
    info.minPage = 1;
    info.maxPage = info.layout.pageCount();
    info.currentPage = 1;
}

void ReportPages::paintPage(QPainter &painter, PrintInfo &info, bool preview) const
{
    const PageLayout &page = info.layout;
    // Without a valid composition nothing is drawn, not even the frame.
    if (!page.valid)
        return;
    const CellTable &t = table_;
    const GridLayout g(t);
    const PageSetup &p = t.pageSetup();
    const int avg = page.averageCharWidth;
    const int ch = page.charHeight;
    // The window starts at -4·avg, so x 0 lies four character widths in from the page's left edge.
    // The band ends four widths before the right edge. For example, with avg 7 and a page width of
    // 700, the window spans -28 to 671 and the band 0 to 643.
    const int bandWidth = page.pageWidth - 8 * avg;

    painter.save();
    painter.setFont(page.font);
    painter.setPen(Qt::black);
    painter.setWindow(QRect(-4 * avg, 0, page.pageWidth, page.pageHeight));
    painter.setViewport(info.viewport);
    const QRect pageRect(-4 * avg, 0, page.pageWidth, page.pageHeight);
    painter.setClipRect(pageRect);

    // The header band takes the top two character heights of the page.
    info.drawRect = QRect(0, 0, bandWidth, 2 * ch);
    paintHeader(painter, info);

    painter.save();
    // The heading rows start one character height below the header band, plus the top margin.
    painter.translate(0, 3 * ch + p.marginTop);
    paintHeadingRows(painter, info);
    // In ruler mode the height counts from row 0, so the ruler rows are included. Otherwise only
    // the rows from fixedRows up to the frozen end are counted.
    const int headingHeight = int(page.rulerMode ? t.rowTop(g.frozenRowEnd())
                                                 : t.rowTop(g.frozenRowEnd()) - t.rowTop(g.fixedRows));
    painter.translate(0, p.marginTop + headingHeight);

    // Finds the record for the current page; a page without one gets no body rows.
    const auto record = std::find_if(page.pages.begin(), page.pages.end(),
                                     [&](const PageRecord &r) { return r.page == info.currentPage; });
    if (record != page.pages.end() && record->firstRow < g.rows) {
        // Where LeavesOutCells says so, the cells listed in notPrinted are skipped and no grid
        // lines are drawn.
        const bool leaveOut = LeavesOutCells(t, preview);
        TableLayout layout;
        // One band of rows, at logical y 1, with the last row clamped into the table.
        layout.rows = {{record->firstRow, std::min(record->lastRow, g.rows - 1), 1}};
        // In ruler mode the columns start at 0, so the ruler column prints; otherwise they start
        // at fixedCols.
        layout.cols = {{page.rulerMode ? 0 : g.fixedCols, g.cols - 1, p.marginLeft + 1}};
        PaintOptions options;
        options.printing = true;
        options.backgrounds = t.header().m_bPrintCellBackColor != 0;
        options.lines = !leaveOut && p.gridLines;
        // On later pages, the row above the first body row supplies the top line, unless heading
        // rows or a fill band stand above it.
        options.topLineFromAbove = info.currentPage > 1 && g.notScrollRows == 0 && !t.hasFillBand();
        options.pageBody = true;
        if (leaveOut)
            options.leftOut = [&p](const TableCell &cell) { return p.notPrinted.contains(cell.id()); };
        // The clip's bounding rectangle is taken under the current translation, so it is in the
        // body's own coordinates.
        TablePainter(t, art_, std::move(layout)).paint(painter, painter.clipBoundingRect().toAlignedRect(), options);
    }
    // Undoes both translations, so the footer is placed in page coordinates.
    painter.restore();

    // The footer band sits above the bottom margin.
    info.drawRect = QRect(0, page.pageHeight - 2 * ch - p.marginBottom, bandWidth, 2 * ch);
    paintFooter(painter, info);
    painter.restore();
}

void ReportPages::paintHeadingRows(QPainter &painter, PrintInfo &info) const
{
    const GridLayout g(table_);
    // A table with no heading rows draws nothing here.
    if (!info.layout.valid || g.notScrollRows == 0)
        return;
    const PageSetup &p = table_.pageSetup();
    painter.save();
    painter.setFont(info.layout.font);
    TableLayout layout;
    // The heading rows are placed at the top margin plus one, relative to the translation
    // paintPage has set.
    layout.rows = {{g.fixedRows, g.frozenRowEnd() - 1, p.marginTop + 1}};
    layout.cols = {{g.fixedCols, g.cols - 1, p.marginLeft + 1}};
    // Headings always print whole, with their backgrounds and lines.
    PaintOptions options;
    options.printing = true;
    TablePainter(table_, art_, std::move(layout)).paint(painter, painter.clipBoundingRect().toAlignedRect(), options);
    painter.restore();
}

void ReportPages::paintHeader(QPainter &painter, PrintInfo &info) const
{
    if (!info.layout.valid)
        return;
    const PageSetup &p = table_.pageSetup();
    const QRect band = info.drawRect;
    painter.save();
    painter.setFont(boldCopy(info.layout.font));
    painter.setPen(Qt::black);
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, p.headerText);
    // The header line runs along the band's bottom edge.
    if (p.headerLine)
        painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.restore();
}

void ReportPages::paintFooter(QPainter &painter, PrintInfo &info) const
{
    if (!info.layout.valid)
        return;
    const PageSetup &p = table_.pageSetup();
    QRect band = info.drawRect;
    painter.save();
    painter.setPen(Qt::black);
    // The footer line is drawn at the band's top, before the text is moved down.
    if (p.footerLine)
        painter.drawLine(band.topLeft(), band.topRight());
    painter.setFont(boldCopy(info.layout.font));
    // The text is moved half a character height below the line; TextDontClip lets it run past the
    // band.
    band.translate(0, info.layout.charHeight / 2);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    // Page numbers go on the left and the footer text on the right, on the same band.
    if (p.pageNumbers)
        painter.drawText(band, Qt::AlignLeft | flags, PageNumberText(info.currentPage, info.maxPage));
    if (!p.footerText.isEmpty())
        painter.drawText(band, Qt::AlignRight | flags, p.footerText);
    painter.restore();
}

// --- Drawing without a window --------------------------------------------------------------------

TableArt::TableArt(const CellTable &table) : table_(table), graphics_(table)
{
    // The substitutions are installed once per process, however many TableArt objects exist or
    // however many threads make them.
    static std::once_flag fontsInstalled;
    std::call_once(fontsInstalled, [] { ui::installFontSubstitutes(); });
}

TableArt::~TableArt() = default;

QFont TableArt::cellFont(const CellFontRecord *record)
{
    CellFontRecord standard;
    if (!record) {
        InitCellLogFont(standard);
        record = &standard;
    }
    // The key is the record's raw bytes, so records that are byte for byte equal share one QFont,
    // and each one is built only once.
    const QByteArray key(reinterpret_cast<const char *>(record), int(sizeof *record));
    auto it = fonts_.constFind(key);
    if (it == fonts_.constEnd())
        it = fonts_.insert(key, toQFont(*record));
    return *it;
}

CellGraphic *TableArt::cellGraphic(const TableCell &cell) { return graphics_.of(cell); }

QColor TableArt::rulerColour(QPalette::ColorRole role) const
{
    // Ruler colours come from the application's palette, since there is no widget to ask.
    return QGuiApplication::palette().color(role);
}

std::optional<QPageSize> PaperForCode(int code, int widthTenthsMm, int heightTenthsMm)
{
    // Code 256 is a user size in tenths of a millimetre; for example, 2100 × 2970 becomes 210 ×
    // 297 mm. ExactMatch keeps the size as given instead of matching it to a standard one. A size
    // that is not positive gives no paper.
    if (code == 256) {
        if (widthTenthsMm <= 0 || heightTenthsMm <= 0)
            return std::nullopt;
        return QPageSize(QSizeF(widthTenthsMm / 10.0, heightTenthsMm / 10.0), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    }
    if (code <= 0)
        return std::nullopt;
    // The codes are the printer drivers' paper numbers; Qt keeps their table beside its own sizes.
    const QPageSize::PageSizeId id = QPageSize::id(code);
    // A number that Qt's table does not know comes back as Custom and gives no paper.
    if (id == QPageSize::Custom)
        return std::nullopt;
    return QPageSize(id);
}

bool PrintTableToPdf(const CellTable &table, const QString &path)
{
    // The lock is held for the whole job, from composing the pages to the last page drawn.
    std::lock_guard lock(table.mutex());
    const PageSetup &setup = table.pageSetup();
    QPdfWriter pdf(path);
    pdf.setResolution(1200);
    // With -1, or with a code that names no paper, the writer's default page size stays.
    if (setup.paperSize != -1)
        if (const std::optional<QPageSize> paper = PaperForCode(setup.paperSize, setup.paperWidth, setup.paperHeight))
            pdf.setPageSize(*paper);
    pdf.setPageOrientation(setup.direct ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;

    TableArt art(table);
    const ReportPages pages(table, art);
    PrintInfo info;
    // The device page is the printable area in pixels at the writer's 1200 dpi, which begin
    // composes the pages for.
    info.devicePage = pdf.pageLayout().paintRectPixels(pdf.resolution()).size();
    info.dpi = pdf.resolution();
    info.viewport = QRect(QPoint(0, 0), info.devicePage);
    pages.begin(info);
    bool good = true;
    for (int page = info.minPage; good && page <= info.maxPage; ++page) {
        // The writer already holds the first page, so a new page is started only before each later
        // one, and a failure stops the loop.
        if (page > info.minPage)
            good = pdf.newPage();
        info.currentPage = page;
        pages.paintPage(painter, info, false);
    }
    // The painter must end, and so finish the file, before MendPdfTextMap reads it back. Because
    // of the `&&`, mending runs only when everything before it succeeded.
    return painter.end() && good && MendPdfTextMap(path);
}

} // namespace vorlyn
