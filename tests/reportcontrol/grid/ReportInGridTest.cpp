// Report templates read into the grid and written back from it: a template with every section
// opened, checked in the grid, saved and compared section by section and cell by cell; damaged
// files; the save thread working from its snapshot while the user goes on.
#include "GridFixture.h"

#include "reportcontrol/xml/CXmlDoc.h"
#include "reportcontrol/grid/model/CLinkCell.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridCellObjects.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"

#include "platform/storage/CompoundFile.h"
#include "platform/text/Gbk.h"

#include "tests/support/MessageRecorder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

// Encodes text as GBK bytes, the form the report sections store; the checks read the same text
// back through text::fromGbk or as QString from the grid.
QByteArray gbk(const QString &text) { return text::toGbk(text); }

// Builds a 4 by 3 red PNG in memory, so the image record carries real picture bytes that a load
// must keep and a save must write back unchanged.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Shared by the field links section and the multi-rows record; the first test expects the grid's
// connectionString() and sourceName() to equal these bytes decoded from GBK.
const QByteArray kConnection = gbk(QStringLiteral(
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\shop\\Query;Password=秘密;Persist Security Info=False"));
const QByteArray kSource = gbk(QStringLiteral("select * from 商品信息 order by 商品编码"));

// A template of 6 rows and 5 columns (5 x 4 body cells) with a record in every section a writer
// makes, laid out as the grid writes them back: in scan order, without what the grid derives.
ReportFileData fullTemplate()
{
    ReportFileData d;
    d.header.m_nRows = 6;
    d.header.m_nCols = 5;
    d.header.m_nNotScrollRows = 1;
    d.header.m_nLineWidth = 2;
    d.header.m_crLine = 0x808080;
    d.header.m_crBack = 0xF0F0F0;
    d.header.m_bMultiSelect = 0;
    d.header.m_bPrintCellBackColor = 0;
    d.header.m_bFixedCellSelect = 0; // the grid's live flag after a load; the control sets its own
    d.tableScript = gbk(QStringLiteral("Sub Vorlyn_OnClick(r, c)\r\n  ' 点击\r\nEnd Sub"));
    // One record per body cell, rows 1 to 5 and columns 1 to 4, in row-major order: 20 records,
    // where cell (r, c) sits at index (r - 1) * 4 + (c - 1), so index 4 is (2, 1).
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 5; ++c)
            d.cells.push_back(CellPropertyRecord::ownCell(r, c));
    // Index 0 is (1, 1), set to span one more column; index 1 is (1, 2), marked covered with
    // master column 1, which the first test checks with IsCellMerge(1, 2).
    CellPropertyRecord &title = d.cells[0];
    title.spanCols = 1;
    title.align = 0x0101;
    CellPropertyRecord &covered = d.cells[1];
    covered.masterCol = 1;
    covered.spanCols = 1;
    covered.covered = 1;
    CellPropertyRecord &fixed = d.cells[4]; // (2, 1)
    fixed.fixed = 1;
    fixed.back = 0x00FFFF;
    fixed.rightLine = 0;
    // Kinds keyed by cell: the image cell (4, 1) and the chart cells (4, 2) and (4, 3) use the
    // same numbers as their image and chart records below.
    d.kinds = {{{2, 2}, 101}, {{3, 1}, 502}, {{4, 1}, 401}, {{4, 2}, 301}, {{4, 3}, 302}};
    // Heights and widths start at index 0, so they also cover the header row and column; the first
    // test reads row 4 as 60 and column 2 as 100.
    d.rowHeights = {20, 24, 30, 22, 60, 40};
    d.colWidths = {30, 80, 100, 60, 70};
    d.texts = {{{1, 1}, gbk(QStringLiteral("销售日报"))}, {{2, 2}, "12.5"}, {{3, 2}, "41"}, {{3, 3}, "42"},
               {{4, 1}, "Image"}, {{5, 1}, gbk(QStringLiteral("合计"))}};
    CellFontRecord bold;
    InitCellLogFont(bold);
    bold.lfWeight = kWeightBold;
    bold.lfHeight = -16;
    CellFontRecord kai;
    InitCellLogFont(kai);
    kai.setFaceName(QStringLiteral("楷体_GB2312"));
    // Each block holds a font, a text color and the cells that use both; the first test expects
    // bold at (1, 1), this text color at (5, 1), and the second face name at (2, 2).
    d.fonts = {FontBlock{bold, 0x0000FF, {{1, 1}, {5, 1}}}, FontBlock{kai, 0, {{2, 2}}}};
    // A line record for (2, 1); the first test expects a right line width of 1 there, while (2,
    // 3), which has no record, keeps the header's width of 2.
    d.lines = {{{2, 1}, 1, 2, 0, 0x123456}};
    d.formulas = {{{3, 3}, "B3+1"}};
    d.scripts = {{{2, 1}, gbk(QStringLiteral("MsgBox \"好\""))}};
    // Stored link lists in "row:col;" form; the second test shows how a load filters them against
    // the table.
    d.linkNodes = {{{2, 2}, "4:2;"}, {{3, 2}, "3:3;"}};
    d.images = {{{4, 1}, "png", 401, pngBytes(), {}}};
    d.masks = {{{5, 2}, "##.##"}};
    d.fields = {{{5, 3}, "qty"}};
    // The grid turns the numbers 1, 2, 20, 60 into the pending control's QRect(2, 1, 60, 20), as
    // the first test expects.
    d.controls = {{{5, 4}, 1, 2, 20, 60, gbk(QStringLiteral("确定")), "Vorlyn.Print False"}};
    d.charts = {{{4, 2}, 301, {{{2, 2}, 0x0000FF, 12.5, gbk(QStringLiteral("一月"))}}}, {{4, 3}, 302, {}}};
    d.aliases = {{{1, 1}, gbk(QStringLiteral("标题")), gbk(QStringLiteral("报表标题"))}, {{3, 1}, gbk(QStringLiteral("商品")), {}}};
    // The first test expects this to give a record range with first row 3, last column 4 and
    // current row 3, and an active database; looking up "SPBM" finds column 1 from the "spbm"
    // entry.
    d.fieldLinks = FieldLinksSection{3, 1, 3, 4, 1, kConnection, kSource,
                                     {{1, "spbm", gbk(QStringLiteral("商品编码")), gbk(QStringLiteral("商品编码"))},
                                      {2, "spmc", {}, {}}}};
    // The list is keyed by the alias that names (3, 1) in the aliases above, which is why the grid
    // attaches it to that cell with hidden column 1.
    d.comboBoxData = buildComboBoxText(
        {{gbk(QStringLiteral("商品")), 2, 1, {{gbk(QStringLiteral("可乐")), "001"}, {gbk(QStringLiteral("雪碧")), "002"}}}});
    d.notPrinted = {{2, 1}, {5, 4}};
    // The first test expects format parameter 1 at (5, 2), the cell that also has the "##.##"
    // mask.
    d.formatParams = {{{2, 2}, 2}, {{5, 2}, 1}};
    d.urls = {{{5, 1}, 1, 0x7E, 10, 20, 300, 400, "http://shop/a", gbk(QStringLiteral("提示")), "alert(1)"}};
    // The group and multi-rows records are read back by no check of their own; only the
    // section-by-section byte comparison after the save covers them.
    d.group = GroupRecord{2, 3, 3, 5, 0, 0, 1, 0, 0, 7};
    d.multiRows = MultiRowsRecord{3, 4, 0, 1, 0, 0, 9, kConnection, kSource};
    return d;
}

// Any missing storage or stream yields the same marker, so a section missing from only one file
// compares unequal, while a section missing from both compares equal.
QByteArray sectionBytes(const storage::StorageReader &root, const ReportSectionName &name)
{
    const auto storage = root.storage(QLatin1String(name.storage));
    const auto stream = storage ? storage->stream(QLatin1String(name.stream)) : std::nullopt;
    return stream ? *stream : QByteArray("(missing)");
}

// Every field of every cell, and the sizes, of two grids.
void expectSameCells(const CTableCtrl &a, const CTableCtrl &b)
{
    // In a void helper a failed ASSERT returns from the helper only, and the calling test goes on.
    ASSERT_EQ(a.RowCount(), b.RowCount());
    ASSERT_EQ(a.ColCount(), b.ColCount());
    for (int r = 0; r < a.RowCount(); ++r) {
        EXPECT_EQ(a.structure().GetRowHeight(r), b.structure().GetRowHeight(r)) << "row " << r;
        for (int c = 0; c < a.ColCount(); ++c) {
            const TableCell &x = *a.CellRecordAt(r, c);
            const TableCell &y = *b.CellRecordAt(r, c);
            const std::string at = "cell " + std::to_string(r) + "," + std::to_string(c);
            EXPECT_EQ(x.m_nKind, y.m_nKind) << at;
            EXPECT_EQ(x.m_nFormatParam, y.m_nFormatParam) << at;
            EXPECT_EQ(std::tie(x.m_nMasterRow, x.m_nMasterCol, x.m_nSpanRows, x.m_nSpanCols, x.m_bCovered, x.m_bFixed),
                      std::tie(y.m_nMasterRow, y.m_nMasterCol, y.m_nSpanRows, y.m_nSpanCols, y.m_bCovered, y.m_bFixed))
                << at;
            EXPECT_EQ(std::tie(x.m_bBottomLine, x.m_bRightLine, x.m_nRightLineWidth, x.m_nBottomLineWidth,
                               x.m_crRightLine, x.m_crBottomLine),
                      std::tie(y.m_bBottomLine, y.m_bRightLine, y.m_nRightLineWidth, y.m_nBottomLineWidth,
                               y.m_crRightLine, y.m_crBottomLine))
                << at;
            EXPECT_EQ(x.m_strText, y.m_strText) << at;
            EXPECT_EQ(x.m_strScript, y.m_strScript) << at;
            EXPECT_EQ(a.formulas().GetCellFormula(r, c), b.formulas().GetCellFormula(r, c)) << at;
            EXPECT_EQ(a.formulas().GetLinkNodeText(r, c), b.formulas().GetLinkNodeText(r, c)) << at;
            EXPECT_EQ(x.m_strFormat, y.m_strFormat) << at;
            EXPECT_EQ(x.m_strField, y.m_strField) << at;
            EXPECT_EQ(std::tie(x.m_crBack, x.m_crText, x.m_nAlign), std::tie(y.m_crBack, y.m_crText, y.m_nAlign)) << at;
            // Fonts are compared first by whether they exist and then by value, so a cell with no
            // font on either side passes.
            EXPECT_EQ(bool(x.m_pLogFont), bool(y.m_pLogFont)) << at;
            if (x.m_pLogFont && y.m_pLogFont) {
                EXPECT_TRUE(*x.m_pLogFont == *y.m_pLogFont) << at;
            }
            EXPECT_EQ(bool(x.m_pLink), bool(y.m_pLink)) << at;
            if (x.m_pLink && y.m_pLink) {
                EXPECT_EQ(std::tie(x.m_pLink->m_strURL, x.m_pLink->m_strTip, x.m_pLink->m_strScript),
                          std::tie(y.m_pLink->m_strURL, y.m_pLink->m_strTip, y.m_pLink->m_strScript))
                    << at;
            }
        }
    }
    // Column widths are compared after all the rows, once per column, not once per cell.
    for (int c = 0; c < a.ColCount(); ++c)
        EXPECT_EQ(a.structure().GetColWidth(c), b.structure().GetColWidth(c)) << "column " << c;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opens and every byte is written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(ReportInGrid, EverySectionComesBackFromTheGridByteForByteAndCellForCell)
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("日报.vO"));
    const QString saved = dir.filePath(QStringLiteral("again.vO"));
    writeReportFile(original, fullTemplate());

    // A 2 by 2 grid, so every size checked below has to come from the file.
    auto a = grid_test::makeGrid(2, 2);
    ASSERT_TRUE(a->files().OpenReport(original));

    // What the grid holds, read through the grid.
    {
        // The lock lives only for this block, in which the table is read directly; the checks
        // after the block go through the grid's own accessors.
        auto lock = a->Lock();
        const CellTable &t = a->table();
        EXPECT_EQ(t.header().m_nLineWidth, 2);
        EXPECT_EQ(t.notScrollRows(), 1);
        EXPECT_EQ(t.tableScript(), QStringLiteral("Sub Vorlyn_OnClick(r, c)\r\n  ' 点击\r\nEnd Sub"));
        EXPECT_EQ(t.connectionString(), text::fromGbk(kConnection));
        EXPECT_EQ(t.sourceName(), text::fromGbk(kSource));
        EXPECT_TRUE(t.databaseActive());
        EXPECT_EQ(t.recordRange().firstRow, 3);
        EXPECT_EQ(t.recordRange().lastCol, 4);
        EXPECT_EQ(t.recordRange().currentRow, 3);
    }
    EXPECT_EQ(a->formulas().CellTextAt(1, 1), QStringLiteral("销售日报"));
    EXPECT_TRUE(a->IsCellMerge(1, 2));
    EXPECT_EQ(a->structure().GetRowHeight(4), 60);
    EXPECT_EQ(a->structure().GetColWidth(2), 100);
    EXPECT_EQ(a->GetCellType(2, 2), 101);
    EXPECT_EQ(a->formulas().GetCellFormula(3, 3), QStringLiteral("B3+1"));
    EXPECT_EQ(a->formulas().GetLinkNodeText(2, 2), QStringLiteral("4:2;"));
    EXPECT_EQ(a->CellRecordAt(1, 1)->m_pLogFont->lfWeight, kWeightBold);
    EXPECT_EQ(a->CellRecordAt(5, 1)->m_crText, 0x0000FFu);
    EXPECT_EQ(a->CellRecordAt(2, 2)->m_pLogFont->faceName(), QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(a->CellRecordAt(2, 1)->m_nRightLineWidth, 1);
    EXPECT_EQ(a->CellRecordAt(2, 3)->m_nRightLineWidth, 2) << "the header's border reaches every cell";
    EXPECT_EQ(a->formulas().GetCellScript(2, 1), QStringLiteral("MsgBox \"好\""));
    EXPECT_EQ(a->CellRecordAt(5, 2)->m_nFormatParam, 1) << "a mask on a text cell is masked input";
    EXPECT_EQ(a->CellRecordAt(5, 3)->m_strField, QStringLiteral("qty"));
    EXPECT_EQ(a->names().GetAliasCell(QStringLiteral("标题")), QStringLiteral("销售日报"));
    EXPECT_EQ(a->names().GetFieldCol(QStringLiteral("SPBM")), 1);
    EXPECT_EQ(a->CellRecordAt(5, 1)->m_pLink->m_strTip, QStringLiteral("提示"));
    const QList<ComboData> lists = a->cellObjects().ComboLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].cell, a->CellRecordAt(3, 1)->id());
    EXPECT_EQ(lists[0].hiddenColumn, 1);
    const QList<QStringList> rows = {QStringList{QStringLiteral("可乐"), QStringLiteral("001")},
                                     QStringList{QStringLiteral("雪碧"), QStringLiteral("002")}};
    EXPECT_EQ(lists[0].rows, rows);
    const QList<PendingCellControl> buttons = a->cellObjects().PendingCellControls();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0].caption, QStringLiteral("确定"));
    EXPECT_EQ(buttons[0].rect, QRect(2, 1, 60, 20));
    EXPECT_EQ(a->GetCurCell(), CellPos({1, 1})) << "the first cell neither covered nor fixed has the focus";

    // Written back: every section the same bytes.
    const SaveOutcome outcome = a->files().SaveReport(saved).get();
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    const auto before = storage::StorageReader::openFile(original);
    const auto after = storage::StorageReader::openFile(saved);
    // Equal entry counts show the save adds no section; the loop then compares every section named
    // in the write order.
    EXPECT_EQ(after.entryNames().size(), before.entryNames().size());
    for (const ReportSectionName &name : kReportWriteOrder)
        EXPECT_EQ(sectionBytes(after, name), sectionBytes(before, name)) << name.storage;
    EXPECT_TRUE(readReportFile(saved).problems.isEmpty());

    // Reopened in another grid, and again in the first: the same cells.
    auto b = grid_test::makeGrid(2, 2);
    ASSERT_TRUE(b->files().OpenReport(saved));
    expectSameCells(*a, *b);
    // Loading into a grid that already holds the same report must replace its contents, not add to
    // them; the combo list count below checks that lists are not doubled.
    ASSERT_TRUE(a->files().OpenReport(saved));
    expectSameCells(*a, *b);
    EXPECT_EQ(a->cellObjects().ComboLists().size(), 1) << "lists are emptied before a load fills them";
}

