/*
 * Tests of the grid's cell naming and cell records. Column numbers map to letter names in both
 * directions within a fixed range, and cell references are parsed into row and column, with the
 * table's own size limiting which names it gives out. Further tests check the defaults of new
 * cells, the table header and the font record, and what ResetTableProperty resets and keeps. Cells
 * are tracked by ids that do not survive freeing, so formula and link texts print the current
 * names of their bound cells and drop freed targets. Chart ownership by the grid and the ruler and
 * default row and column sizes close the file.
 */
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridCellObjects.h"
#include "reportcontrol/grid/paint/CellGraphic.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/CellTexts.h"
#include "reportcontrol/grid/model/TablePropertyRecord.h"

#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vorlyn;

namespace {

TEST(ColumnLetters, FollowTheSchemeBothWays)
{
    // Each block of 26 columns after Z has a prefix that is the alphabet run from A, then one
    // letter; for 79, (79 - 1) / 26 = 3 gives prefix "ABC" and (79 - 1) % 26 = 0 gives "A", so
    // "ABCA".
    struct Case { int col; const char *letters; } cases[] = {
        {1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "ABA"}, {78, "ABZ"},
        {79, "ABCA"}, {104, "ABCZ"}, {701, "ABCDEFGHIJKLMNOPQRSTUVWXYZY"}, {702, "ABCDEFGHIJKLMNOPQRSTUVWXYZZ"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(names::columnToLetters(c.col), QString::fromLatin1(c.letters)) << c.col;
        EXPECT_EQ(names::lettersToColumn(QString::fromLatin1(c.letters)), c.col) << c.letters;
    }
    // Out of range, columnToLetters gives an empty name; an empty name maps to column 0, while a
    // name the scheme never makes maps to -1 (see below).
    EXPECT_EQ(names::columnToLetters(0), QString());
    EXPECT_EQ(names::lettersToColumn(u""), 0);
}

TEST(ColumnLetters, EveryNamedColumnRoundTrips)
{
    for (int col = 1; col <= names::kLastNamedColumn; ++col)
        ASSERT_EQ(names::lettersToColumn(names::columnToLetters(col)), col) << col;
}

TEST(ColumnLetters, NamesOutsideTheSchemeAreRefused)
{
    // Past 702 the scheme would need letters beyond Z; names it never makes would land on another
    // column's number ("BA" adds up to 28, the number of "AB").
    EXPECT_EQ(names::columnToLetters(703), QString());
    EXPECT_EQ(names::columnToLetters(-5), QString());
    // Names outside the scheme, lower case, digits, non-ASCII letters and a 28-letter name are all
    // refused.
    for (const char *letters : {"BA", "ZZ", "AAB", "ACA", "a", "A1", "Ä", "ABCDEFGHIJKLMNOPQRSTUVWXYZAB"})
        EXPECT_EQ(names::lettersToColumn(QString::fromUtf8(letters)), -1) << letters;
    // A 5000-letter name is refused as well, so length alone is enough to reject a name.
    EXPECT_EQ(names::lettersToColumn(QString(5000, u'A')), -1);
}

TEST(CellReferences, ParseAsTheGridReadsThem)
{
    // Letters and then a row number are needed; text after the number is ignored, a space before
    // it is skipped, and "A_3" still succeeds with row 0. Lower case is accepted here, unlike in
    // lettersToColumn. A failed parse sets both outputs to 0.
    struct Case { const char *text; bool ok; int row; int col; } cases[] = {
        {"b12", true, 12, 2},   {"A1", true, 1, 1},   {"ABA7", true, 7, 53}, {"ab12x", true, 12, 28},
        {"A_3", true, 0, 1},    {"C 4", true, 4, 3},  {"12", false, 0, 0},   {"AB", false, 0, 0},
        {"BA3", false, 0, 0},   {"甲1", false, 0, 0},
    };
    for (const Case &c : cases) {
        int row = -7, col = -7;
        EXPECT_EQ(names::parseCellRef(QString::fromUtf8(c.text), row, col), c.ok) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(col, c.col) << c.text;
    }
    int row = -7, col = -7;
    EXPECT_FALSE(names::parseCellRef(u"", row, col));
    EXPECT_EQ(row, -7); // an empty text leaves the outputs alone
    EXPECT_EQ(col, -7);
    EXPECT_EQ(GridNames::RowOfName(QStringLiteral("C9")), 9);
    EXPECT_EQ(GridNames::ColOfName(QStringLiteral("C9")), 3);
    // A name with no letters has column 0.
    EXPECT_EQ(GridNames::ColOfName(QStringLiteral("99")), 0);
}

TEST(CellReferences, GridNamesOnlyCellsOfItsTable)
{
    CTableCtrl grid;
    // In a table of 5 rows and 4 columns, row 5 and column 4 lie outside, so they get no name.
    grid.ResetTable(5, 4, 1, 1);
    EXPECT_EQ(names::cellName(grid.table(), 3, 2), QStringLiteral("B3"));
    EXPECT_EQ(names::cellName(grid.table(), 5, 2), QString());
    EXPECT_EQ(names::columnLetters(grid.table(), 3), QStringLiteral("C"));
    EXPECT_EQ(names::columnLetters(grid.table(), 4), QString());
    EXPECT_EQ(grid.names().ColumnName(3), QStringLiteral("C"));

    CTableCtrl oneRow;
    oneRow.ResetTable(1, 4, 1, 1);
    // A table of one row names no column, even a column within its count.
    EXPECT_EQ(oneRow.names().ColumnName(2), QString());
}

TEST(CellRecord, NewCellTakesTheTableDefaults)
{
    CTableCtrl grid;
    grid.ResetTable(3, 3, 1, 1);
    grid.table().header().m_nLineWidth = 2;
    grid.table().header().m_crLine = kNegativeRed;
    // Column 3 is created after the header's line settings were changed, so its cells show what a
    // fresh cell takes from the header: the width 2, as checked below.
    grid.structure().BuildColumns(4); // a new column of new cells

    const TableCell *cell = grid.CellRecordAt(2, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_nKind, 0);
    EXPECT_EQ(cell->m_nFormatParam, 0xFFFF);
    // A fresh cell is its own master, with no span and not covered.
    EXPECT_EQ(cell->m_nMasterRow, 2);
    EXPECT_EQ(cell->m_nMasterCol, 3);
    EXPECT_EQ(cell->m_nSpanRows, 0);
    EXPECT_EQ(cell->m_bCovered, 0);
    EXPECT_EQ(cell->m_bFixed, 0);
    EXPECT_EQ(cell->m_bBottomLine, 1);
    EXPECT_EQ(cell->m_bRightLine, 1);
    EXPECT_EQ(cell->m_nRightLineWidth, 2);
    EXPECT_EQ(cell->m_nBottomLineWidth, 2);
    EXPECT_EQ(cell->m_crRightLine, 0x0000FFu);
    EXPECT_EQ(cell->m_crBottomLine, 0x0000FFu);
    EXPECT_EQ(cell->m_crBack, 0xFFFFFFu);
    EXPECT_EQ(cell->m_crText, 0u);
    EXPECT_EQ(cell->m_nAlign, 0);
    EXPECT_EQ(cell->m_pLogFont, nullptr);
    EXPECT_EQ(cell->m_pLink, nullptr);
    EXPECT_TRUE(cell->m_strText.isEmpty());
    EXPECT_TRUE(cell->m_aFormula.isEmpty());
    EXPECT_EQ(cell->m_bNotDrawn, 0);
}

TEST(CellRecord, HeaderAndFontDefaults)
{
    const TablePropertyRecord header;
    EXPECT_EQ(header.m_nLineWidth, 1);
    EXPECT_EQ(header.m_crLine, 0u);
    EXPECT_EQ(header.m_crBack, 0xFFFFFFu);
    // The default face name is stored as GBK bytes.
    EXPECT_EQ(QByteArray(header.m_szFontName), text::toGbk(QStringLiteral("宋体")));
    EXPECT_EQ(header.m_nFontHeight, 14);
    EXPECT_EQ(header.m_dateFirst.year, 2002);
    EXPECT_EQ(header.m_dateFirst.month, 12);
    EXPECT_EQ(header.m_dateFirst.day, 31);
    EXPECT_EQ(header.m_dateSecond.month, 1);
    EXPECT_EQ(header.m_bHeaderSelect, 1u);
    EXPECT_EQ(header.m_bMultiSelect, 1u);
    EXPECT_EQ(header.m_bKeepFlag, 1u);
    EXPECT_EQ(header.m_bPrintCellBackColor, 1u);
    EXPECT_EQ(header.m_bFixedCellSelect, 1u);
    EXPECT_EQ(header.m_nVersion, 3);

    CellFontRecord font;
    InitCellLogFont(font);
    EXPECT_EQ(font.lfHeight, 14);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 134);
    EXPECT_EQ(font.lfOutPrecision, 8);
    EXPECT_EQ(font.lfClipPrecision, 2);
    EXPECT_EQ(font.lfPitchAndFamily, 2);
    EXPECT_EQ(font.faceName(), QStringLiteral("宋体"));

    // A long face is cut on a character boundary and keeps its terminating zero.
    font.setFaceName(QString(40, QChar(u'宋')));
    // The face is kept as GBK bytes, two per character here, so the cut leaves 15 whole characters
    // in 30 bytes instead of half a character.
    EXPECT_EQ(std::strlen(font.lfFaceName), 30u);
}

TEST(CellRecord, ResetTablePropertyKeepsTheDefaultFont)
{
    CTableCtrl grid;
    grid.ResetTable(20, 10, 1, 1);
    TablePropertyRecord &header = grid.table().header();
    header.m_nLineWidth = 3;
    header.m_crBack = 0x00FFFF;
    header.m_nFontHeight = 20;
    header.setFontName(QStringLiteral("黑体"));
    std::strcpy(header.m_szText1, "x");
    grid.SetFixedCellSelect(true);
    grid.SetAutoRowHeight(true);
    grid.SelectRange(2, 2, 3, 3);

    // Line, colour and text fields go back to their defaults, while the row and column counts and
    // the font height and name are kept. The select and row-height flags, the selection and the
    // current cell are cleared.
    grid.ResetTableProperty();
    EXPECT_EQ(header.m_nLineWidth, 1);
    EXPECT_EQ(header.m_crBack, 0xFFFFFFu);
    EXPECT_EQ(header.m_szText1[0], '\0');
    EXPECT_EQ(header.m_nRows, 20);
    EXPECT_EQ(header.m_nCols, 10);
    EXPECT_EQ(header.m_nFontHeight, 20);
    EXPECT_EQ(header.fontName(), QStringLiteral("黑体"));
    EXPECT_FALSE(grid.FixedCellSelect());
    EXPECT_FALSE(grid.AutoRowHeight());
    EXPECT_EQ(grid.Selection().startRow, -1);
    EXPECT_EQ(grid.GetCurCell(), (CellPos{-1, -1}));
}

TEST(CellRecord, InvalidPositionsReadAsNoCell)
{
    CTableCtrl grid;
    grid.ResetTable(4, 4, 1, 1);
    EXPECT_EQ(grid.GetCellType(-1, 0), -1);
    // Read as quint16, so the check holds whether the invalid row yields -1 or 65535.
    EXPECT_EQ(quint16(grid.GetCellType(4, 0)), 65535);
    // An invalid position counts as merged; a plain cell inside the table does not.
    EXPECT_TRUE(grid.IsCellMerge(-1, 0));
    EXPECT_FALSE(grid.IsCellMerge(1, 1));
    EXPECT_EQ(grid.CellRecordAt(0, 4), nullptr);
}

TEST(CellIdentity, FreedCellsResolveToNothing)
{
    CTableCtrl grid;
    grid.ResetTable(4, 4, 1, 1);
    TableCell *cell = grid.CellRecordAt(2, 2);
    const CellId id = cell->id();
    EXPECT_EQ(grid.table().cellById(id), cell);

    // Clearing empties the table and frees its cells, so their ids no longer resolve.
    grid.ClearTableContents();
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.table().cellById(id), nullptr);

