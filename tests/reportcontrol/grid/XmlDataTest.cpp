// Report data as XML over the model: the three exports against their exact texts, each section of
// an import, an export wrapped in Vorlyn read back, and the record range filled from ROWDATA.
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/ComboLists.h"
#include "reportcontrol/grid/model/XmlExport.h"
#include "reportcontrol/grid/model/XmlImport.h"

#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

#include <climits>
#include <mutex>

using namespace vorlyn;

namespace {

// A merged title with an alias (its covered cell keeps a text of its own), a heading row and a
// record range of five rows (3 to 7) with the fields code, name and qty.
void buildXmlFixture(CellTable &t)
{
    // The whole fixture is built under the table's mutex, the same lock every other read and write
    // of the model in these tests takes.
    std::lock_guard lock(t.mutex());
    // Nine rows and four columns count row 0 and column 0, so the data cells are rows 1 to 8 and
    // columns 1 to 3, the area the round-trip test walks.
    t.reset(9, 4, 1, 1);
    // The text is written before the merge, so (1,2) still holds it once covered; the cell export
    // lists only (1,1) for row 1, so this text never leaves the table.
    t.setCellText(1, 2, QStringLiteral("covered"));
    t.mergeCells(1, 1, 1, 3);
    // The markup characters check escaping: the exports write this text as 销售&lt;&amp;&gt;.
    t.setCellText(1, 1, QStringLiteral("销售<&>"));
    t.addCellAlias(1, 1, QStringLiteral("title"), QString());
    t.addCellAlias(8, 3, QStringLiteral("total"), QString()); // empty: not exported
    t.setCellText(2, 1, QStringLiteral("编码"));
    // The record range covers rows 3 to 7 and columns 1 to 3, so the ROWDATA export writes five
    // ROW elements, one per row.
    RecordRange &range = t.recordRange();
    range.firstRow = range.currentRow = 3;
    range.lastRow = 7;
    range.firstCol = 1;
    range.lastCol = 3;
    // Fields are named by column; ROWDATA element names are matched against these names as
    // written, so QTY is not qty.
    t.addFieldName(1, QStringLiteral("code"), QString(), QString(), 0);
    t.addFieldName(2, QStringLiteral("name"), QString(), QString(), 0);
    t.addFieldName(3, QStringLiteral("qty"), QString(), QString(), 0);
}

// ImportXml takes bytes, and the tests give it GBK. Inputs that are plain ASCII are passed as
// literals, since their bytes are the same in GBK.
QByteArray gbk(const QString &text) { return text::toGbk(text); }

// Gathers what an import reports through its hooks. Sections that neither run commands nor fill
// records must leave both lists empty.
struct Recorded {
    QStringList scripts;
    QList<std::pair<int, int>> loads;
    // Both hooks capture this, so a Recorded must outlive every import given its hooks, including
    // the copy changed at the auto-merge check.
    XmlImportHooks hooks()
    {
        XmlImportHooks h;
        h.runScript = [this](const QString &s) { scripts << s; };
        h.loadDone = [this](int first, int last) { loads.append({first, last}); };
        return h;
    }
};

// Takes the lock for a single read. Tests that already hold the lock call t.cellText directly
// instead.
QString cellText(CellTable &t, int row, int col)
{
    std::lock_guard lock(t.mutex());
    return t.cellText(row, col);
}

} // namespace