TEST(ReportInGrid, FormulasAreComputedAsTheyAreReadAndStoredLinksReplaceTheirs)
{
    QTemporaryDir dir;
    ReportFileData d;
    d.header.m_nRows = 4;
    d.header.m_nCols = 3;
    // (2, 1) stores "999", but its formula A1+1 with A1 = 41 must give 42; B3*2 with B3 = 5 gives
    // 10.
    d.texts = {{{1, 1}, "41"}, {{2, 1}, "999"}, {{3, 2}, "5"}};
    d.formulas = {{{2, 1}, "A1+1"}, {{3, 1}, "B3*2"}};
    // A1's stored links hold a cell a host linked by hand; B3's list names cells outside the table
    // and one after a missing ";".
    d.linkNodes = {{{1, 1}, "2:1;3:2;"}, {{3, 2}, "999:1;3:1;1:1"}};
    const QString path = dir.filePath(QStringLiteral("f.vO"));
    writeReportFile(path, d);

    CTableCtrl grid;
    ASSERT_TRUE(grid.files().OpenReport(path));
    EXPECT_EQ(grid.formulas().CellTextAt(2, 1), QStringLiteral("42")) << "a stale stored value is computed again";
    EXPECT_EQ(grid.formulas().CellTextAt(3, 1), QStringLiteral("10"));
    // A1 keeps "3:2;" even though no formula reads A1 from B3: stored links are taken as written.
    EXPECT_EQ(grid.formulas().GetLinkNodeText(1, 1), QStringLiteral("2:1;3:2;"));
    // From "999:1;3:1;1:1" only "3:1;" is left: row 999 lies outside the 4-row table, and "1:1"
    // has no closing ";".
    EXPECT_EQ(grid.formulas().GetLinkNodeText(3, 2), QStringLiteral("3:1;"));
    // Setting A1 to 1 through the grid makes A2's formula give 2.
    grid.formulas().SetCellText(1, 1, QStringLiteral("1"));
    EXPECT_EQ(grid.formulas().CellTextAt(2, 1), QStringLiteral("2")) << "the links recompute their cells";
}

