// Merging and splitting, inserting and deleting rows and columns with formulas, links, merged areas
// and names kept right; the Rows and Cols handlers; border patterns and the merging of equal texts.
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>

using namespace vorlyn;

namespace {

QString cellText(const CTableCtrl &grid, int row, int col) { return grid.formulas().CellTextAt(row, col); }

// Column c of rows 1.. as one text, "a|b|c".
QString columnTexts(const CTableCtrl &grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid.RowCount(); ++r)
        texts << grid.formulas().CellTextAt(r, col);
    return texts.join(u'|');
}

// "master row,col span rows,cols covered" of a cell.
QString mergeOf(const CTableCtrl &grid, int row, int col)
{
    const TableCell *cell = grid.CellRecordAt(row, col);
    return QStringLiteral("%1,%2 %3x%4 %5")
        .arg(cell->m_nMasterRow)
        .arg(cell->m_nMasterCol)
        .arg(cell->m_nSpanRows)
        .arg(cell->m_nSpanCols)
        .arg(cell->m_bCovered);
}

// Every record of the table agrees with where it lies: positions, merged areas inside the table and
// consistent in all their cells, formula operands and links naming live cells, aliases too.
void expectSound(const CTableCtrl &grid)
{
    auto lock = grid.Lock();
    const CellTable &t = grid.table();
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.colCount(); ++c) {
            const TableCell *cell = t.cellAt(r, c);
            ASSERT_EQ(cell->row(), r);
            ASSERT_EQ(cell->col(), c);
            ASSERT_EQ(t.cellById(cell->id()), cell);
            const TableCell *master = t.cellAt(cell->m_nMasterRow, cell->m_nMasterCol);
            ASSERT_NE(master, nullptr) << r << "," << c;
            ASSERT_EQ(cell->m_bCovered != 0, master != cell) << r << "," << c;
            ASSERT_EQ(master->m_nSpanRows, cell->m_nSpanRows) << r << "," << c;
            ASSERT_EQ(master->m_nSpanCols, cell->m_nSpanCols) << r << "," << c;
            ASSERT_LE(cell->m_nMasterRow, r);
            ASSERT_GE(cell->areaLastRow(), r);
            ASSERT_LE(cell->m_nMasterCol, c);
            ASSERT_GE(cell->areaLastCol(), c);
            ASSERT_LT(cell->areaLastRow(), t.rowCount());
            ASSERT_LT(cell->areaLastCol(), t.colCount());
            for (const FormulaToken &token : cell->m_aFormula)
                ASSERT_TRUE(token.cell.isNull() || t.cellById(token.cell)) << r << "," << c;
            for (CellId id : cell->m_aLinkNodes)
                ASSERT_TRUE(t.cellById(id)) << r << "," << c;
        }
    for (const AliasEntry &alias : const_cast<CellTable &>(t).aliases())
        ASSERT_TRUE(t.cellById(alias.cell)) << alias.name.toStdString();
}

class Structure : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.ResetTable(9, 6, 1, 1);
        for (int r = 1; r < 9; ++r)
            for (int c = 1; c < 6; ++c)
                grid.CellRecordAt(r, c)->m_strText = names::cellName(r, c);
    }

    CTableCtrl grid;
};

TEST_F(Structure, TheRulersAreNeitherInsertedBeforeNorDeleted)
{
    EXPECT_EQ(grid.structure().InsertRow(0), -1);
    EXPECT_FALSE(grid.structure().DeleteRow(0));
    EXPECT_EQ(grid.structure().InsertCol(0), -1);
    EXPECT_FALSE(grid.structure().DeleteCol(0));
    EXPECT_EQ(grid.structure().InsertRow(-3), -1);
    EXPECT_EQ(grid.structure().InsertRow(9), -1);
    EXPECT_FALSE(grid.structure().DeleteRow(9));
    EXPECT_EQ(grid.RowCount(), 9);
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(cellText(grid, 1, 1), QStringLiteral("A1"));
}

