// Printing as hosts and report scripts ask for it through the dispatch interfaces: "Vorlyn.Print
// False" prints the report to the report printer (a PDF file here) with the control's print
// properties, page breaks and cells left off paper, under the name of the control's document;
// the print preview opens once.
#include "ControlFixture.h"

#include "reportcontrol/grid/window/CViewPrintPreview.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"

#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedEnv.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;
using testing_support::pdfPages;
using testing_support::pdfShows;

using control_test::i2;

// Members are built in declaration order. So dir exists before pdf takes a path in it, and pdf
// holds that path before env puts it into SHOP_REPORT_PDF for the life of each test.
class PrintMembers : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    testing_support::ScopedEnv env{"SHOP_REPORT_PDF", pdf};
    testing_support::MessageRecorder recorder;
};

// The title a PDF file carries, as Debian's pdfinfo reads it.
QString pdfTitle(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    // If pdfinfo does not finish within 30 seconds, or it prints no Title line, the result is an
    // empty title. The comparison then fails instead of the test hanging.
    if (!process.waitForFinished(30000))
        return {};
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return {};
}

TEST_F(PrintMembers, VorlynPrintFalsePrintsTheReportWithItsSettings)
{
    Control c;
    const DispatchPtr vorlyn = c.get(QStringLiteral("Vorlyn")).dispatch();
    const char *rows[][2] = {{"6901", "大米"}, {"6902", "面粉"}, {"6903", "食用油"}, {"6904", "酱油"}};
    // Entry (r, col) goes to row r + 2, column col + 1, which fills rows 2 to 5. So 6903 and 食用油
    // sit on row 4, and 酱油 sits at (5, 2).
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 2; ++col)
            callMethod(vorlyn, QStringLiteral("SetCell"), {i2(r + 2), i2(col + 1), Variant(rows[r][col])});
    // The header goes through the control's own property and the page number through the Vorlyn
    // object. Both routes reach the same print settings.
    c.put(QStringLiteral("PrintHeaderText"), Variant("商品清单"));
    putProperty(vorlyn, QStringLiteral("PrintPageNo"), Variant(true));
    // A break at row 4 puts rows 2 and 3 on page 1 and rows 4 and 5 on page 2.
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("SetPageBreak"), {i2(4), Variant(true)}), Variant(true));
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("IsPageBreakRow"), {i2(4)}), Variant(true));
    // (5, 2) holds 酱油, so that text must be missing from page 2 while 6904 on the same row still
    // prints.
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("AddNotPrintCell"), {i2(5), i2(2)}), Variant(true));
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("IsNotPrintCell"), {i2(5), i2(2)}), Variant(true));

    callMethod(vorlyn, QStringLiteral("Print"), {Variant(false)});
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_TRUE(recorder.modals().empty()) << "no print dialog";
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pdfShows(pages[0], QStringLiteral("商品清单")));
    EXPECT_TRUE(pdfShows(pages[0], QStringLiteral("6901")));
    EXPECT_TRUE(pdfShows(pages[0], QStringLiteral("面粉")));
    EXPECT_FALSE(pdfShows(pages[0], QStringLiteral("6903"))) << "row 4 starts the second page";
    // PrintPageNo adds this footer: page 1 of 2 here, and page 1 of 1 after the second print.
    EXPECT_TRUE(pdfShows(pages[0], QStringLiteral("第 1 / 2 页")));
    EXPECT_TRUE(pdfShows(pages[1], QStringLiteral("6903")));
    EXPECT_TRUE(pdfShows(pages[1], QStringLiteral("6904")));
    EXPECT_TRUE(pdfShows(pages[1], QStringLiteral("食用油")));
    EXPECT_FALSE(pdfShows(pages[1], QStringLiteral("酱油"))) << "a cell left off paper";
    // No file was opened, so the document is the untitled report, and its name becomes the PDF's
    // title.
    EXPECT_EQ(pdfTitle(pdf), QStringLiteral("无标题报表.vo")) << "the job carries the document's name";

    // Without breaks and cells left off, one page with everything.
    c.call(QStringLiteral("RemoveAllPageBreak"));
    EXPECT_EQ(c.call(QStringLiteral("IsPageBreakRow"), {i2(4)}), Variant(false));
    // RemoveAllPageBreak already cleared row 4, so asking to clear its break answers false.
    EXPECT_EQ(c.call(QStringLiteral("SetPageBreak"), {i2(4), Variant(false)}), Variant(false)) << "no break to remove";
    EXPECT_EQ(c.call(QStringLiteral("DeleteAllNotPrintCell")), Variant(true));
    c.call(QStringLiteral("Print"), {Variant(false)});
    const QStringList again = pdfPages(pdf);
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(pdfShows(again[0], QStringLiteral("酱油")));
    EXPECT_TRUE(pdfShows(again[0], QStringLiteral("第 1 / 1 页")));
}

