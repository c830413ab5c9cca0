// The exports of a report table, run on the model alone: the HTML page and its pictures, the
// spreadsheet workbook read back with unzip.
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/HtmlExport.h"
#include "reportcontrol/grid/model/SheetExport.h"
#include "reportcontrol/grid/model/TableCell.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace vorlyn;

namespace {

// Gives the cell its own font record, with this height and weight on top of InitCellLogFont's
// defaults; the height is stored negated. Height 16 bold shows as font-size 14pt in the page and
// sz 16 in the workbook, and height 12 shows as 10pt.
void setFont(TableCell &cell, int height, int weight)
{
    cell.m_pLogFont = std::make_unique<CellFontRecord>();
    InitCellLogFont(*cell.m_pLogFont);
    cell.m_pLogFont->lfHeight = -height;
    cell.m_pLogFont->lfWeight = weight;
}

// Three body rows and four body columns: a 2x3 merge with a title, a bold cell with a
// background and markup in its text, a picture, an empty cell, a cell of an unknown alignment and
// a cell without borders.
void buildFixture(CellTable &t, bool withPicture)
{
    // Every table edit below runs with the table's mutex held.
    std::lock_guard lock(t.mutex());
    // 4 rows by 5 columns, with one leading row and column outside the body; no cell of row or
    // column 0 appears in either export.
    t.reset(4, 5, 1, 1);
    // The header's background becomes the page body's bgcolor, #f0e00a.
    t.header().m_crBack = rgb(0xF0, 0xE0, 0x0A);
    const int widths[] = {20, 50, 60, 70, 80};
    for (int c = 0; c < 5; ++c)
        t.setColWidth(c, widths[c]);
    const int heights[] = {18, 24, 25, 40};
    for (int r = 0; r < 4; ++r)
        t.setRowHeight(r, heights[r]);
    // Rows 1 to 2 by columns 1 to 3. In the page this is one td with colspan 3, rowspan 2 and
    // width 180 = 50 + 60 + 70; in the workbook it is A1:C2.
    t.mergeCells(1, 1, 2, 3);
    t.setCellText(1, 1, QStringLiteral("销售汇总"));
    // Going by the golden page, the low byte gives the horizontal alignment and the high byte the
    // vertical one: 0x0101 gives center and center, 0x0202 right and bottom, and 0x0102 at (3,2)
    // right and center.
    t.cellAt(1, 1)->m_nAlign = 0x0101;
    TableCell &bold = *t.cellAt(1, 4);
    // The markup goes out escaped, as a&lt;b&gt;&amp;c, in both exports.
    t.setCellText(1, 4, QStringLiteral("a<b>&c"));
    setFont(bold, 16, kWeightBold);
    bold.m_crText = rgb(0x12, 0x34, 0x56);
    bold.m_crBack = rgb(0xFF, 0x00, 0x80);
    bold.m_nAlign = 0x0202;
    TableCell &plain = *t.cellAt(2, 4);
    t.setCellText(2, 4, QStringLiteral("x"));
    setFont(plain, 12, 600);
    // Without a right line the td's style has no right border, and with a bottom width of 3 its
    // bottom border is 3 wide.
    plain.m_bRightLine = 0;
    plain.m_nBottomLineWidth = 3;
    // With this background the td gets no bgcolor attribute at all, where cells left at their
    // defaults get #ffffff.
    plain.m_crBack = 0xFF000000;
    if (withPicture)
        t.setCellImage(3, 1, "png", QByteArray("\x89PNG-bytes", 10), CellKind::ImageNatural);
    t.cellAt(3, 2)->m_nAlign = 0x0102;
    t.cellAt(3, 3)->m_nAlign = 0x0305; // unknown both ways: the previous cell's texts stay
    t.setCellText(3, 3, QStringLiteral("?"));
    t.setCellText(3, 4, QStringLiteral("末"));
}

// A file that cannot be opened reads as empty bytes, so a failed write shows up as a mismatch
// here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// td has ten slots: width, height, valign, align, the two border styles, colspan, rowspan, bgcolor
// and the content. The second row holds only (2,4), since the merge covers its first three
// columns, and the empty cell (3,2) carries one ideographic space.
TEST(HtmlExport, PageOfTheFixtureIsTheGoldenPage)
{
    CellTable t;
    buildFixture(t, true);
    const QString td = QStringLiteral("<td width=\"%1\" height=\"%2\" valign=\"%3\" align=\"%4\" style=\"%5 %6 padding: 0\" %7 %8 %9>%10</td>\r\n");
    const QString borders = QStringLiteral("border-right-style: solid; border-right-width: 1;");
    const QString bottom = QStringLiteral("border-bottom-style: solid; border-bottom-width: 1;");
    const QString white = QStringLiteral(" bgcolor=\"#ffffff\"");
    const QString span = QStringLiteral("<span style='font-family:;font-size:10pt;color:#000000'>%1</span>");
    const QString expected =
        QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv='Content-Language' content='zh-cn'>\r\n"
                       "<meta http-equiv='Content-Type' content='text/html; charset=gb2312'>\r\n"
                       "<meta name='GENERATOR' content='Microsoft FrontPage 4.0'>\r\n"
                       "<meta name='ProgId' content='FrontPage.Editor.Document'>\r\n"
                       "<title>Vorlyn报表控件/插件生成HTML文件的通用模块    技术支持：店铺系统开发组</title>\r\n</head>\r\n"
                       "<body  bgcolor=\"#f0e00a\">\r\n<div align='center'>\r\n<center>\r\n"
                       "<table border=0 style='table-layout:fixed;width:280;border-collapse:collapse;' cellspacing=\"0\" "
                       "cellpadding=\"0\" bordercolor=\"#000000\">\r\n"
                       "<tr style='mso-height-source:userset;height:-6pt'>\r\n") +
        td.arg("180", "24", "center", "center", borders, bottom, "colspan='3'", "rowspan='2'", white,
               span.arg(QStringLiteral("销售汇总"))) +
        td.arg("80", "24", "bottom", "right", borders, bottom, "", "", " bgcolor=\"#ff0080\"",
               "<span style='font-family:\"宋体\";font-size:14pt; color:#123456;font-weight:bold'>a&lt;b&gt;&amp;c</span>") +
        QStringLiteral("</tr>\r\n<tr style='mso-height-source:userset;height:-5pt'>\r\n") +
        td.arg("80", "25", "top", "left", "", "border-bottom-style: solid; border-bottom-width: 3;", "", "", "",
               "<span style='font-family:\"宋体\";font-size:10pt;color:#000000'>x</span>") +
        QStringLiteral("</tr>\r\n<tr style='mso-height-source:userset;height:10pt'>\r\n") +
        td.arg("50", "40", "top", "left", borders, bottom, "", "", white,
               span.arg("<img border=\"0\" src=\"Images/voImage0.png\" width=\"50\" height=\"40\">")) +
        td.arg("60", "40", "center", "right", borders, bottom, "", "", white, span.arg(QStringLiteral("　"))) +
        td.arg("70", "40", "center", "right", borders, bottom, "", "", white, span.arg("?")) +
        td.arg("80", "40", "top", "left", borders, bottom, "", "", white, span.arg(QStringLiteral("末"))) +
        QStringLiteral("</tr>\r\n</table>\r\n</center>\r\n</div>\r\n</body>\r\n</html>\r\n");
    const QByteArray page = HtmlPage(t);
    // Comparing as text first gives a readable diff; the byte comparison after it checks the
    // encoding.
    EXPECT_EQ(text::fromGbk(page).toStdString(), expected.toStdString());
    EXPECT_EQ(page, text::toGbk(expected)); // GBK bytes throughout

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.htm"));
    // The file gets exactly the HtmlPage bytes, and the picture lands in an Images folder beside
    // it.
    ASSERT_TRUE(WriteHtmlFile(t, path));
    EXPECT_EQ(readAll(path), page);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Images/voImage0.png"))), QByteArray("\x89PNG-bytes", 10));
}