TEST_F(Structure, RowsGrowBeforeTheFooterAndShrinkBackToTheSameTable)
{
    grid.CellRecordAt(8, 1)->m_nKind = 101;
    const QString before = columnTexts(grid, 1);
    EXPECT_TRUE(grid.structure().SetRows(10));
    EXPECT_EQ(grid.RowCount(), 11);
    EXPECT_EQ(cellText(grid, 10, 1), QStringLiteral("A8")); // the footer stays last
    EXPECT_EQ(grid.CellRecordAt(8, 1)->m_nKind, 101);   // new rows take its formats
    EXPECT_EQ(cellText(grid, 8, 1), QString());
    EXPECT_TRUE(grid.structure().SetRows(8));
    EXPECT_EQ(columnTexts(grid, 1), before);
    EXPECT_FALSE(grid.structure().SetRows(-1));
    EXPECT_EQ(grid.RowCount(), 9);

    EXPECT_TRUE(grid.structure().SetCols(7));
    EXPECT_EQ(cellText(grid, 1, 7), QStringLiteral("E1"));
    EXPECT_TRUE(grid.structure().SetCols(5));
    EXPECT_EQ(cellText(grid, 1, 5), QStringLiteral("E1"));
    EXPECT_EQ(cellText(grid, 1, 4), QStringLiteral("D1"));

    // From no data rows at all.
    EXPECT_TRUE(grid.structure().SetRows(0));
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_TRUE(grid.structure().SetRows(2));
    EXPECT_EQ(grid.RowCount(), 3);
    expectSound(grid);
}

TEST_F(Structure, MergedAreasGrowAndShrinkWithTheirRows)
{
    grid.structure().MergeCells(2, 2, 4, 2); // vertical, B2:B4
    grid.structure().MergeCells(6, 1, 6, 3); // horizontal, A6:C6
    grid.structure().MergeCells(7, 1, 7, 3); // and again below it
    EXPECT_FALSE(grid.IsCellMerge(2, 2));
    EXPECT_TRUE(grid.IsCellMerge(3, 2));
    EXPECT_TRUE(grid.IsCellMerge(40, 2));

    grid.structure().InsertRow(3);
    EXPECT_EQ(mergeOf(grid, 2, 2), QStringLiteral("2,2 3x0 0"));
    EXPECT_EQ(mergeOf(grid, 3, 2), QStringLiteral("2,2 3x0 1"));
    EXPECT_EQ(mergeOf(grid, 5, 2), QStringLiteral("2,2 3x0 1"));

    grid.structure().InsertRow(8); // between the two horizontal merges, now rows 7 and 9
    EXPECT_EQ(mergeOf(grid, 8, 1), QStringLiteral("8,1 0x2 0"));
    EXPECT_EQ(mergeOf(grid, 8, 3), QStringLiteral("8,1 0x2 1"));
    EXPECT_EQ(mergeOf(grid, 9, 1), QStringLiteral("9,1 0x2 0"));

    grid.structure().DeleteRow(4); // through the middle of the vertical merge
    EXPECT_EQ(mergeOf(grid, 2, 2), QStringLiteral("2,2 2x0 0"));
    EXPECT_EQ(mergeOf(grid, 4, 2), QStringLiteral("2,2 2x0 1"));
    EXPECT_EQ(mergeOf(grid, 5, 2), QStringLiteral("5,2 0x0 0"));

    grid.structure().DeleteRow(2); // the master's row: the cell below heads the area and shows its text
    EXPECT_EQ(mergeOf(grid, 2, 2), QStringLiteral("2,2 1x0 0"));
    EXPECT_EQ(cellText(grid, 2, 2), QStringLiteral("B2"));

    grid.structure().DeleteCol(1); // the master's column of the horizontal merges
    EXPECT_EQ(mergeOf(grid, 5, 1), QStringLiteral("5,1 0x1 0"));
    EXPECT_EQ(cellText(grid, 5, 1), QStringLiteral("A6"));
    grid.structure().InsertCol(2); // inside it: the merge grows
    EXPECT_EQ(mergeOf(grid, 5, 3), QStringLiteral("5,1 0x2 1"));
    expectSound(grid);
}