TEST(ReportInGrid, AFileThatIsNoReportGivesABlankTableAndSaysSoOnlyToAUser)
{
    testing_support::MessageRecorder recorder;
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.vO"));
    ASSERT_TRUE(writeBytes(garbage, QByteArray("not a compound file at all")));
    ReportFileData headerOnly;
    headerOnly.header.m_nRows = 5;
    headerOnly.header.m_nCols = 4;
    const QString small = dir.filePath(QStringLiteral("small.vO"));
    writeReportFile(small, headerOnly);
    ReportFileData noRows;
    const QString empty = dir.filePath(QStringLiteral("empty.vO"));
    writeReportFile(empty, noRows);

    struct Case {
        QString path;
        bool shown;
        bool opens;
        int rows, cols;
        int messages;
    };
    // A missing file, bytes that are no compound file, and a header with no rows all fail; a shown
    // grid is then blank at 50 by 10 with one message. A grid with no window reports nothing and
    // is left at 0 by 0 after garbage.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.vO")), true, false, 50, 10, 1},
        {garbage, true, false, 50, 10, 1},
        {empty, true, false, 50, 10, 1},
        {small, true, true, 5, 4, 0},
        // Before the window exists nothing is said and the table stays as the file left it.
        {garbage, false, false, 0, 0, 0},
        {small, false, true, 5, 4, 0},
    };
    for (const Case &k : cases) {
        recorder.clear();
        // Only shown grids come from the fixture; the others are constructed directly and have no
        // window.
        std::unique_ptr<CTableCtrl> grid = k.shown ? grid_test::makeGrid(3, 3) : std::make_unique<CTableCtrl>(3, 3, 1, 1);
        EXPECT_EQ(grid->files().OpenReport(k.path), k.opens) << k.path.toStdString();
        EXPECT_EQ(grid->RowCount(), k.rows) << k.path.toStdString();
        EXPECT_EQ(grid->ColCount(), k.cols) << k.path.toStdString();
        EXPECT_EQ(int(recorder.messages().size()), k.messages) << k.path.toStdString();
        if (k.messages) {
            EXPECT_EQ(recorder.lastMessage(), QStringLiteral("打开文件时错误，可能是报表文件出现错误问题!"));
        }
        // The focus check runs only for shown grids that have rows.
        if (k.shown && k.rows) {
            EXPECT_EQ(grid->GetCurCell(), CellPos({1, 1})) << k.path.toStdString();
        }
    }
}