// Export type 0 gives cells, 1 gives aliases and 2 gives record rows; each is compared with its
// whole text.
TEST(XmlData, ExportsAreTheExactTexts)
{
    CellTable t;
    buildXmlFixture(t);
    {
        std::lock_guard lock(t.mutex());
        t.setCellText(3, 1, QStringLiteral("A1"));
        t.setCellText(3, 2, QStringLiteral("米"));
        t.setCellText(4, 3, QStringLiteral("2"));
    }
    // Only cells with text appear, row by row and then by column. The covered (1,2) is skipped
    // even though it has text.
    EXPECT_EQ(ExportXml(t, 0), QStringLiteral("<CELLDATA><CELL><ROW>1</ROW><COL>1</COL><VALUE>销售&lt;&amp;&gt;</VALUE></CELL>"
                                              "<CELL><ROW>2</ROW><COL>1</COL><VALUE>编码</VALUE></CELL>"
                                              "<CELL><ROW>3</ROW><COL>1</COL><VALUE>A1</VALUE></CELL>"
                                              "<CELL><ROW>3</ROW><COL>2</COL><VALUE>米</VALUE></CELL>"
                                              "<CELL><ROW>4</ROW><COL>3</COL><VALUE>2</VALUE></CELL></CELLDATA>"));
    // Each alias becomes an element of its own name holding its cell's text; total's cell is
    // empty, so only title is written.
    EXPECT_EQ(ExportXml(t, 1), QStringLiteral("<ALIASDATA><title>销售&lt;&amp;&gt;</title></ALIASDATA>"));
    // Every row of the range 3..7 gives a ROW, and every field gets an element in field order,
    // empty ones included.
    EXPECT_EQ(ExportXml(t, 2), QStringLiteral("<ROWDATA><ROW><code>A1</code><name>米</name><qty></qty></ROW>"
                                              "<ROW><code></code><name></name><qty>2</qty></ROW>"
                                              "<ROW><code></code><name></name><qty></qty></ROW>"
                                              "<ROW><code></code><name></name><qty></qty></ROW>"
                                              "<ROW><code></code><name></name><qty></qty></ROW></ROWDATA>"));
    // Any other type gives an empty string, not an empty wrapper element.
    for (int type : {3, 4, 5, 6, -1})
        EXPECT_EQ(ExportXml(t, type), QString()) << type;

    CellTable empty;
    {
        std::lock_guard lock(empty.mutex());
        empty.reset(3, 3, 1, 1);
    }
    // A table with no text, aliases or fields exports an empty string for all three types.
    EXPECT_EQ(ExportXml(empty, 0), QString());
    EXPECT_EQ(ExportXml(empty, 1), QString());
    EXPECT_EQ(ExportXml(empty, 2), QString());
}

// Each section by itself; section names in any case, field and alias names as written.
TEST(XmlData, EachSectionOfAnImport)
{
    // Each case imports one document into a fresh fixture and then checks one cell.
    struct Case {
        const char *name;
        QString xml;
        int row, col;
        QString expected;
    } cases[] = {
        {"alias", QStringLiteral("<Vorlyn><ALIASDATA><title>新标题</title><nobody>x</nobody></ALIASDATA></Vorlyn>"), 1, 1,
         QStringLiteral("新标题")},
        {"cell", QStringLiteral("<Vorlyn><celldata><CELL><ROW> 2</ROW><COL>2</COL><VALUE>a&lt;b</VALUE></CELL></celldata></Vorlyn>"),
         2, 2, QStringLiteral("a<b")},
        {"cell outside", QStringLiteral("<Vorlyn><CELLDATA><CELL><ROW>99</ROW><COL>1</COL><VALUE>x</VALUE></CELL></CELLDATA></Vorlyn>"),
         2, 1, QStringLiteral("编码")},
        // A CELL without its COL is skipped, never written with the previous CELL's column.
        {"cell lacking a part",
         QStringLiteral("<Vorlyn><CELLDATA><CELL><ROW>2</ROW><COL>3</COL><VALUE>c</VALUE></CELL>"
                        "<CELL><ROW>2</ROW><VALUE>lost</VALUE></CELL></CELLDATA></Vorlyn>"),
         2, 3, QStringLiteral("c")},
        {"ignored sections", QStringLiteral("<Vorlyn><SET_ALIAS><title>x</title></SET_ALIAS><SET_VORLYN_RECORDSET/></Vorlyn>"), 1, 1,
         QStringLiteral("销售<&>")},
        {"other root", QStringLiteral("<vorlyn><ALIASDATA><title>x</title></ALIASDATA></vorlyn>"), 1, 1, QStringLiteral("销售<&>")},
    };
    for (const Case &c : cases) {
        CellTable t;
        buildXmlFixture(t);
        Recorded r;
        // Every case but the last returns true: section names match in any case, but the root must
        // be written Vorlyn, so the lower-case root fails and changes nothing.
        EXPECT_EQ(ImportXml(t, gbk(c.xml), r.hooks()), QLatin1String(c.name) != QLatin1String("other root")) << c.name;
        EXPECT_EQ(cellText(t, c.row, c.col), c.expected) << c.name;
        // None of these sections runs a script or reports a load.
        EXPECT_TRUE(r.scripts.isEmpty() && r.loads.isEmpty()) << c.name;
    }

    CellTable t;
    buildXmlFixture(t);
    Recorded r;
    // An unterminated document fails to parse, and the import returns false.
    EXPECT_FALSE(ImportXml(t, "<Vorlyn><ALIASDATA>", r.hooks())) << "a document that does not parse";
    // The list goes to the cell the alias title names. COLCOUNT 2 keeps two values per ROW, so x
    // is dropped. COMMAND elements match in any case, <x> is ignored, and each command is followed
    // by '\r.
    ASSERT_TRUE(ImportXml(t, gbk(QStringLiteral("<Vorlyn><COMBOBOX><CELL><CELLALIAS>title</CELLALIAS><COLCOUNT>2</COLCOUNT>"
                                                "<ROW><a>1</a><b>一</b><c>x</c></ROW><ROW><a>2</a><b>二</b></ROW></CELL>"
                                                "</COMBOBOX><COMMANDS><COMMAND>a</COMMAND><x>no</x><command>b</command>"
                                                "</COMMANDS></Vorlyn>")),
                          r.hooks()));
    std::lock_guard lock(t.mutex());
    const ComboData *list = t.findComboData(1, 1);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rows, (QList<QStringList>{{"1", QStringLiteral("一")}, {"2", QStringLiteral("二")}}));
    // Both commands reach runScript in one call, not one call per command.
    EXPECT_EQ(r.scripts, QStringList{QStringLiteral("a'\rb'\r")}) << "the commands run as one script";
}