// A face name goes into the page as a CSS string of the characters a face name holds: one that
// would end the declaration and add a background fetched from an address adds nothing.
TEST(HtmlExport, FaceNamesAreQuotedAndKeepOnlyWhatAFaceNameHolds)
{
    // ";background:url(//h/)" keeps only its letters, "backgroundurlh". "宋体\"';x:y" loses its
    // quotes, semicolon and colon. "();:'" keeps nothing, which leaves the family empty,
    // "font-family:;". Spaces and the underscore survive, as the first two rows show.
    const struct {
        const char *face;
        const char *style; // the span's style up to the font size
    } cases[] = {
        {"楷体_GB2312", "font-family:\"楷体_GB2312\";"},
        {"Arial Unicode MS", "font-family:\"Arial Unicode MS\";"},
        {";background:url(//h/)", "font-family:\"backgroundurlh\";"},
        {"宋体\"';x:y", "font-family:\"宋体xy\";"},
        {"();:'", "font-family:;"},
    };
    for (const auto &k : cases) {
        CellTable t;
        {
            std::lock_guard lock(t.mutex());
            t.reset(2, 2, 1, 1);
            TableCell &cell = *t.cellAt(1, 1);
            setFont(cell, 12, kWeightNormal);
            cell.m_pLogFont->setFaceName(QString::fromUtf8(k.face));
            t.setCellText(1, 1, QStringLiteral("x"));
        }
        const QString page = text::fromGbk(HtmlPage(t));
        EXPECT_TRUE(page.contains(QStringLiteral("<span style='") + QString::fromUtf8(k.style) + QStringLiteral("font-size:10pt")))
            << k.face << "\n" << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("url("))) << k.face;
    }
}

