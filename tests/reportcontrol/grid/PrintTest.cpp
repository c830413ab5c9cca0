/*
 * Tests the grid's printing side. It covers how CutPages splits body rows into pages by height,
 * forced breaks and group spans; how BeginPrint sizes the page layout; how page lists are parsed;
 * and how print settings check and keep their values. It also checks what a whole print job puts
 * into the fixture's PDF. Pagination cases use a table of ten 24-pixel body rows, so each limit
 * can be reckoned by hand. The PDF tests print through PrintTable and read page texts back with
 * grid_test helpers, while the recorder collects messages and answers the print dialog.
 */
#include "GridFixture.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/Pagination.h"
#include "reportcontrol/grid/window/PrinterSetup.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridPrinting.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/PrintInfo.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace vorlyn;
using testing_support::ScopedEnv;

namespace {

// A table of ten body rows of 24 pixels under the ruler row.
std::unique_ptr<CTableCtrl> tenRows()
{
    // Row 0 is the ruler row, so rows 1 to 10 are the body. The limits below assume the default
    // 24-pixel row height.
    auto grid = std::make_unique<CTableCtrl>();
    grid->ResetTable(11, 4, 1, 1);
    return grid;
}

TEST(Pagination, CutsRowsIntoPages)
{
    // limit is the body height one page may take, in row-height units. Each PageRecord is page
    // number, first row, last row.
    struct Case {
        const char *name;
        std::map<int, int> heights; // row -> height
        QList<int> breaks;
        QList<GroupSpan> spans;
        qint64 limit;
        QList<PageRecord> pages;
    } cases[] = {
        {"all fit", {}, {}, {}, 1000, {{1, 1, 10}}},
        {"four rows a page", {}, {}, {}, 100, {{1, 1, 4}, {2, 5, 8}, {3, 9, 10}}},
        {"four rows fill a page exactly", {}, {}, {}, 96, {{1, 1, 4}, {2, 5, 8}, {3, 9, 10}}},
        {"one unit short of four rows", {}, {}, {}, 95, {{1, 1, 3}, {2, 4, 6}, {3, 7, 9}, {4, 10, 10}}},
        {"forced break", {}, {3}, {}, 1000, {{1, 1, 2}, {2, 3, 10}}},
        {"break on the first row leaves no empty page", {}, {1}, {}, 1000, {{1, 1, 10}}},
        {"tall first row", {{1, 150}}, {}, {}, 100, {{1, 1, 1}, {2, 2, 5}, {3, 6, 9}, {4, 10, 10}}},
        {"tall row in the middle", {{5, 150}}, {}, {}, 100, {{1, 1, 4}, {2, 5, 5}, {3, 6, 9}, {4, 10, 10}}},
        {"groups", {}, {}, {{0, 1, 3}, {1, 4, 6}, {2, 7, 9}}, 150, {{1, 1, 6}, {2, 7, 10}}},
        {"two groups fill a page exactly", {}, {}, {{0, 1, 3}, {1, 4, 6}, {2, 7, 9}}, 144, {{1, 1, 6}, {2, 7, 10}}},
        {"one unit short of two groups", {}, {}, {{0, 1, 3}, {1, 4, 6}, {2, 7, 9}}, 143,
         {{1, 1, 3}, {2, 4, 6}, {3, 7, 10}}},
        {"rows above two groups fill a page exactly with them", {}, {}, {{0, 3, 5}, {1, 6, 8}, {2, 9, 10}}, 192,
         {{1, 1, 8}, {2, 9, 10}}},
        {"groups ignore breaks", {}, {2, 5}, {{0, 1, 3}, {1, 4, 6}, {2, 7, 9}}, 150, {{1, 1, 6}, {2, 7, 10}}},
        {"first group taller than a page", {}, {}, {{0, 1, 8}, {1, 9, 10}}, 150, {{1, 1, 8}, {2, 9, 10}}},
        {"rows above the groups", {}, {}, {{0, 3, 5}, {1, 6, 8}}, 150, {{1, 1, 5}, {2, 6, 10}}},
        {"last group ends the table", {}, {}, {{0, 1, 5}, {1, 6, 10}}, 150, {{1, 1, 5}, {2, 6, 10}}},
    };
    // Worked: at limit 100, four rows (96) fit and a fifth would make 120, so pages hold rows 1-4,
    // 5-8 and 9-10; at 95 only three fit. A row taller than the limit gets a page to itself. With
    // spans, groups of three rows (72) stay whole, two per page up to 144, and rows 1-2 (48) plus
    // two groups reach exactly 192. Forced breaks start a page, except on row 1, and are ignored
    // when cutting by spans. Rows after the last span join the last page.
    for (const Case &c : cases) {
        auto grid = tenRows();
        for (auto [row, height] : c.heights)
            grid->structure().SetRowHeight(row, height);
        for (int row : c.breaks)
            grid->printing().SetPageBreak(row, true);
        grid->table().groupSpans() = c.spans;
        PageCut cut;
        cut.firstRow = 1;
        cut.limit = c.limit;
        cut.bySpans = !c.spans.isEmpty();
        // CutPages learns of forced breaks only through this callback.
        cut.isBreak = [&](int row) { return grid->printing().IsPageBreakRow(row); };
        EXPECT_EQ(CutPages(grid->table(), cut), c.pages) << c.name;
    }
}

TEST(Pagination, GroupHeights)
{
    auto grid = tenRows();
    // Span 0 covers rows 3 to 5: three rows of 24 make 72. Index 3 is past the span list and gives
    // 0.
    grid->table().groupSpans() = {{0, 3, 5}, {1, 7, 6}, {2, 9, 12}};
    EXPECT_EQ(grid->printing().GroupSpanHeight(0), 72);
    EXPECT_EQ(grid->printing().GroupSpanHeight(1), 0);  // ends before it starts
    EXPECT_EQ(grid->printing().GroupSpanHeight(2), 48); // only the rows the table has
    EXPECT_EQ(grid->printing().GroupSpanHeight(3), 0);
    EXPECT_EQ(grid->printing().GroupLeadHeight(), 48); // rows 1 and 2
    grid->table().groupSpans().clear();
    EXPECT_EQ(grid->printing().GroupLeadHeight(), 0);
}

TEST(Pagination, PageLayoutFollowsPaperZoomAndMargins)
{
    auto grid = tenRows();
    // Gives 100 body rows, enough to need several pages.
    grid->ResetTable(101, 4, 1, 1);
    PrintInfo info;
    info.devicePage = QSize(768, 1056); // 8 by 11 inches at 96 dpi
    info.dpi = 96;
    grid->printing().BeginPrint(info);
    const PageLayout &page = info.layout;
    EXPECT_EQ(page.pageWidth, 768);
    EXPECT_EQ(page.pageHeight, 1056);
    // Six character heights come off the page height before the body.
    EXPECT_EQ(page.bodyHeight, 1056 - 6 * page.charHeight);
    ASSERT_FALSE(page.pages.isEmpty());
    // Worked: rows on the first page are the body height, less 20, divided by 24.
    const int rowsAtFull = page.pages[0].lastRow - page.pages[0].firstRow + 1;
    EXPECT_EQ(rowsAtFull, int((page.bodyHeight - 20) / 24)); // the ruler row counts as heading
    EXPECT_EQ(info.maxPage, int(page.pages.size()));

    // Zoom 50 doubles the logical page: about twice the rows fit.
    EXPECT_FALSE(grid->printSetup().SetPrintZoom(0));
    EXPECT_TRUE(grid->printSetup().SetPrintZoom(50));
    grid->printing().BeginPrint(info);
    EXPECT_EQ(info.layout.pageWidth, 1536);
    const int rowsAtHalf = info.layout.pages[0].lastRow - info.layout.pages[0].firstRow + 1;
    EXPECT_EQ(rowsAtHalf, int((info.layout.bodyHeight - 20) / 24));
    EXPECT_GT(rowsAtHalf, 2 * rowsAtFull);

    // Margins come off the body; full page makes the page as wide as the table.
    grid->printSetup().SetPrintZoom(100);
    grid->printSetup().SetPrintMargin(10, 30, 10, 40);
    grid->printSetup().SetPrintFullPage(true);
    grid->printing().BeginPrint(info);
    // The full-page width is the table's total width plus eight average character widths.
    EXPECT_EQ(info.layout.pageWidth, grid->GetTotalWidth() + 8 * info.layout.averageCharWidth);
    // The expected body height subtracts the second margin twice and the fourth once, on top of
    // the six character heights.
    EXPECT_EQ(info.layout.bodyHeight, info.layout.pageHeight - 6 * info.layout.charHeight - 2 * 30 - 40);

    // A table without body rows prints one page, never the framework's 65535.
    grid->ResetTable(1, 4, 1, 1);
    grid->printing().BeginPrint(info);
    EXPECT_TRUE(info.layout.pages.isEmpty());
    EXPECT_EQ(info.maxPage, 1);
}

TEST(Pagination, PageListsAsTyped)
{
    // An end before its start, a non-number or 0 drops that entry. Results are sorted with
    // duplicates removed, so '2,2,1' gives 1, 2. A missing end drops the range, as in ' 2, 4-',
    // while a missing start means 1, as in '-2'. Ranges are clipped to max, even a huge end, and
    // single pages past max are dropped.
    struct Case { const char *text; int max; QList<int> pages; } cases[] = {
        {"1-3,5", 9, {1, 2, 3, 5}}, {"3-1", 9, {}},        {"", 9, {}},          {" 2, 4-", 9, {2}},
        {"abc,0", 9, {}},           {"2,2,1", 9, {1, 2}},   {"4-x7", 9, {}},      {"7-", 9, {}},
        {"1-99999999999999", 3, {1, 2, 3}}, {"5", 3, {}},   {"2-3,", 9, {2, 3}},  {"-2", 9, {1, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParsePageList(QString::fromLatin1(c.text), c.max), c.pages) << c.text;
}

TEST(PrintSettings, MembersCheckTheirArguments)
{
    auto grid = tenRows();
    // Paper: codes <= 0 and user sizes without both sides change nothing; 257 is in millimetres.
    grid->printSetup().SetPrintPaperSize(0, 10, 10);
    EXPECT_EQ(grid->printSetup().PrintPaperSize(), -1);
    grid->printSetup().SetPrintPaperSize(256, 0, 2100);
    EXPECT_EQ(grid->printSetup().PrintPaperSize(), -1);
    // Code 257 is kept as the user code 256.
    grid->printSetup().SetPrintPaperSize(257, 297, 210);
    EXPECT_EQ(grid->printSetup().PrintPaperSize(), 256);
    // Code 256 takes its sides in tenths of a millimetre: 2100 × 2970 gives 210 × 297 mm.
    const std::optional<QPageSize> user = PaperForCode(256, 2100, 2970);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->size(QPageSize::Millimeter).toSize(), QSize(210, 297));
    EXPECT_EQ(PaperForCode(9, 0, 0)->id(), QPageSize::A4);
    EXPECT_EQ(PaperForCode(8, 0, 0)->id(), QPageSize::A3);
    // Negative and unknown codes give no paper.
    EXPECT_FALSE(PaperForCode(-1, 0, 0));
    EXPECT_FALSE(PaperForCode(30000, 0, 0));

    // Row 11 is past the last row of an 11-row table. Adding the same cell twice succeeds both
    // times, and a negative row is never excluded.
    EXPECT_FALSE(grid->printing().AddNotPrintCell(11, 1));
    EXPECT_TRUE(grid->printing().AddNotPrintCell(2, 2));
    EXPECT_TRUE(grid->printing().AddNotPrintCell(2, 2));
    EXPECT_TRUE(grid->printing().IsNotPrintCell(2, 2));
    EXPECT_FALSE(grid->printing().IsNotPrintCell(-1, 2));
    // Breaks outside the table are refused, and clearing returns false when the row had no break.
    EXPECT_FALSE(grid->printing().SetPageBreak(11, true));
    EXPECT_FALSE(grid->printing().SetPageBreak(4, false)); // no break to clear
    EXPECT_TRUE(grid->printing().SetPageBreak(4, true));
    EXPECT_TRUE(grid->printing().IsPageBreakRow(4));
    EXPECT_FALSE(grid->printing().IsPageBreakRow(99));
    EXPECT_TRUE(grid->printing().SetPageBreak(4, false));
    EXPECT_FALSE(grid->printing().IsPageBreakRow(4));

    // The reset of a new document brings back the defaults and forgets the breaks.
    grid->printSetup().SetPrintZoom(50);
    grid->printSetup().SetPrintDirectH(true);
    grid->printing().SetPageBreak(3, true);
    grid->printSetup().SetPrintHeaderText(QStringLiteral("页眉"));
    grid->ResetTable(11, 4, 1, 1);
    EXPECT_EQ(grid->printSetup().PrintZoom(), 100);
    EXPECT_FALSE(grid->printSetup().PrintDirectH());
    EXPECT_EQ(grid->printSetup().PrintPaperSize(), -1);
    EXPECT_FALSE(grid->printing().IsPageBreakRow(3));
    EXPECT_FALSE(grid->printing().IsNotPrintCell(2, 2));
    EXPECT_EQ(grid->printSetup().PrintHeaderText(), QStringLiteral("页眉")); // the control's property stays
}

TEST(PrintSettings, CellsOffPaperAndBreaksFollowTheirRows)
{
    auto grid = tenRows();
    grid->printing().AddNotPrintCell(5, 2);
    grid->printing().SetPageBreak(6, true);
    // Inserting a row at 2 moves the excluded cell from row 5 to 6 and the break from 6 to 7. Row
    // 7 is deleted first, so row 6 still names the excluded cell's row when it goes; both marks
    // then vanish.
    grid->structure().InsertRow(2);
    EXPECT_TRUE(grid->printing().IsNotPrintCell(6, 2));
    EXPECT_FALSE(grid->printing().IsNotPrintCell(5, 2));
    EXPECT_TRUE(grid->printing().IsPageBreakRow(7));
    EXPECT_FALSE(grid->printing().IsPageBreakRow(6));
    grid->structure().DeleteRow(7);
    grid->structure().DeleteRow(6);
    for (int row = 1; row < grid->RowCount(); ++row) {
        EXPECT_FALSE(grid->printing().IsPageBreakRow(row)) << row;
        EXPECT_FALSE(grid->printing().IsNotPrintCell(row, 2)) << row;
    }
}

// --- Printing to a PDF file -----------------------------------------------------------------------

using PrintToPdf = grid_test::PrintingTest;

TEST_F(PrintToPdf, PagesCarryHeadingsFooterAndPageNumbers)
{
    // 60 rows fill two pages.
    auto grid = salesReport(60);
    grid->printSetup().SetPrintFooterText(QStringLiteral("制表人 王丽"));
    // Giving the excluded cell its own text lets the PDF show that it was left out.
    grid->CellRecordAt(5, 2)->m_strText = QStringLiteral("不打印的格");
    grid->printing().AddNotPrintCell(5, 2);
    grid->PrintTable(false);
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();

    const QStringList pages = grid_test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2) << grid_test::pdfText(pdf).toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(grid_test::pdfShows(pages[i], QStringLiteral("商品销售汇总表"))) << i;
        EXPECT_TRUE(grid_test::pdfShows(pages[i], QStringLiteral("商品名称"))) << i; // the heading row repeats
        EXPECT_TRUE(grid_test::pdfShows(pages[i], QStringLiteral("制表人 王丽"))) << i;
        EXPECT_TRUE(grid_test::pdfShows(pages[i], QStringLiteral("第 %1 / 2 页").arg(i + 1))) << pages[i].toStdString();
    }
    EXPECT_TRUE(grid_test::pdfShows(pages[0], QStringLiteral("矿泉水2")));
    EXPECT_TRUE(grid_test::pdfShows(pages[1], QStringLiteral("矿泉水61")));
    EXPECT_FALSE(grid_test::pdfShows(pages[0], QStringLiteral("不打印的格")));
    EXPECT_TRUE(grid_test::pdfShows(pages[0], QStringLiteral("10005"))); // its row prints
    // The job's one-off settings go back after it.
    EXPECT_EQ(grid->printSetup().PrintCopies(), 1);
    EXPECT_TRUE(grid->printing().PagesToPrint().isEmpty());
}