TEST_F(Structure, SplittingAndMergingKeepOtherAreasWhole)
{
    grid.structure().MergeCells(2, 2, 3, 3);
    grid.structure().MergeCells(5, 1, 6, 2);
    // A covered cell splits its own area, and only that one.
    EXPECT_TRUE(grid.structure().UnMergedCell(3, 3));
    EXPECT_EQ(mergeOf(grid, 2, 2), QStringLiteral("2,2 0x0 0"));
    EXPECT_EQ(mergeOf(grid, 3, 3), QStringLiteral("3,3 0x0 0"));
    EXPECT_EQ(mergeOf(grid, 4, 4), QStringLiteral("4,4 0x0 0"));
    EXPECT_EQ(mergeOf(grid, 6, 2), QStringLiteral("5,1 1x1 1"));
    EXPECT_FALSE(grid.structure().UnMergedCell(3, 3)); // nothing left to split

    // A merge over part of an area splits that area first.
    grid.structure().MergeCells(6, 2, 6, 4);
    EXPECT_EQ(mergeOf(grid, 5, 1), QStringLiteral("5,1 0x0 0"));
    EXPECT_EQ(mergeOf(grid, 6, 1), QStringLiteral("6,1 0x0 0"));
    EXPECT_EQ(mergeOf(grid, 6, 4), QStringLiteral("6,2 0x2 1"));

    EXPECT_TRUE(grid.names().AddCellAlias(QStringLiteral("D6"), QStringLiteral("Wide"), QString()));
    EXPECT_TRUE(grid.structure().UnMergedAliasCell(QStringLiteral("wide")));
    EXPECT_EQ(mergeOf(grid, 6, 3), QStringLiteral("6,3 0x0 0"));
    EXPECT_FALSE(grid.structure().UnMergedAliasCell(QStringLiteral("none")));
    expectSound(grid);
}