// A listing long enough to be written in many pieces reads back equal to the page as text; the
// current directory stays where it was; a bare file name puts the pictures beside the page.
TEST(HtmlExport, FileInPiecesEqualsThePageAndTheCurrentDirectoryStays)
{
    // Sixty extra rows, each holding "<script>", make the page longer than 6000 bytes. The file
    // must still equal HtmlPage byte for byte and hold the tag only in escaped form.
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    CellTable t;
    buildFixture(t, false);
    {
        std::lock_guard lock(t.mutex());
        for (int i = 0; i < 60; ++i) {
            t.appendRow();
            t.setCellText(t.rowCount() - 1, 2, QStringLiteral("第%1行 <script>").arg(i));
        }
    }
    const QString path = dir.filePath(QStringLiteral("long.html"));
    ASSERT_TRUE(WriteHtmlFile(t, path));
    const QByteArray page = readAll(path);
    EXPECT_GT(page.size(), 3 * 2000);
    EXPECT_EQ(page, HtmlPage(t));
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Images"))).exists()); // no pictures, no folder
    EXPECT_EQ(QDir::currentPath(), before);

    // The reset inside buildFixture drops the sixty rows and brings the picture back.
    buildFixture(t, true);
    // A bare name resolves against the current directory, so the test moves into the temporary one
    // first and moves back at the end.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_TRUE(WriteHtmlFile(t, QStringLiteral("bare.htm")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Images/voImage0.png"))));
    // currentPath gives the resolved path, which can differ from dir.path() when the temporary
    // path runs through a symbolic link.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    ASSERT_TRUE(QDir::setCurrent(before));
}