    // New cells reuse the storage but never the identity.
    grid.ResetTable(4, 4, 1, 1);
    EXPECT_EQ(grid.table().cellById(id), nullptr);
    EXPECT_NE(grid.CellRecordAt(2, 2)->id(), id);
}

TEST(CellIdentity, FormulaAndLinkTextsFollowTheBoundCells)
{
    CTableCtrl grid;
    grid.ResetTable(6, 6, 1, 1);
    CellTable &t = grid.table();
    TableCell *sum = t.cellAt(5, 2);
    // Each token holds a text, a following character and an optional cell id; bound tokens print
    // the current name of their cell (cell (1, 2) as B1) instead of the stored "old".
    sum->m_aFormula = {{QStringLiteral("SUM"), '(', {}},
                       {QStringLiteral("old"), ':', t.cellAt(1, 2)->id()},
                       {QStringLiteral("old"), ')', t.cellAt(4, 2)->id()},
                       {QString(), '0', {}}};
    EXPECT_EQ(FormulaTokensToText(t, *sum), QStringLiteral("SUM(B1:B4)"));

    t.cellAt(1, 2)->m_aLinkNodes = {sum->id(), t.cellAt(5, 3)->id()};
    // Each link target is written as row:col followed by a semicolon, in the order stored.
    EXPECT_EQ(LinkNodeText(t, *t.cellAt(1, 2)), QStringLiteral("5:2;5:3;"));

    // A freed link target drops out instead of dangling.
    grid.structure().BuildColumns(3);
    EXPECT_EQ(LinkNodeText(t, *t.cellAt(1, 2)), QStringLiteral("5:2;"));
}