TEST_F(Structure, DeletingCellsLeavesNoReferenceToThem)
{
    grid.formulas().SetCellFormula(8, 2, QStringLiteral("SUM(B2:B6)"));
    grid.formulas().SetCellFormula(3, 4, QStringLiteral("B3*C3"));
    grid.formulas().SetCellFormula(8, 5, QStringLiteral("C4+1"));
    for (int r = 2; r <= 6; ++r)
        grid.formulas().SetCellText(r, 2, QString::number(r));
    grid.formulas().SetCellText(3, 3, QStringLiteral("10"));
    EXPECT_EQ(cellText(grid, 8, 2), QStringLiteral("20"));
    EXPECT_EQ(cellText(grid, 3, 4), QStringLiteral("30"));
    grid.names().AddCellAlias(QStringLiteral("B8"), QStringLiteral("Total"), QString());
    grid.names().AddCellAlias(QStringLiteral("C4"), QStringLiteral("Gone"), QString());
    grid.formulas().AddCellLinkNode(4, 3, 3, 4, true);

    // A row inside the range: the range shrinks and the total is computed without it.
    grid.structure().DeleteRow(4);
    EXPECT_EQ(grid.formulas().GetCellFormula(7, 2), QStringLiteral("SUM(B2:B5)"));
    EXPECT_EQ(cellText(grid, 7, 2), QStringLiteral("16"));
    EXPECT_EQ(grid.formulas().GetCellFormula(7, 5), QStringLiteral("#REF!+1"));
    EXPECT_EQ(cellText(grid, 7, 5), QStringLiteral("1"));
    EXPECT_EQ(grid.names().GetAliasCell(QStringLiteral("Gone")), QString());
    EXPECT_EQ(grid.names().GetAliasCount(), 1);
    EXPECT_EQ(grid.names().GetAliasRowColStr(QStringLiteral("total")), QStringLiteral("B7"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(3, 2), QStringLiteral("7:2;3:4;"));
    EXPECT_EQ(grid.formulas().GetLinkNodeText(4, 2), QStringLiteral("7:2;")); // the row below moved up
    expectSound(grid);

    // The range's first row: its start moves to the next row.
    grid.structure().DeleteRow(2);
    EXPECT_EQ(grid.formulas().GetCellFormula(6, 2), QStringLiteral("SUM(B2:B4)"));
    EXPECT_EQ(cellText(grid, 6, 2), QStringLiteral("14"));
    EXPECT_EQ(grid.formulas().GetCellFormula(2, 4), QStringLiteral("B2*C2"));

    // A column a formula reads.
    grid.structure().DeleteCol(3);
    EXPECT_EQ(grid.formulas().GetCellFormula(2, 3), QStringLiteral("B2*#REF!"));
    EXPECT_EQ(cellText(grid, 2, 3), QStringLiteral("0"));
    grid.structure().DeleteCol(2); // the range's only column
    EXPECT_EQ(grid.names().GetAliasCount(), 0);
    expectSound(grid);

    // Changing the cells that are left computes what is left, touching nothing freed.
    grid.formulas().SetCellText(2, 1, QStringLiteral("7"));
    expectSound(grid);
}

TEST_F(Structure, InsertedColumnsKeepCustomHeaders)
{
    grid.structure().SetColHeader(2, QStringLiteral("数量"));
    EXPECT_EQ(grid.structure().InsertCol(2), 2);
    EXPECT_EQ(grid.structure().GetColHeader(2), QStringLiteral("B"));
    EXPECT_EQ(grid.structure().GetColHeader(3), QStringLiteral("数量"));
    EXPECT_EQ(grid.structure().GetColHeader(4), QStringLiteral("D"));
    EXPECT_EQ(grid.structure().GetColHeader(6), QStringLiteral("F"));
    EXPECT_TRUE(grid.structure().DeleteCol(1));
    EXPECT_EQ(grid.structure().GetColHeader(1), QStringLiteral("A"));
    EXPECT_EQ(grid.structure().GetColHeader(2), QStringLiteral("数量"));
    EXPECT_EQ(grid.structure().GetColHeader(3), QStringLiteral("C"));
    EXPECT_FALSE(grid.structure().SetColHeader(0, QStringLiteral("x")));
    EXPECT_FALSE(grid.structure().SetColHeader(40, QStringLiteral("x")));
}

TEST_F(Structure, BorderPatterns)
{
    // Thick outline: only the outline is 2 wide, the inner lines stay.
    EXPECT_TRUE(grid.structure().SetRangeBorder(QStringLiteral("B2"), QStringLiteral("C3"), 4));
    EXPECT_EQ(grid.CellRecordAt(3, 2)->m_nBottomLineWidth, 2);
    EXPECT_EQ(grid.CellRecordAt(2, 3)->m_nRightLineWidth, 2);
    EXPECT_EQ(grid.CellRecordAt(2, 2)->m_nRightLineWidth, 1);
    EXPECT_EQ(grid.CellRecordAt(2, 2)->m_nBottomLineWidth, 1);
    EXPECT_EQ(grid.CellRecordAt(1, 2)->m_nBottomLineWidth, 2); // the top edge is the row above's
    EXPECT_EQ(grid.CellRecordAt(2, 1)->m_nRightLineWidth, 2);

    // No lines, then a top line on a range that starts at row 1: nothing to draw it on.
    EXPECT_TRUE(grid.structure().SetRangeBorder(QStringLiteral("A1"), QStringLiteral("C1"), 1));
    EXPECT_EQ(grid.CellRecordAt(1, 1)->m_bBottomLine, 0);
    EXPECT_TRUE(grid.structure().SetRangeBorder(QStringLiteral("A1"), QStringLiteral("C1"), 5));
    EXPECT_EQ(grid.CellRecordAt(0, 1)->m_bBottomLine, 1);
    EXPECT_EQ(grid.CellRecordAt(1, 1)->m_bBottomLine, 0);

    // Outline: inner lines off.
    EXPECT_TRUE(grid.structure().SetRangeBorder(QStringLiteral("B5"), QStringLiteral("C6"), 3));
    EXPECT_EQ(grid.CellRecordAt(5, 2)->m_bBottomLine, 0);
    EXPECT_EQ(grid.CellRecordAt(5, 2)->m_bRightLine, 0);
    EXPECT_EQ(grid.CellRecordAt(6, 3)->m_bBottomLine, 1);

    EXPECT_FALSE(grid.structure().SetRangeBorder(QStringLiteral("B5"), QStringLiteral("C6"), 9));
    EXPECT_FALSE(grid.structure().SetRangeBorder(QStringLiteral("5"), QStringLiteral("C6"), 2));
}

TEST_F(Structure, RunsOfEqualTextsMergeTheLastOneToo)
{
    const QStringList texts = {"A", "A", "B", "B", "B"};
    for (int r = 1; r <= 5; ++r)
        grid.CellRecordAt(r, 2)->m_strText = texts[r - 1];
    EXPECT_TRUE(grid.structure().SetAutoMerge(1, 5, 2, 0));
    EXPECT_EQ(mergeOf(grid, 2, 2), QStringLiteral("1,2 1x0 1"));
    EXPECT_EQ(mergeOf(grid, 3, 2), QStringLiteral("3,2 2x0 0"));
    EXPECT_EQ(mergeOf(grid, 5, 2), QStringLiteral("3,2 2x0 1"));
    EXPECT_EQ(mergeOf(grid, 6, 2), QStringLiteral("6,2 0x0 0"));
    EXPECT_FALSE(grid.structure().SetAutoMerge(5, 5, 2, 0));
    EXPECT_FALSE(grid.structure().SetAutoMerge(1, 9, 2, 0));
    EXPECT_FALSE(grid.structure().SetAutoMerge(1, 5, 2, -1));
}

// Random inserts, deletes, merges and formulas: the table stays sound after every step, and the
// formulas left can be computed (run under AddressSanitizer, this finds any freed cell still read).
TEST(StructureFuzz, RandomSequencesKeepTheTableSound)
{
    CTableCtrl grid;
    grid.ResetTable(12, 8, 1, 1);
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return n > 1 ? 1 + int(random() % (n - 1)) : 1; };
    for (int step = 0; step < 600; ++step) {
        const int rows = grid.RowCount(), cols = grid.ColCount();
        const int r = pick(rows), c = pick(cols);
        switch (random() % 9) {
        case 0: grid.structure().InsertRow(r); break;
        case 1: if (rows > 4) grid.structure().DeleteRow(r); break;
        case 2: grid.structure().InsertCol(c); break;
        case 3: if (cols > 4) grid.structure().DeleteCol(c); break;
        case 4: grid.structure().MergeCells(r, c, std::min(r + int(random() % 3), rows - 1), std::min(c + int(random() % 3), cols - 1)); break;
        case 5: grid.structure().UnMergedCell(r, c); break;
        case 6: {
            const QString a = names::cellName(pick(rows), pick(cols));
            const QString b = names::cellName(pick(rows), pick(cols));
            grid.formulas().SetCellFormula(r, c, random() % 2 ? QStringLiteral("SUM(%1:%2)").arg(a, b) : a + u'*' + b);
            break;
        }
        case 7: grid.names().AddCellAlias(r, c, QStringLiteral("n%1").arg(step % 5), QString()); break;
        case 8: grid.formulas().SetCellText(r, c, QString::number(step)); break;
        }
        expectSound(grid);
        if (::testing::Test::HasFatalFailure())
            FAIL() << "after step " << step;
    }
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            grid.formulas().RecalcDependents(r, c);
}

} // namespace