// The text a PDF carries for searching and copying is the text it draws: digits beside letters,
// and ideographs whose glyphs the CJK faces share with radicals, in the cells and the heading.
TEST_F(PrintToPdf, TheTextOfThePdfIsTheTextDrawn)
{
    const QStringList texts = {QStringLiteral("105g"),           QStringLiteral("550ml*24"),
                               QStringLiteral("5kg"),            QStringLiteral("x12 ab5 Page 3"),
                               QStringLiteral("12月 第5页"),     QStringLiteral("入日面 方便面"),
                               QStringLiteral("0571-87001111"),  QStringLiteral("见贝车长门页风飞食马鱼鸟黄齐齿龙户")};
    // Each text gets one body row, and column 2, where the texts go, is widened to 400.
    auto grid = salesReport(int(texts.size()), QStringLiteral("入库日报 5月"));
    grid->structure().SetColWidth(2, 400);
    for (int i = 0; i < texts.size(); ++i)
        grid->CellRecordAt(i + 2, 2)->m_strText = texts[i];
    grid->PrintTable(false);
    const QString text = grid_test::pdfText(pdf);
    for (const QString &t : texts)
        EXPECT_TRUE(grid_test::pdfShows(text, t)) << t.toStdString() << " in\n" << text.toStdString();
    EXPECT_TRUE(grid_test::pdfShows(text, QStringLiteral("入库日报 5月"))) << text.toStdString();
    // Code points 0x2E80 to 0x2FDF are the CJK Radicals Supplement and Kangxi Radicals blocks.
    // None may appear in the extracted text.
    int radicals = 0;
    for (QChar c : text)
        radicals += c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF;
    EXPECT_EQ(radicals, 0) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\t')) << "a blank reads as a blank";
}

