// A report printed to PDF through the page object with no window: a listing on the model's table,
// cut into three pages by its page breaks, and a grouped report cut between its groups, read back
// as text.
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/GroupFill.h"
#include "reportcontrol/grid/paint/ReportPages.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/xml/CXmlDoc.h"

#include "tests/support/PdfText.h"

#include <QGuiApplication>
#include <QSet>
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

// Twelve groups of three records, each group a header row with its key, the records and a
// footer with their sum: more than a page holds.
TEST(ReportPages, AGroupedReportBreaksPagesOnlyBetweenGroups)
{
    CellTable table;
    {
        std::lock_guard lock(table.mutex());
        table.reset(6, 4, 1, 1);
        table.setCellText(1, 1, QStringLiteral("分组销售"));
        table.addCellAlias(2, 1, QStringLiteral("key"), QString());
        table.addFieldName(2, QStringLiteral("item"), QString(), QStringLiteral("item"), 0);
        table.addFieldName(3, QStringLiteral("amount"), QString(), QStringLiteral("amount"), 0);
        table.recordRange() = RecordRange{3, 2, 3, 3, 0, 3};
        table.setCellFormula(4, 3, QStringLiteral("SUM(C3:C3)"));
        ASSERT_TRUE(SetGroupRange(table, 2, 4));
    }
    QByteArray xml = "<V><GROUP_ROWDATA><ORDER_FIELD>key</ORDER_FIELD>";
    for (int g = 1; g <= 12; ++g)
        for (int i = 0; i < 3; ++i)
            xml += QStringLiteral("<ROW><key>%1</key><item>%2</item><amount>%3</amount></ROW>")
                       .arg(80000 + g).arg(70000 + g * 10 + i).arg(30000 + g * 10 + i).toLatin1();
    xml += "</GROUP_ROWDATA></V>";
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument(xml));
    ASSERT_TRUE(doc.FindElement());
    ASSERT_TRUE(doc.EnterElement());
    CGroupFill fill(table);
    ASSERT_TRUE(fill.InitGroupFill(*table.attachments().group));
    ASSERT_EQ(fill.FillGroupFromXml(doc).end, BandFillResult::End::Done);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("分组.pdf"));
    ASSERT_TRUE(PrintTableToPdf(table, pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2);
    const auto pageOf = [&](const QString &text) {
        int found = -1;
        for (int p = 0; p < pages.size(); ++p)
            if (pdfShows(pages[p], text)) {
                EXPECT_EQ(found, -1) << text.toStdString() << " on two pages";
                found = p;
            }
        return found;
    };
    QSet<int> pagesUsed;
    for (int g = 1; g <= 12; ++g) {
        SCOPED_TRACE(g);
        // A group's header, records and subtotal are on one page.
        const int page = pageOf(QString::number(80000 + g));
        ASSERT_GE(page, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pageOf(QString::number(70000 + g * 10 + i)), page);
        EXPECT_EQ(pageOf(QString::number(90003 + g * 30)), page);
        pagesUsed.insert(page);
    }
    EXPECT_EQ(pagesUsed.size(), pages.size());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