// A list's column count and hidden column are read by their leading digits, with their sign.
TEST(XmlData, ComboCountsAreReadByTheirLeadingDigits)
{
    // colCount and hideCol are the raw element texts; columns and hidden are the values the list
    // is expected to keep.
    const struct Case {
        const char *colCount;
        const char *hideCol;
        int columns, hidden;
        QStringList firstRow;
    } cases[] = {
        {"2", "1", 2, 1, {"1", "一"}},
        {"2 列", "1 列", 2, 1, {"1", "一"}},
        {" 3x", "-1", 3, -1, {"1", "一", "x"}},
        {"列", "", 0, -1, {}},
        {"99999999999", "-99999999999", 256, INT_MIN, {"1", "一", "x"}},
    };
    // " 3x" skips the leading space and reads 3. "列" has no digits, so it reads 0, and an empty
    // HIDECOL gives -1. The overlong counts give 256 and INT_MIN.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.colCount);
        CellTable t;
        buildXmlFixture(t);
        Recorded r;
        ASSERT_TRUE(ImportXml(t, gbk(QStringLiteral("<Vorlyn><COMBOBOX><CELL><CELLALIAS>title</CELLALIAS><COLCOUNT>%1</COLCOUNT>"
                                                    "<HIDECOL>%2</HIDECOL><ROW><a>1</a><b>一</b><c>x</c></ROW></CELL></COMBOBOX></Vorlyn>")
                                         .arg(QString::fromUtf8(k.colCount), QString::fromUtf8(k.hideCol))),
                              r.hooks()));
        std::lock_guard lock(t.mutex());
        const ComboData *list = t.findComboData(1, 1);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->columnCount, k.columns);
        EXPECT_EQ(list->hiddenColumn, k.hidden);
        ASSERT_EQ(list->rows.size(), 1);
        // A row holds no more values than its ROW supplies, so at most three are compared; with 0
        // columns the row is empty.
        EXPECT_EQ(list->rows[0].mid(0, 3), k.firstRow);
    }
}

// An export wrapped in Vorlyn gives back the same texts, "<", ">", "&" and Chinese included; the
// covered cell of the merged title keeps its own text.
TEST(XmlData, AnExportWrappedInVorlynImportsBack)
{
    CellTable from;
    buildXmlFixture(from);
    {
        std::lock_guard lock(from.mutex());
        // Entity text and markup characters in record cells must survive escaping on export and
        // unescaping on import unchanged.
        from.setCellText(4, 2, QStringLiteral("<b>&amp; 汉字 >"));
        from.setCellText(5, 3, QStringLiteral("1 & 2"));
    }
    const QString cells = ExportXml(from, 0);
    const QString aliases = ExportXml(from, 1);
    const QString rows = ExportXml(from, 2);

    CellTable to;
    buildXmlFixture(to);
    {
        std::lock_guard lock(to.mutex());
        // Clearing the title means the import, not the fixture, must put it back.
        to.setCellText(1, 1, QString());
    }
    Recorded r;
    ASSERT_TRUE(ImportXml(to, gbk(QStringLiteral("<Vorlyn>") + cells + aliases + QStringLiteral("</Vorlyn>")), r.hooks()));
    // The covered (1,2) matches only because both fixtures wrote "covered" there; the export never
    // carries it.
    for (int row = 1; row < 9; ++row)
        for (int col = 1; col < 4; ++col)
            EXPECT_EQ(cellText(to, row, col), cellText(from, row, col)) << row << "," << col;
    // Exporting the imported table again gives the original text byte for byte.
    EXPECT_EQ(ExportXml(to, 0), cells);

    CellTable records;
    buildXmlFixture(records);
    // Five ROW elements exactly fill the five-row range, so exporting again gives the same
    // ROWDATA.
    ASSERT_TRUE(ImportXml(records, gbk(QStringLiteral("<Vorlyn>") + rows + QStringLiteral("</Vorlyn>")), r.hooks()));
    EXPECT_EQ(cellText(records, 4, 2), QStringLiteral("<b>&amp; 汉字 >"));
    EXPECT_EQ(ExportXml(records, 2), rows);
}