TEST(ReportInGrid, BytesThatAreNoReportLeaveTheTableAsItWas)
{
    auto grid = grid_test::makeGrid(4, 3);
    grid->formulas().SetCellText(1, 1, QStringLiteral("kept"));
    ReportFileData noTable;
    // HTML, empty bytes, and a valid container whose header has no table are all rejected; unlike
    // a failed OpenReport on a shown grid, the table keeps its 4 rows and its text.
    for (const QByteArray &bytes : {QByteArray("<html>404</html>"), QByteArray(), writeReportMemory(noTable)})
        EXPECT_FALSE(grid->files().OpenReportFromMemory(bytes));
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->formulas().CellTextAt(1, 1), QStringLiteral("kept"));

    ReportFileData small;
    small.header.m_nRows = 3;
    small.header.m_nCols = 2;
    small.texts = {{{2, 1}, "x"}};
    // A valid report in memory replaces the table: 3 rows, and the text at (2, 1).
    EXPECT_TRUE(grid->files().OpenReportFromMemory(writeReportMemory(small)));
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->formulas().CellTextAt(2, 1), QStringLiteral("x"));
}

TEST(ReportInGrid, ComboListsAttachOnlyToCellsTheirAliasNames)
{
    auto grid = grid_test::makeGrid(4, 3);
    grid->names().AddCellAlias(2, 1, QStringLiteral("kind"), {});
    grid->names().AddCellAlias(3, 1, QStringLiteral("unit"), {});
    // "kind" declares 2 columns and gives a row of 3 entries; "nobody" names no cell; "unit"
    // declares its column count twice, and the expected 256 shows that the second, oversized value
    // is the one used and that it is capped.
    const QByteArray text = "<COMBOBOX>"
                            "<CELL><CELLALIAS>kind</CELLALIAS><COLCOUNT>2</COLCOUNT><ROW><0>a</0><1>1</1><2>x</2></ROW></CELL>"
                            "<CELL><CELLALIAS>nobody</CELLALIAS><ROW><0>lost</0></ROW></CELL>"
                            "<CELL><COLCOUNT>3</COLCOUNT><CELLALIAS>unit</CELLALIAS><COLCOUNT>999999999</COLCOUNT>"
                            "<HIDECOL>0</HIDECOL><ROW><0>kg</0></ROW></CELL>"
                            "</COMBOBOX>";
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument(text));
    ASSERT_TRUE(doc.FindRootElement("COMBOBOX"));
    // The import is handed the document after its COMBOBOX root has been found.
    grid->cellObjects().ImportComboBoxData(doc);

    const ComboData *kind = grid->cellObjects().FindComboData(2, 1);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->columnCount, 2);
    EXPECT_EQ(kind->rows, QList<QStringList>{QStringList({QStringLiteral("a"), QStringLiteral("1")})})
        << "a row takes at most the column count, and nothing of the CELL whose alias names no cell";
    const ComboData *unit = grid->cellObjects().FindComboData(3, 1);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->columnCount, 256) << "a damaged column count is held to what a list can show";
    EXPECT_EQ(unit->hiddenColumn, 0);
    ASSERT_EQ(unit->rows.size(), 1);
    EXPECT_EQ(unit->rows[0].value(0), QStringLiteral("kg"));
    // Two lists: the entry whose alias names no cell adds none.
    EXPECT_EQ(grid->cellObjects().ComboLists().size(), 2);
}