// A right-aligned amount and the left-aligned text of the cell beside it keep a padding from the
// line between them: on screen, and on paper, where the PDF's text reads them as two words.
TEST_F(PrintToPdf, TextsKeepTheirPaddingFromTheLineBetweenThem)
{
    auto grid = grid_test::makeGrid(4, 3, QSize(300, 120));
    grid->structure().SetColWidth(1, 90);
    grid->structure().SetColWidth(2, 60);
    for (int row = 1; row <= 3; ++row) {
        grid->CellRecordAt(row, 1)->m_strText = QStringLiteral("200.00");
        // Align 2 puts each amount against the right edge of column 1, beside the line before
        // column 2's code.
        grid->CellRecordAt(row, 1)->m_nAlign = 2;
        grid->CellRecordAt(row, 2)->m_strText = QStringLiteral("1001");
    }
    const QImage image = grid_test::render(*grid);
    // The ink of a cell's text: its darkest pixels inside the cell, lines left out.
    const auto inkOf = [&](int row, int col) {
        QRect cell;
        grid->CellRect(row, col, cell);
        QRect ink;
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x)
                if (image.pixelColor(x, y).lightness() < 160)
                    ink |= QRect(x, y, 1, 1);
        return std::pair{cell, ink};
    };
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const auto [amountCell, amount] = inkOf(row, 1);
        const auto [codeCell, code] = inkOf(row, 2);
        ASSERT_FALSE(amount.isEmpty());
        ASSERT_FALSE(code.isEmpty());
        EXPECT_GE(amountCell.right() - amount.right(), 3) << "the amount keeps off the line on its right";
        EXPECT_GE(code.left() - codeCell.left(), 2) << "the code keeps off the line on its left";
    }

    grid->PrintTable(false);
    const QString text = grid_test::pdfText(pdf);
    // Each of the three rows must read as the amount, at least one space, then the code.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("200\\.00 +1001"))), 3) << text.toStdString();
}