TEST(XmlData, RowDataFillsTheRecordRangeToItsRows)
{
    // Three records shrink the range to rows 3..5. No records leave the single row 3, emptied.
    struct Case {
        QString rows;
        int records;
        int lastRow;
    } cases[] = {
        {QStringLiteral("<ROW><code>1</code><name>米</name><QTY>5</QTY></ROW><ROW><code>2</code></ROW><ROW><code>3</code></ROW>"), 3, 5},
        {QString(), 0, 3},
    };
    for (const Case &c : cases) {
        CellTable t;
        buildXmlFixture(t);
        {
            std::lock_guard lock(t.mutex());
            t.setCellText(8, 1, QStringLiteral("合计"));
            t.setCellText(3, 3, QStringLiteral("old"));
        }
        Recorded r;
        // <OTHER/> inside rowdata is not counted as a record.
        ASSERT_TRUE(ImportXml(t, gbk(QStringLiteral("<Vorlyn><rowdata>") + c.rows + QStringLiteral("<OTHER/></rowdata></Vorlyn>")),
                              r.hooks()));
        std::lock_guard lock(t.mutex());
        EXPECT_EQ(t.recordRange().lastRow, c.lastRow);
        EXPECT_EQ(t.recordRange().recordCount, c.records);
        // 合计 started at row 8; after the fill the rows below the range move up to follow its new
        // last row, 6 or 4.
        EXPECT_EQ(t.cellText(c.lastRow + 1, 1), QStringLiteral("合计")) << "the rows below move up";
        // loadDone is called exactly once, with the first row and the new last row of the range.
        EXPECT_EQ(r.loads, (QList<std::pair<int, int>>{{3, c.lastRow}})) << "told once";
        if (c.records == 3) {
            EXPECT_EQ(t.cellText(3, 1), QStringLiteral("1"));
            EXPECT_EQ(t.cellText(3, 2), QStringLiteral("米"));
            // The QTY element does not match field qty, so (3,3) keeps the text the test put
            // there.
            EXPECT_EQ(t.cellText(3, 3), QStringLiteral("old")) << "field names are compared as written";
            EXPECT_EQ(t.cellText(5, 1), QStringLiteral("3"));
        } else {
            EXPECT_EQ(t.cellText(3, 3), QString()) << "the one row left is emptied";
        }
    }

    // Runs of equal values of the auto-merge field merge: A, A, B, B gives two areas.
    CellTable t;
    buildXmlFixture(t);
    Recorded r;
    XmlImportHooks hooks = r.hooks();
    // Codes A, A, B, B land in rows 3 to 6. Span counts extra rows, so masters 3 and 5 get span 1,
    // and rows 4 and 6 are covered.
    hooks.autoMergeField = QStringLiteral("code");
    ASSERT_TRUE(ImportXml(t, "<Vorlyn><ROWDATA><ROW><code>A</code></ROW><ROW><code>A</code></ROW><ROW><code>B</code></ROW>"
                             "<ROW><code>B</code></ROW></ROWDATA></Vorlyn>",
                          hooks));
    std::lock_guard lock(t.mutex());
    EXPECT_EQ(t.cellAt(3, 1)->m_nSpanRows, 1);
    EXPECT_EQ(t.cellAt(5, 1)->m_nSpanRows, 1);
    EXPECT_TRUE(t.cellAt(4, 1)->m_bCovered && t.cellAt(6, 1)->m_bCovered);

    // Without fields the section fills nothing.
    CellTable bare;
    {
        std::lock_guard bareLock(bare.mutex());
        // This table has no fields and no record range, so ROWDATA is accepted but nothing is
        // filled and loadDone is never called.
        bare.reset(4, 3, 1, 1);
    }
    Recorded none;
    EXPECT_TRUE(ImportXml(bare, "<Vorlyn><ROWDATA><ROW><code>1</code></ROW></ROWDATA></Vorlyn>", none.hooks()));
    EXPECT_TRUE(none.loads.isEmpty());
}