TEST(ReportInGrid, ASaveWritesTheTableAsItWasWhenTheSaveBeganAndLeavesItsLookAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.vO"));
    // 3 rows: 5 cells with one font are more than 3 * 3 / 2, so the file names it the default font.
    auto grid = grid_test::makeGrid(3, 20);
    // Row 1, columns 1 to 5, each get their own bold font record.
    for (int c = 1; c <= 5; ++c) {
        TableCell *cell = grid->CellRecordAt(1, c);
        cell->m_pLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*cell->m_pLogFont);
        cell->m_pLogFont->lfWeight = kWeightBold;
    }
    grid->formulas().SetCellText(2, 2, QStringLiteral("plain"));
    // Rendered before the save, so the render after it can show that writing a default font into
    // the file does not change the grid's own font.
    const QImage look = grid_test::render(*grid);
    ASSERT_TRUE(grid->files().SaveReport(path).get().ok);
    grid->files().WaitForSave(); // its thread tells the end after the outcome: no spy may listen before that
    EXPECT_EQ(grid_test::render(*grid), look) << "the table's own default font stays";
    // The file names the font twice: first without cells as the default, then with its 5 cells.
    const QByteArray fonts = sectionBytes(storage::StorageReader::openFile(path), reportSectionName(ReportSection::CellFont2));
    // 156 bytes: two 68-byte font records plus five 4-byte cell entries.
    ASSERT_EQ(fonts.size(), 68 + 68 + 5 * 4);
    // Bytes 64 and 65 of the first record are zero, the record with no cells.
    EXPECT_EQ(fonts.mid(64, 2), QByteArray(2, '\0'));
    // The second record repeats the first 64 bytes and ends with the count 5 as four little-endian
    // bytes.
    EXPECT_EQ(fonts.mid(68, 68), fonts.left(64) + QByteArray("\x05\x00\x00\x00", 4));

    // The spy is created only after the first save has finished, so it counts only the second
    // save's signal.
    QSignalSpy saved(grid.get(), &CTableCtrl::reportSaved);
    const ReportSave save = grid->files().SaveReport(path);
    // The text change and the row deletion happen while the save may still be running; the file
    // must still hold the table as it was when SaveReport was called.
    grid->formulas().SetCellText(2, 2, QStringLiteral("after")); // the user goes on at once
    grid->structure().DeleteRow(1);
    ASSERT_TRUE(save.get().ok);
    grid->files().WaitForSave(); // the spy hears the signal on the save thread
    ASSERT_EQ(saved.count(), 1);
    // The signal's first argument is true for a successful save.
    EXPECT_TRUE(saved.value(0).value(0).toBool());
    const ReportFileData second = readReportFile(path);
    // Still 3 rows and "plain": the row deletion and the "after" text are not in the file.
    EXPECT_EQ(second.rows(), 3);
    ASSERT_EQ(second.texts.size(), 1u);
    EXPECT_EQ(second.texts[0].text, "plain");
}

