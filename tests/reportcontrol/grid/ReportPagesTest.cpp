// A report printed to PDF through the page object with no window: a listing on the model's table,
// cut into three pages by its page breaks, read back as text.
#include "reportcontrol/grid/CellTable.h"
#include "reportcontrol/grid/ReportPages.h"
#include "reportcontrol/grid/TableCell.h"

#include "tests/support/PdfText.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace vorlyn;
using testing_support::pdfPages;
using testing_support::pdfShows;

namespace {

// Goods 10001.. under a frozen heading row, page breaks before the 5th and the 9th record.
void salesListing(CellTable &t, int records)
{
    std::lock_guard lock(t.mutex());
    t.reset(records + 2, 4, 1, 1);
    t.setNotScrollCount(1, 0);
    const char *heads[] = {"商品编码", "商品名称", "销售金额"};
    for (int c = 1; c <= 3; ++c)
        t.setCellText(1, c, QString::fromUtf8(heads[c - 1]));
    t.setColWidth(2, 160);
    for (int r = 2; r < records + 2; ++r) {
        t.setCellText(r, 1, QString::number(r + 9999));
        t.setCellText(r, 2, QStringLiteral("矿泉水%1").arg(r - 1));
        t.setCellText(r, 3, QString::number(r * 1.5, 'f', 2));
    }
    PageSetup &page = t.pageSetup();
    page.headerText = QStringLiteral("商品销售汇总表");
    page.footerText = QStringLiteral("一号店制表");
    page.pageNumbers = true;
    page.pageBreaks = {t.cellAt(6, 0)->id(), t.cellAt(10, 0)->id()};
    // A preprinted form: the name of record 6 stays off paper.
    page.notPrinted = {t.cellAt(7, 2)->id()};
}

TEST(ReportPages, AListingPrintsToPdfWithoutAWindow)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("销售.pdf"));
    CellTable table;
    salesListing(table, 10);
    ASSERT_TRUE(PrintTableToPdf(table, pdf));

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    const QList<QStringList> records = {{"10001", "10004"}, {"10005", "10008"}, {"10009", "10010"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const QString &page = pages[i];
        EXPECT_TRUE(pdfShows(page, QStringLiteral("商品销售汇总表")));
        for (const char *head : {"商品编码", "商品名称", "销售金额"})
            EXPECT_TRUE(pdfShows(page, QString::fromUtf8(head))) << head;
        EXPECT_TRUE(pdfShows(page, QStringLiteral("第 %1 / 3 页").arg(i + 1)));
        EXPECT_TRUE(pdfShows(page, QStringLiteral("一号店制表")));
        EXPECT_TRUE(pdfShows(page, records[i].front()));
        EXPECT_TRUE(pdfShows(page, records[i].back()));
        // Each record on its own page only.
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(pdfShows(page, records[other].front()), other == i) << records[other].front().toStdString();
    }
    EXPECT_TRUE(pdfShows(pages[1], QStringLiteral("矿泉水5")));
    EXPECT_FALSE(pdfShows(pages[1], QStringLiteral("矿泉水6")));
    EXPECT_TRUE(pdfShows(pages[1], QStringLiteral("10006")));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
