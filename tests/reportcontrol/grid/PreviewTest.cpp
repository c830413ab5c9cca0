/*
 * Drives the grid's print preview window through its child controls, found by the object name id
 * plus a number, and checks paging, zoom, copies, the landscape switch and printing to the
 * fixture's PDF. Each test builds a sales report grid from PrintingTest, opens the preview with
 * ShowPrintPreview and then clicks or types into controls as a user would. A window closed by a
 * click is only destroyed once deferred deletes are delivered, so tests call settle before
 * checking a QPointer. IsPreviewOpen is tracked apart from the windows: printing from a preview
 * turns it off even while the window stays.
 */
#include "GridFixture.h"

#include "reportcontrol/grid/window/CMyPreviewView.h"
#include "reportcontrol/grid/window/CViewPrintPreview.h"
#include "reportcontrol/grid/window/PrinterSetup.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridPrinting.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

class Preview : public grid_test::PrintingTest {
protected:
    // Asks the grid to show its preview and returns the one preview window among its children.
    static CViewPrintPreview *openPreview(CTableCtrl &grid)
    {
        grid.ShowPrintPreview();
        return previewOf(grid);
    }

    // Returns null when the grid has no preview child or more than one, so a test that expects
    // exactly one window fails in either case.
    static CViewPrintPreview *previewOf(CTableCtrl &grid)
    {
        const QList<CViewPrintPreview *> all = grid.findChildren<CViewPrintPreview *>();
        return all.size() == 1 ? all.front() : nullptr;
    }

    // Looks a control up by object name. A missing one is reported as a test failure with its
    // number, and the null is still returned.
    template <typename W>
    static W *control(CViewPrintPreview *preview, int id)
    {
        W *w = preview->findChild<W *>(QStringLiteral("id%1").arg(id));
        EXPECT_TRUE(w) << id;
        return w;
    }

    static QString text(CViewPrintPreview *preview, int id) { return control<QLineEdit>(preview, id)->text(); }

    static void click(CViewPrintPreview *preview, int id)
    {
        QTest::mouseClick(preview->findChild<QWidget *>(QStringLiteral("id%1").arg(id)), Qt::LeftButton);
    }