TEST_F(PrintMembers, SettingsReachTheGridAndRefuseWhatThePrinterCannotTake)
{
    Control c;
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    // A zoom of 0 is refused, and the default of 100 stays.
    EXPECT_EQ(c.call(QStringLiteral("SetPrintZoom"), {i2(0)}), Variant(false));
    EXPECT_EQ(grid.printSetup().PrintZoom(), 100);
    EXPECT_EQ(c.call(QStringLiteral("SetPrintZoom"), {i2(80)}), Variant(true));
    EXPECT_EQ(grid.printSetup().PrintZoom(), 80);
    // For this request the test expects 256 to be stored. The next request, with 0 and a 10 by 10
    // size, is refused and leaves 256.
    c.call(QStringLiteral("SetPrintPaperSize"), {i2(257), i2(297), i2(210)});
    EXPECT_EQ(grid.printSetup().PrintPaperSize(), 256);
    c.call(QStringLiteral("SetPrintPaperSize"), {i2(0), i2(10), i2(10)});
    EXPECT_EQ(grid.printSetup().PrintPaperSize(), 256);
    // 16 | 1 is stored as 17. The -1 that follows is refused, so 17 stays.
    c.call(QStringLiteral("SetPreviewOption"), {Variant(qint32(16 | 1))});
    c.call(QStringLiteral("SetPreviewOption"), {Variant(qint32(-1))});
    EXPECT_EQ(grid.printSetup().PreviewOption(), 17);
    // Row 21 lies past the default 20 rows, so the cell is refused. The negative row on the next
    // line is refused the same way.
    EXPECT_EQ(c.call(QStringLiteral("AddNotPrintCell"), {i2(21), i2(1)}), Variant(false));
    EXPECT_EQ(c.call(QStringLiteral("SetPageBreak"), {i2(-1), Variant(true)}), Variant(false));
    EXPECT_EQ(c.call(QStringLiteral("SetSupportNotPrint"), {Variant(false)}), Variant(true));

    // The control's print properties are the grid's settings, from a setter and from saved
    // properties alike.
    c.put(QStringLiteral("PrintDirectH"), Variant(true));
    c.put(QStringLiteral("PrintFooterText"), Variant("制表人"));
    EXPECT_TRUE(grid.printSetup().PrintDirectH());
    EXPECT_EQ(grid.printSetup().PrintFooterText(), QStringLiteral("制表人"));
    // The settings are saved into the bag and a second control is built from it. The restored grid
    // therefore shows that the print properties are both saved and read back.
    PropertyBag bag;
    ASSERT_EQ(c.object->save(bag), S_OK);
    Control restored(&bag);
    EXPECT_TRUE(restored.ctrl().grid().printSetup().PrintDirectH());
    EXPECT_EQ(restored.ctrl().grid().printSetup().PrintFooterText(), QStringLiteral("制表人"));
}

TEST_F(PrintMembers, PrintPreviewOpensOneWindowOfTheGrid)
{
    Control c;
    // PrintPreview is asked twice, once through the control and once through the Vorlyn object.
    // Both calls answer true, yet the grid ends up with only one preview window among its
    // children.
    EXPECT_EQ(c.call(QStringLiteral("PrintPreview")), Variant(true));
    EXPECT_EQ(callMethod(c.get(QStringLiteral("Vorlyn")).dispatch(), QStringLiteral("PrintPreview")), Variant(true));
    const auto previews = c.ctrl().grid().findChildren<vorlyn::CViewPrintPreview *>();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.front()->windowTitle(), QStringLiteral("打印预览"));
    EXPECT_TRUE(c.ctrl().grid().IsPreviewOpen());
}

} // namespace