class FakeChart : public CellGraphic {
public:
    // Counts live instances through a shared int, so the test can see when the grid destroys its
    // charts.
    FakeChart(CellId cell, int *alive) : cell_(cell), alive_(alive) { ++*alive_; }
    ~FakeChart() override { --*alive_; }
    CellId cell() const override { return cell_; }
    void draw(QPainter &, const QRect &, bool, bool) override {}

private:
    CellId cell_;
    int *alive_;
};

TEST(CellObjects, FreeCellChartsFreesEveryChart)
{
    CTableCtrl grid;
    grid.ResetTable(4, 4, 1, 1);
    int alive = 0;
    for (int i = 1; i <= 3; ++i)
        grid.cellObjects().AddCellChart(std::make_unique<FakeChart>(grid.CellRecordAt(i, 1)->id(), &alive));
    EXPECT_EQ(alive, 3);
    grid.cellObjects().FreeCellCharts();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(grid.cellObjects().CellChartCount(), 0);
}

TEST(Sizes, ResetTableGivesRulerAndDefaultSizes)
{
    CTableCtrl grid;
    grid.ResetTable(20, 10, 1, 1);
    // Row 0 and column 0 are the ruler (20 high, 30 wide); other rows default to 24 and other
    // columns to 60. The structure counts exclude the ruler, so 20 rows give 19.
    EXPECT_EQ(grid.structure().GetRowHeight(0), 20);
    EXPECT_EQ(grid.structure().GetRowHeight(19), 24);
    EXPECT_EQ(grid.structure().GetColWidth(0), 30);
    EXPECT_EQ(grid.structure().GetColWidth(9), 60);
    // Row 20 is past the last row, so its height reads -1; a column past the end reads 0 instead.
    EXPECT_EQ(grid.table().rowHeight(20), -1);
    EXPECT_EQ(grid.structure().GetRowCount(), 19);
    EXPECT_EQ(grid.structure().GetColCount(), 9);
    EXPECT_EQ(grid.GetTotalHeight(), 20 + 19 * 24);
    EXPECT_EQ(grid.GetTotalWidth(), 30 + 9 * 60);
    EXPECT_EQ(names::columnLetters(grid.table(), 9), QStringLiteral("I"));
    EXPECT_EQ(grid.table().columnHeader(0), QString());
    EXPECT_EQ(grid.table().columnHeader(2), QStringLiteral("B"));

    EXPECT_FALSE(grid.structure().SetColWidth(3, -5));
    EXPECT_FALSE(grid.table().setColWidth(10, 5));
    // A width of 0 is accepted and removes the column's 60 pixels from the total: 30 + 8 * 60 =
    // 510.
    EXPECT_TRUE(grid.structure().SetColWidth(3, 0));
    EXPECT_EQ(grid.GetTotalWidth(), 30 + 8 * 60);

    EXPECT_TRUE(grid.structure().SetColWidth(-1, 50)); // repaints and counts as modified
    EXPECT_FALSE(grid.structure().SetColWidth(3, -5)); // changes nothing at all
    EXPECT_EQ(grid.structure().GetColWidth(3), 0);
    EXPECT_EQ(grid.structure().GetColWidth(10), 0);
}

} // namespace