    // Replaces the box's whole text and presses Return, so the window takes the value as confirmed
    // input. selectAll and Delete clear the old text first; without them the typed text would be
    // added to it.
    static void type(CViewPrintPreview *preview, int id, const QString &typed)
    {
        QLineEdit *edit = control<QLineEdit>(preview, id);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Delivers pending deferred-delete events, so a window scheduled for deletion is gone before a
    // QPointer to it is checked.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

};

TEST_F(Preview, OpensOnceOnTopAndShowsThePages)
{
    auto grid = salesReport(60);
    // ShowPrintPreview runs twice here, and previewOf accepts only a single child, so the second
    // call must reuse the open window rather than add one.
    grid->ShowPrintPreview();
    CViewPrintPreview *preview = openPreview(*grid);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(grid->IsPreviewOpen());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("打印预览"));
    EXPECT_TRUE(preview->isMaximized());
    EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(preview->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(control<QPushButton>(preview, 58116)->text(), QStringLiteral("打 印"));
    EXPECT_EQ(control<QCheckBox>(preview, 225)->text(), QStringLiteral("横向打印"));
    EXPECT_EQ(text(preview, 203), QStringLiteral("第1/2页"));
    EXPECT_EQ(text(preview, 226), QStringLiteral("1-2"));
    EXPECT_EQ(text(preview, 228), QStringLiteral("1"));
    EXPECT_FALSE(control<QPushButton>(preview, 58118)->isEnabled()); // nothing to zoom out of

    // The page shows on screen with its text.
    CMyPreviewView *view = preview->View();
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    view->viewport()->render(&image);
    grid_test::savePng(image, QStringLiteral("preview"));
    const QRect page = view->PageRect(1);
    ASSERT_FALSE(page.isEmpty());
    // Counts pixels darker than lightness 200 inside the first page, two pixels in from its edge
    // so the page border is left out. More than 200 such pixels means text was drawn.
    int ink = 0;
    for (int y = page.top() + 2; y < page.bottom() - 2; ++y)
        for (int x = page.left() + 2; x < page.right() - 2; ++x)
            ink += image.pixelColor(x, y).lightness() < 200;
    EXPECT_GT(ink, 200);

    // Control 58114 moves to the next page. Clicking it again on the last page leaves the
    // indicator at 2 of 2, and 58115 goes back.
    click(preview, 58114);
    EXPECT_EQ(text(preview, 203), QStringLiteral("第2/2页"));
    click(preview, 58114);
    EXPECT_EQ(text(preview, 203), QStringLiteral("第2/2页"));
    click(preview, 58115);
    EXPECT_EQ(text(preview, 203), QStringLiteral("第1/2页"));

    // The QPointer clears only when the window is destroyed, which shows that control 58112 really
    // removes it. The grid can then open a fresh preview.
    QPointer<CViewPrintPreview> closing(preview);
    click(preview, 58112);
    settle();
    EXPECT_FALSE(closing);
    EXPECT_FALSE(grid->IsPreviewOpen());
    grid->ShowPrintPreview();
    EXPECT_TRUE(previewOf(*grid));
}

TEST_F(Preview, LandscapeCutsThePagesAgainAndATypedRangeStaysUntilThen)
{
    auto grid = salesReport(60);
    CViewPrintPreview *preview = openPreview(*grid);
    ASSERT_TRUE(preview);
    // A range typed into box 226 must survive a page change.
    type(preview, 226, QStringLiteral("2"));
    click(preview, 58114);
    EXPECT_EQ(text(preview, 226), QStringLiteral("2"));

    // Checking box 225 sets landscape on both the grid and the application printer setup. It also
    // recuts the report into three pages, returns to whole-page zoom and resets the range to cover
    // every page.
    click(preview, 225);
    EXPECT_TRUE(grid->printSetup().PrintDirectH());
    EXPECT_EQ(ApplicationPrinterSetup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(preview->View()->ZoomState(), CMyPreviewView::WholePages);
    EXPECT_EQ(text(preview, 203), QStringLiteral("第1/3页"));
    EXPECT_EQ(text(preview, 226), QStringLiteral("1-3"));
}

TEST_F(Preview, CopiesBoxShowsOneForNothing)
{
    auto grid = salesReport(3);
    CViewPrintPreview *preview = openPreview(*grid);
    ASSERT_TRUE(preview);
    // The copies box 228 shows 1 for zero or empty input and keeps only the digits of what is
    // typed.
    type(preview, 228, QStringLiteral("0"));
    EXPECT_EQ(text(preview, 228), QStringLiteral("1"));
    type(preview, 228, QString());
    EXPECT_EQ(text(preview, 228), QStringLiteral("1"));
    type(preview, 228, QStringLiteral("x3"));
    EXPECT_EQ(text(preview, 228), QStringLiteral("3")); // digits only
    click(preview, 230);
    QTest::keyClick(control<QLineEdit>(preview, 228), Qt::Key_Up);
    EXPECT_EQ(text(preview, 228), QStringLiteral("4"));

    // These option bits together leave the copies box, the range box and the landscape box
    // disabled; the check follows a page-back click.
    grid->printSetup().SetPreviewOption(4 | 2 | 8);
    click(preview, 58115);
    EXPECT_FALSE(control<QLineEdit>(preview, 228)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(preview, 226)->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(preview, 225)->isEnabled());
}

TEST_F(Preview, PrintsWithItsOptions)
{
    struct Case {
        int options;
        int dialogs;      // print dialogs shown
        int pages;        // pages in the PDF
        // Whether the window outlives the print click.
        bool staysOpen;
    } cases[] = {
        {0, 0, 2, false},  // range 2, two copies, no dialog, then closed
        {1, 1, 4, false},  // the dialog: every page, the copies of the box
        {16, 0, 2, true},  // stays open after printing
    };
    // Each case types range 2 and two copies. Option 0 prints two copies of page 2 with no dialog
    // and closes the window. Option 1 goes through the print dialog, whose answer prints every
    // page twice, giving 4 pages. Option 16 prints like 0 but keeps the window.
    for (const Case &c : cases) {
        QFile::remove(pdf);
        auto grid = salesReport(60);
        grid->printSetup().SetPreviewOption(c.options);
        grid->ShowPrintPreview();
        QPointer<CViewPrintPreview> preview = previewOf(*grid);
        ASSERT_TRUE(preview);
        type(preview, 226, QStringLiteral("2"));
        type(preview, 228, QStringLiteral("2"));
        const int dialogsBefore = recorder.printDialogs();
        // The fake dialog is answered only when one is expected to appear.
        if (c.dialogs > 0)
            recorder.answerPrint(true);
        click(preview, 58116);
        settle();
        EXPECT_EQ(recorder.printDialogs() - dialogsBefore, c.dialogs) << c.options;
        const QStringList pages = grid_test::pdfPages(pdf);
        ASSERT_EQ(pages.size(), c.pages) << c.options;
        // In every case the last PDF page must be page 2 of 2.
        EXPECT_TRUE(grid_test::pdfShows(pages.back(), QStringLiteral("第 2 / 2 页"))) << c.options;
        EXPECT_EQ(bool(preview), c.staysOpen) << c.options;
        // Printing ends the preview's open state whether or not the window stays.
        EXPECT_FALSE(grid->IsPreviewOpen()) << c.options;
        if (c.options == 1)
            recorder.clear();
        EXPECT_TRUE(recorder.messages().empty()) << c.options;
    }
}

TEST_F(Preview, AfterPrintingAPreviewThatStaysOpenTheNextIsASecondWindow)
{
    auto grid = salesReport(3);
    grid->printSetup().SetPreviewOption(16);
    // Option 16 keeps this window after printing while the grid stops treating it as open. The
    // next ShowPrintPreview therefore adds a second window instead of reusing this one.
    QPointer<CViewPrintPreview> first = openPreview(*grid);
    ASSERT_TRUE(first);
    click(first, 58116);
    EXPECT_FALSE(grid->IsPreviewOpen()); // printing ended the preview's printer rules
    grid->ShowPrintPreview();
    EXPECT_EQ(grid->findChildren<CViewPrintPreview *>().size(), 2);
    EXPECT_TRUE(grid->IsPreviewOpen());
    // Closing the older window leaves the newer one open.
    click(first, 58112);
    settle();
    EXPECT_FALSE(first);
    EXPECT_TRUE(grid->IsPreviewOpen());

    // A grid that goes with two windows open takes both along, the older one too.
    QPointer<CViewPrintPreview> newer = previewOf(*grid);
    // Printing from the newer window and opening again leaves two windows once more. Resetting the
    // grid must then destroy every preview child, not only the current one.
    click(newer, 58116);
    grid->ShowPrintPreview();
    ASSERT_EQ(grid->findChildren<CViewPrintPreview *>().size(), 2);
    grid.reset();
    EXPECT_FALSE(newer);
}

// A page drawn at one logical unit a pixel.
QImage pageImage(CTableCtrl &grid, PrintInfo &info)
{
    info.devicePage = QSize(600, 400);
    info.viewport = QRect(QPoint(0, 0), info.devicePage);
    // BeginPrint lays the pages out into info.layout and must run before PrintPage, which draws
    // from that layout. The image is filled white first, so only drawn pixels count.
    grid.printing().BeginPrint(info);
    QImage image(info.devicePage, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid.printing().PrintPage(&painter, info);
    return image;
}

TEST_F(Preview, ShowsTheCellsAndLinesThePrinterLeavesOut)
{
    auto grid = salesReport(3);
    // Cell (3,2) is painted red and then excluded from printing, so red pixels on a page show
    // whether it was drawn.
    grid->CellRecordAt(3, 2)->m_crBack = rgb(255, 0, 0);
    grid->printing().AddNotPrintCell(3, 2);
    // Counts strongly red pixels: red above 200, green and blue below 60.
    auto redPixels = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    // The right border of the first column beside the three body rows: the page's gutter of four
    // average character widths, the column's own 60 pixels.
    auto bodyLine = [](const QImage &image, const PrintInfo &info) {
        // Worked: x is four average character widths plus 60. Top skips three character heights
        // and one 24-pixel row, plus two pixels so the crossing line is left out, and the scan
        // runs over three 24-pixel rows less those two pixels.
        const int x = 4 * info.layout.averageCharWidth + 60;
        const int top = 3 * info.layout.charHeight + 24 + 2;
        int dark = 0;
        for (int y = top; y < top + 3 * 24 - 2; ++y)
            dark += image.pixelColor(x, y).lightness() < 128;
        return dark;
    };

    PrintInfo info;
    const QImage printed = pageImage(*grid, info);
    grid_test::savePng(printed, QStringLiteral("page_printer_rules"));
    // With no preview open, the page drawing leaves out the excluded cell and the body lines.
    EXPECT_EQ(redPixels(printed), 0);
    EXPECT_EQ(bodyLine(printed, info), 0);

    // With a preview open, the same page drawing shows the excluded cell and the lines.
    ASSERT_TRUE(openPreview(*grid));
    const QImage previewed = pageImage(*grid, info);
    grid_test::savePng(previewed, QStringLiteral("page_preview_rules"));
    EXPECT_GT(redPixels(previewed), 500);
    EXPECT_GT(bodyLine(previewed, info), 60);
}

TEST_F(Preview, ClicksOnAPageZoomInAndOut)
{
    auto grid = salesReport(60);
    CViewPrintPreview *preview = openPreview(*grid);
    ASSERT_TRUE(preview);
    CMyPreviewView *view = preview->View();
    QList<int> states;
    // Each click at the centre of the current page changes the zoom. Four clicks give states 1, 2,
    // 1, 0: in twice, then back out.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->PageRect(view->CurrentPage()).center());
        states << view->ZoomState();
    }
    EXPECT_EQ(states, (QList<int>{1, 2, 1, 0}));
    // A click beside the page does nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(view->ZoomState(), 0);

    // Zoom-in control 58117 stops at state 2 and then disables itself. Two-page control 58113 is
    // disabled unless the view shows whole pages.
    click(preview, 58117);
    click(preview, 58117);
    EXPECT_EQ(view->ZoomState(), 2);
    EXPECT_FALSE(control<QPushButton>(preview, 58117)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(preview, 58113)->isEnabled()); // two pages only when whole
    click(preview, 58118);
    click(preview, 58118);
    EXPECT_EQ(view->ZoomState(), 0);
    // Back at state 0, 58113 shows two pages, and the second page gets a rect.
    click(preview, 58113);
    EXPECT_EQ(view->PagesShown(), 2);
    EXPECT_FALSE(view->PageRect(2).isEmpty());
}

TEST_F(Preview, EachWindowKnowsItsOwnGrid)
{
    auto first = salesReport(3, QStringLiteral("甲报表"));
    // The first grid gets landscape and paper code 8, which PaperForCode maps to A3. Its paper is
    // read from the application setup right after its preview opens.
    first->printSetup().SetPrintDirectH(true);
    first->printSetup().SetPrintPaperSize(8, 0, 0);
    auto second = salesReport(3, QStringLiteral("乙报表"));
    first->ShowPrintPreview();
    const std::optional<QPageSize> firstPaper = ApplicationPrinterSetup().paper;
    // Opening the second preview must replace the application setup with the second grid's own
    // settings: portrait and not A3.
    second->ShowPrintPreview();
    // The first report's landscape A3 does not carry over into the second preview.
    ASSERT_TRUE(firstPaper);
    EXPECT_EQ(firstPaper->id(), QPageSize::A3);
    EXPECT_EQ(ApplicationPrinterSetup().orientation, QPageLayout::Portrait);
    EXPECT_FALSE(ApplicationPrinterSetup().paper && ApplicationPrinterSetup().paper->id() == QPageSize::A3);

    CViewPrintPreview *secondPreview = previewOf(*second);
    ASSERT_TRUE(secondPreview);
    EXPECT_EQ(secondPreview->Grid(), second.get());
    EXPECT_EQ(previewOf(*first)->Grid(), first.get());
    // Printing from the second window gives a one-page PDF with the second report's title.
    click(secondPreview, 58116);
    const QStringList pages = grid_test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(grid_test::pdfShows(pages[0], QStringLiteral("乙报表")));

    // A grid that goes takes its preview with it.
    QPointer<CViewPrintPreview> firstPreview = previewOf(*first);
    first.reset();
    EXPECT_FALSE(firstPreview);
}

} // namespace