TEST_F(PrintToPdf, PageRangesCopiesAndBreaks)
{
    auto grid = salesReport(60);
    // A forced break at row 10 makes three pages. With pages 2 to 3 and two copies, the PDF holds
    // four pages in the order 2, 3, 2, 3, so each copy repeats the whole range.
    grid->printing().SetPageBreak(10, true);
    grid->printing().ParsePageList(QStringLiteral("2-3"));
    grid->printSetup().SetPrintCopies(2);
    grid->PrintTable(false);
    const QStringList pages = grid_test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(grid_test::pdfShows(pages[0], QStringLiteral("第 2 / 3 页")));
    EXPECT_TRUE(grid_test::pdfShows(pages[0], QStringLiteral("矿泉水10"))); // the break starts page 2
    EXPECT_TRUE(grid_test::pdfShows(pages[1], QStringLiteral("第 3 / 3 页")));
    EXPECT_TRUE(grid_test::pdfShows(pages[2], QStringLiteral("第 2 / 3 页")));

    // A range past the last page prints nothing and says so.
    grid->printing().ParsePageList(QStringLiteral("7-9"));
    QFile::remove(pdf);
    grid->PrintTable(false);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(PrintToPdf, TheDialogStartsFromTheReportAndCopiesAreCountedOnce)
{
    auto grid = salesReport(10);
    grid->printSetup().SetPrintDirectH(true);
    grid->printSetup().SetPrintPaperSize(8, 0, 0); // A3
    grid->printing().ParsePageList(QStringLiteral("2"));
    QPageLayout::Orientation seen = QPageLayout::Portrait;
    QPageSize::PageSizeId paper = QPageSize::Custom;
    int copiesOffered = 0;
    // The fake dialog records the orientation, paper and copy count it is offered, then asks for
    // three copies.
    recorder.onPrint([&](QPrinter *printer) {
        seen = printer->pageLayout().orientation();
        paper = printer->pageLayout().pageSize().id();
        copiesOffered = printer->copyCount();
        printer->setCopyCount(3);
        return true;
    });
    // The dialog must be offered the report's landscape A3 and its copy count of 1.
    grid->PrintTable(true);
    EXPECT_EQ(seen, QPageLayout::Landscape);
    EXPECT_EQ(paper, QPageSize::A3);
    EXPECT_EQ(copiesOffered, 1);
    // Three copies of the one page: the range set before the dialog does not hold after it.
    const QStringList pages = grid_test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(grid_test::pdfShows(pages[2], QStringLiteral("第 1 / 1 页")));
    EXPECT_TRUE(recorder.messages().empty());

    // A cancelled dialog prints nothing, says nothing and keeps the job's settings.
    QFile::remove(pdf);
    grid->printing().ParsePageList(QStringLiteral("1"));
    grid->printSetup().SetPrintCopies(2);
    recorder.answerPrint(false);
    grid->PrintTable(true);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(grid->printSetup().PrintCopies(), 2);
    EXPECT_EQ(grid->printing().PagesToPrint(), QList<int>{1});
}

TEST_F(PrintToPdf, FailuresAreTold)
{
    auto grid = salesReport(3);
    {
        // Pointing the PDF path into a folder that does not exist makes the job fail, recording
        // one message with the expected text and title.
        ScopedEnv unwritable("SHOP_REPORT_PDF", dir.filePath(QStringLiteral("missing/folder/report.pdf")));
        grid->PrintTable(false);
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.lastMessage(), QStringLiteral("打印失败，打印已中止！"));
        EXPECT_EQ(recorder.messages().back().title, QStringLiteral("【打印】"));
    }
    // The no-printer message can only be checked on a machine without printers. With the path
    // empty, the job must record a second message with that text.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    ScopedEnv noPdf("SHOP_REPORT_PDF", QString());
    grid->PrintTable(false);
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.lastMessage(), QStringLiteral("没有可用的打印机，不能打印！"));
}

TEST_F(PrintToPdf, EmptyTablePrintsOnePage)
{
    auto grid = std::make_unique<CTableCtrl>();
    // The only row is the ruler row, so there are no body rows. The job must still print one page,
    // numbered 1 of 1.
    grid->ResetTable(1, 3, 1, 1);
    grid->printSetup().SetPrintPageNo(true);
    grid->PrintTable(false);
    const QStringList pages = grid_test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(grid_test::pdfShows(pages[0], QStringLiteral("第 1 / 1 页")));
}

} // namespace