TEST(ReportInGrid, AFailedSaveSaysWhyAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    auto grid = grid_test::makeGrid(3, 3);
    grid->formulas().SetCellText(1, 1, QStringLiteral("x"));
    const QString occupied = dir.filePath(QStringLiteral("taken.vO"));
    // A directory named like the target file makes the second save fail, as a missing parent
    // folder makes the first one fail.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken.vO/inside")));
    for (const QString &path : {dir.filePath(QStringLiteral("no/such/folder/x.vO")), occupied}) {
        const SaveOutcome outcome = grid->files().SaveReport(path).get();
        EXPECT_FALSE(outcome.ok) << path.toStdString();
        EXPECT_FALSE(outcome.error.isEmpty()) << path.toStdString();
    }
    // Only the blocking directory remains, so neither failed save left a file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("taken.vO")})
        << "no temporary file stays";
    // The blocking directory and its contents are untouched by the failed save.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("taken.vO/inside"))));
}

TEST(ReportInGrid, ALoadWaitsForTheSaveOfTheSameGrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.vO"));
    auto grid = grid_test::makeGrid(200, 30);
    for (int r = 1; r < 200; ++r)
        grid->formulas().SetCellText(r, 1, QString::number(r));
    // The returned save is dropped without calling get(), so nothing here waits for the thread.
    grid->files().SaveReport(path); // not waited for here
    // Changed after the save began, so this text is not in the snapshot being written.
    grid->formulas().SetCellText(1, 1, QStringLiteral("changed"));
    // The load waits for the grid's own save, so it reads the finished file: 200 rows, with "1"
    // rather than "changed" at (1, 1).
    ASSERT_TRUE(grid->files().OpenReport(path));
    EXPECT_EQ(grid->RowCount(), 200);
    EXPECT_EQ(grid->formulas().CellTextAt(1, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->formulas().CellTextAt(199, 1), QStringLiteral("199"));
}