// A page that cannot be written, or a picture that cannot, fails the export and leaves no page.
TEST(HtmlExport, FailedWritesLeaveNoPage)
{
    QTemporaryDir dir;
    CellTable t;
    buildFixture(t, true);
    // A missing parent folder and an empty path both fail.
    EXPECT_FALSE(WriteHtmlFile(t, dir.filePath(QStringLiteral("missing/report.htm"))));
    EXPECT_FALSE(WriteHtmlFile(t, QString()));
    QFile blocker(dir.filePath(QStringLiteral("Images"))); // a file where the folder should go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With Images taken by a file the picture cannot be written, so the export fails and no
    // report.htm is left.
    EXPECT_FALSE(WriteHtmlFile(t, dir.filePath(QStringLiteral("report.htm"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("report.htm"))));
}

namespace {

// One member of a zip archive, through Debian's unzip.
QString zipMember(const QString &archive, const QString &member)
{
    // unzip -p writes the member's bytes to standard output, and waitForFinished(-1) waits with no
    // time limit. A failed start or a nonzero exit gives an empty string, which the checks below
    // then fail on.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0)
        return QString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

// The workbook counts from the body, so grid cell (1,1) is A1. (3,3) holds "A3*2" with 5 in A3 and
// carries both the formula and the value 10. setNotScrollCount(1, 0) freezes one row, giving
// ySplit 1 with A2 at the top left, and "0012" stays a shared string.
TEST(SheetExport, WorkbookKeepsTheGridsMapping)
{
    CellTable t;
    buildFixture(t, false);
    {
        std::lock_guard lock(t.mutex());
        // Column 1, now 56 wide, goes out with width 8.7109375.
        t.setColWidth(1, 56);
        t.setNotScrollCount(1, 0);
        t.setCellText(3, 1, QStringLiteral("5"));
        t.setCellText(3, 2, QStringLiteral("0012"));
        t.setCellFormula(3, 3, QStringLiteral("A3*2"));
        t.recalcCell(3, 3);
        t.setCellText(3, 4, QStringLiteral("<&>末"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xls")); // the newer format, the name as given
    // The title loses its slash, colon, brackets, asterisk, question mark and quote, leaving the
    // sheet named "abcd".
    ASSERT_TRUE(ExportToExcel(t, path, QStringLiteral("a/b:c[d]*?'")));
    // Only the workbook is left in the folder, with nothing beside it, hidden files included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.xls")});

    const QString sheet = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    for (const char *part : {"<row r=\"1\" spans=\"1:4\" ht=\"19\"", "<row r=\"2\" spans=\"1:4\" ht=\"20\"",
                             "<row r=\"3\" spans=\"1:4\" ht=\"32\"", "<col min=\"1\" max=\"1\" width=\"8.7109375\"",
                             "<mergeCell ref=\"A1:C2\"/>", "showGridLines=\"0\"",
                             "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>",
                             "<c r=\"A3\" s=", "><v>5</v></c>", "<f>A3*2</f><v>10</v>"})
        EXPECT_TRUE(sheet.contains(QLatin1String(part))) << part << "\n" << sheet.toStdString();
    const QString strings = zipMember(path, QStringLiteral("xl/sharedStrings.xml"));
    for (const QString &text : {QStringLiteral("销售汇总"), QStringLiteral("0012"), QStringLiteral("&lt;&amp;&gt;末"),
                                QStringLiteral("a&lt;b&gt;&amp;c")})
        EXPECT_TRUE(strings.contains(text)) << text.toStdString();

    const QString styles = zipMember(path, QStringLiteral("xl/styles.xml"));
    // Colours go out with an FF prefix, and the bold cell's height of 16 becomes sz 16.
    EXPECT_TRUE(styles.contains(QLatin1String("<fgColor rgb=\"FFFF0080\"/>"))) << styles.toStdString();
    EXPECT_TRUE(styles.contains(QLatin1String("<b/><sz val=\"16\"/><color rgb=\"FF123456\"/>")));
    EXPECT_EQ(styles.count(QLatin1String("<b/>")), 1); // weight 600 is not bold
    // One-wide lines come out thin and the three-wide bottom line thick.
    EXPECT_TRUE(styles.contains(QLatin1String("<right style=\"thin\">")));
    EXPECT_TRUE(styles.contains(QLatin1String("<bottom style=\"thick\">")));

    const QString book = zipMember(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(book.contains(QLatin1String("<sheet name=\"abcd\" sheetId=\"1\""))) << book.toStdString();
}

// A dot is kept, quotes and brackets go, a title left with nothing becomes "Sheet1", and a
// 40-character title is cut to 31.
TEST(SheetExport, SheetNamesAreCleanedAndFailuresLeaveNoFile)
{
    struct Case {
        QString title, expected;
    } cases[] = {{QStringLiteral("月报.xls"), QStringLiteral("月报.xls")},
                 {QStringLiteral("'a[1]'"), QStringLiteral("a1")},
                 {QStringLiteral("/:*?"), QStringLiteral("Sheet1")},
                 {QString(40, u'表'), QString(31, u'表')}};
    for (const Case &c : cases)
        EXPECT_EQ(SheetNameFor(c.title), c.expected) << c.title.toStdString();

    CellTable t;
    buildFixture(t, false);
    QTemporaryDir dir;
    // Failing exports, to a missing folder or an empty path, leave the folder empty.
    EXPECT_FALSE(ExportToExcel(t, dir.filePath(QStringLiteral("missing/report.xlsx")), QStringLiteral("s")));
    EXPECT_FALSE(ExportToExcel(t, QString(), QStringLiteral("s")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A text goes out as a number only when the number reads back as the same text; anything the
// spreadsheet would show otherwise (an exponent worked out, digits lost, infinity) stays text.
TEST(SheetExport, ATextIsANumberOnlyWhenTheNumberReadsBackAsTheText)
{
    // "-12.50" goes out as -12.5, and fifteen digits go out as a number. Eighteen digits, sixteen
    // significant digits around a point, an exponent, a leading zero, a plus sign, a trailing
    // point, a hex prefix or a leading '=' all keep the text.
    const struct {
        const char *text;
        const char *number; // the cell's value when it goes out as a number, else null
    } cases[] = {
        {"5", "5"}, {"-12.50", "-12.5"}, {"0.1", "0.1"}, {"123456789012345", "123456789012345"}, {"-0.125", "-0.125"},
        {"12E3", nullptr}, {"1e400", nullptr}, {"123456789012345678", nullptr}, {"1234567890.123456", nullptr},
        {"0012", nullptr}, {"+5", nullptr}, {"5.", nullptr}, {"1-2", nullptr}, {"0x10", nullptr}, {"=1+2", nullptr},
    };
    const int n = int(std::size(cases));
    CellTable t;
    {
        std::lock_guard lock(t.mutex());
        // One row per case below a leading row, so case i sits at grid (i+1, 1), which is cell
        // A(i+1).
        t.reset(n + 1, 2, 1, 1);
        for (int i = 0; i < n; ++i)
            t.setCellText(i + 1, 1, QString::fromUtf8(cases[i].text));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
    ASSERT_TRUE(ExportToExcel(t, path, QStringLiteral("s")));
    const QString sheet = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (int i = 0; i < n; ++i) {
        // The closing quote in the pattern keeps A1 from matching A10 to A15, and the lazy (.*?)
        // stops at the cell's own </c>.
        const QRegularExpressionMatch cell =
            QRegularExpression(QStringLiteral("<c r=\"A%1\"([^>]*)>(.*?)</c>").arg(i + 1)).match(sheet);
        ASSERT_TRUE(cell.hasMatch()) << cases[i].text << "\n" << sheet.toStdString();
        // Any t attribute marks the cell as text; a number cell carries none.
        const bool text = cell.captured(1).contains(QLatin1String(" t=\""));
        if (cases[i].number) {
            EXPECT_FALSE(text) << cases[i].text << " goes out as a number";
            EXPECT_EQ(cell.captured(2), QStringLiteral("<v>%1</v>").arg(QString::fromUtf8(cases[i].number))) << cases[i].text;
        } else {
            EXPECT_TRUE(text) << cases[i].text << " stays text: " << cell.captured(0).toStdString();
        }
    }
}

// A listing whose merges stay within one row goes out row by row (the workbook holds its texts in
// the cells); the merges, texts and numbers are the same.
TEST(SheetExport, AListingOfOneRowMergesGoesOutRowByRow)
{
    // Every merge here stays within one row, so the texts go inline as <t> in the cells. The title
    // merge becomes A1:C1, and (39,2), holding 39 × 1.5 = 58.5, becomes B39 with style 1.
    CellTable t;
    {
        std::lock_guard lock(t.mutex());
        t.reset(40, 4, 1, 1);
        t.mergeCells(1, 1, 1, 3);
        t.setCellText(1, 1, QStringLiteral("月报 <&>"));
        for (int r = 2; r < 40; ++r) {
            t.setCellText(r, 1, QStringLiteral("商品%1").arg(r));
            t.setCellText(r, 2, QString::number(r * 1.5));
        }
        t.mergeCells(39, 2, 39, 3);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.xlsx"));
    ASSERT_TRUE(ExportToExcel(t, path, QStringLiteral("月报")));
    const QString sheet = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (const QString &part : {QStringLiteral("<mergeCell ref=\"A1:C1\"/>"), QStringLiteral("<mergeCell ref=\"B39:C39\"/>"),
                                QStringLiteral("<t>月报 &lt;&amp;&gt;</t>"), QStringLiteral("<t>商品39</t>"),
                                QStringLiteral("<c r=\"B39\" s=\"1\"><v>58.5</v></c>")})
        EXPECT_TRUE(sheet.contains(part)) << part.toStdString() << "\n" << sheet.left(3000).toStdString();
}
