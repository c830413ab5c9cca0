// Named cells, field columns and the record range, driven as a host fills a listing: headings by
// alias, records appended and written field by field above a total row.
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/TableMembers.h"

#include <gtest/gtest.h>

using namespace vorlyn;
using namespace vorlyn::members;

namespace {

// A sales listing: row 1 the shop name, rows 3-4 the record rows (name, quantity, price, amount =
// quantity * price, with a wide note merged over columns E:F), row 5 the totals.
class Listing : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.structure().ResetTable(6, 7, 1, 1);
        ASSERT_TRUE(AddCellAlias(grid, QStringLiteral("A1"), QStringLiteral("ShopName"), QStringLiteral("店名")));
        ASSERT_TRUE(SetVoRecordRange(grid, QStringLiteral("A3"), QStringLiteral("F4")));
        ASSERT_TRUE(AddFieldName(grid, 1, QStringLiteral("Name"), QString()));
        ASSERT_TRUE(AddFieldName(grid, 2, QStringLiteral("Qty"), QString()));
        ASSERT_TRUE(AddFieldName(grid, 3, QStringLiteral("Price"), QString()));
        for (int r = 3; r <= 4; ++r) {
            SetCellFormula(grid, r, 4, QStringLiteral("B%1*C%1").arg(r));
            grid.CellRecordAt(r, 3)->m_nKind = 101;
            grid.CellRecordAt(r, 3)->m_nFormatParam = 2;
            MergeCells(grid, r, 5, r, 6);
        }
        SetCellFormula(grid, 5, 2, QStringLiteral("SUM(B3:B4)"));
        SetCellFormula(grid, 5, 4, QStringLiteral("SUM(D3:D4)"));
        grid.CellRecordAt(5, 1)->m_strText = QStringLiteral("合计");
    }

    // Appends records until there are `count`, then writes them from the first.
    void writeRecords(const QList<QStringList> &records)
    {
        while (GetRecordCount(grid) < records.size())
            ASSERT_TRUE(AppendRecord(grid));
        ASSERT_TRUE(MoveFirst(grid));
        for (const QStringList &record : records) {
            ASSERT_TRUE(SetFieldValue(grid, QStringLiteral("name"), record[0]));
            ASSERT_TRUE(SetFieldValue(grid, QStringLiteral("Qty"), record[1]));
            ASSERT_TRUE(SetFieldValue(grid, QStringLiteral("PRICE"), record[2]));
            ASSERT_TRUE(MoveNext(grid));
        }
    }

    CTableCtrl grid;
};

TEST_F(Listing, RecordsAreAppendedAboveTheTotalsAndSummed)
{
    EXPECT_TRUE(SetAliasCell(grid, QStringLiteral("shopname"), QStringLiteral("东门店")));
    writeRecords({{"苹果", "2", "3.5"}, {"梨", "1", "4"}, {"橙", "3", "2"}, {"桃", "5", "1.2"}});

    EXPECT_EQ(GetRecordCount(grid), 4);
    EXPECT_EQ(GetVoRecordRangeEndCell(grid), QStringLiteral("F6"));
    EXPECT_EQ(grid.formulas().CellTextAt(7, 1), QStringLiteral("合计")); // pushed down, still last
    EXPECT_EQ(GetCellFormula(grid, 7, 2), QStringLiteral("SUM(B3:B6)"));
    EXPECT_EQ(GetCellFormula(grid, 7, 4), QStringLiteral("SUM(D3:D6)"));
    EXPECT_EQ(GetCellFormula(grid, 6, 4), QStringLiteral("B6*C6"));
    EXPECT_EQ(grid.formulas().CellTextAt(6, 4), QStringLiteral("6"));
    EXPECT_EQ(grid.formulas().CellTextAt(7, 2), QStringLiteral("11"));
    EXPECT_EQ(grid.formulas().CellTextAt(7, 4), QStringLiteral("23"));
    EXPECT_EQ(GetAliasCell(grid, QStringLiteral("ShopName")), QStringLiteral("东门店"));

    // Each new record row has the formats of the last one and starts empty.
    const TableCell *price = grid.CellRecordAt(6, 3);
    EXPECT_EQ(price->m_nKind, 101);
    EXPECT_EQ(price->m_nFormatParam, 2);
    EXPECT_EQ(grid.CellRecordAt(6, 5)->m_nSpanCols, 1);
    EXPECT_TRUE(IsCellMerge(grid, 6, 6));

    // MoveNext stays on the last record row; the cursor there is the end.
    EXPECT_EQ(GetCurRecordRow(grid), 6);
    EXPECT_TRUE(IsEof(grid));
    EXPECT_EQ(GetFieldValue(grid, QStringLiteral("name")), QStringLiteral("桃"));
    ASSERT_TRUE(MoveFirst(grid));
    EXPECT_TRUE(IsBof(grid));
    EXPECT_TRUE(MovePrev(grid));
    EXPECT_EQ(GetCurRecordRow(grid), 3);
    EXPECT_TRUE(MoveTo(grid, 2));
    EXPECT_EQ(GetFieldValue(grid, QStringLiteral("Name")), QStringLiteral("橙"));
    EXPECT_FALSE(MoveTo(grid, 4));
    EXPECT_FALSE(MoveTo(grid, -1));
    EXPECT_EQ(GetCurRecordRow(grid), 5);
}

TEST_F(Listing, DeletedRecordsShrinkTheTotals)
{
    writeRecords({{"a", "1", "1"}, {"b", "2", "1"}, {"c", "4", "1"}});
    ASSERT_TRUE(MoveLast(grid));
    ASSERT_TRUE(DeleteRecord(grid)); // the last record row
    EXPECT_EQ(GetCellFormula(grid, 5, 2), QStringLiteral("SUM(B3:B4)"));
    EXPECT_EQ(grid.formulas().CellTextAt(5, 2), QStringLiteral("3"));
    EXPECT_EQ(GetCurRecordRow(grid), 4);
    ASSERT_TRUE(MoveFirst(grid));
    ASSERT_TRUE(DeleteRecord(grid)); // the first one
    EXPECT_EQ(GetCellFormula(grid, 4, 2), QStringLiteral("SUM(B3:B3)"));
    EXPECT_EQ(grid.formulas().CellTextAt(4, 2), QStringLiteral("2"));
    EXPECT_EQ(GetRecordCount(grid), 1);
    ASSERT_TRUE(DeleteRecord(grid)); // the only one left: the range is empty
    EXPECT_EQ(GetRecordCount(grid), 0);
    EXPECT_FALSE(MoveFirst(grid));
    EXPECT_FALSE(AppendRecord(grid));
    // The total reads nothing any more, and says so in its formula.
    EXPECT_EQ(grid.formulas().CellTextAt(3, 2), QStringLiteral("0"));
    EXPECT_EQ(GetCellFormula(grid, 3, 2), QStringLiteral("SUM(#REF!:B2)"));
}

TEST_F(Listing, InsertedRowsAndColumnsMoveTheRangeAndItsFields)
{
    ASSERT_TRUE(MoveFirst(grid));
    EXPECT_TRUE(InsertRecord(grid)); // before the first record row: the range grows at its end
    EXPECT_EQ(GetVoRecordRangeStartCell(grid), QStringLiteral("A3"));
    EXPECT_EQ(GetVoRecordRangeEndCell(grid), QStringLiteral("F5"));
    EXPECT_EQ(GetCellFormula(grid, 6, 2), QStringLiteral("SUM(B4:B5)"));

    EXPECT_EQ(InsertRow(grid, 1), 1); // above the range: it moves down
    EXPECT_EQ(GetVoRecordRangeStartCell(grid), QStringLiteral("A4"));
    EXPECT_EQ(GetCurRecordRow(grid), 4);

    EXPECT_EQ(InsertCol(grid, 1), 1); // at the first record column: the range moves right
    EXPECT_EQ(GetVoRecordRangeStartCell(grid), QStringLiteral("B4"));
    EXPECT_EQ(GetFieldCol(grid, QStringLiteral("Name")), 2);
    EXPECT_EQ(GetFieldColStr(grid, 0), QStringLiteral("B"));

    EXPECT_TRUE(DeleteCol(grid, 3)); // the Qty column: its field goes, Price moves left
    EXPECT_EQ(GetFieldCount(grid), 2);
    EXPECT_EQ(GetFieldCol(grid, QStringLiteral("Qty")), -1);
    EXPECT_EQ(GetFieldCol(grid, QStringLiteral("Price")), 3);
    EXPECT_EQ(GetVoRecordRangeEndCell(grid), QStringLiteral("F6"));
    EXPECT_EQ(GetCellAlias(grid, 5, 3), QStringLiteral("Price"));
    EXPECT_EQ(GetCellAlias(grid, 2, 2), QStringLiteral("ShopName"));
}

TEST_F(Listing, RecordRowsCopyRowFormulasPastColumnZ)
{
    grid.structure().ResetTable(5, 32, 1, 1);
    ASSERT_TRUE(SetVoRecordRange(grid, QStringLiteral("A2"), QStringLiteral("AE3")));
    SetCellFormula(grid, 3, 30, QStringLiteral("AB3*AC3"));
    SetCellFormula(grid, 4, 30, QStringLiteral("SUM(AD2:AD3)"));
    ASSERT_TRUE(AppendRecord(grid));
    EXPECT_EQ(GetCellFormula(grid, 4, 30), QStringLiteral("AB4*AC4"));
    EXPECT_EQ(GetCellFormula(grid, 5, 30), QStringLiteral("SUM(AD2:AD4)"));
    grid.formulas().SetCellText(4, 28, QStringLiteral("3"));
    grid.formulas().SetCellText(4, 29, QStringLiteral("5"));
    EXPECT_EQ(grid.formulas().CellTextAt(5, 30), QStringLiteral("15"));
}

TEST_F(Listing, NamesAreFoundWithoutRegardToCase)
{
    EXPECT_TRUE(AddCellAlias(grid, QStringLiteral("B1"), QStringLiteral("Date"), QString()));
    EXPECT_TRUE(AddCellAlias(grid, QStringLiteral("C1"), QStringLiteral("DATE"), QString()));
    EXPECT_EQ(GetAliasCount(grid), 3);
    EXPECT_EQ(GetAliasRowColStr(grid, QStringLiteral("date")), QStringLiteral("B1"));
    EXPECT_TRUE(AddCellAlias(grid, QStringLiteral("D1"), QStringLiteral("Date"), QStringLiteral("moved")));
    EXPECT_EQ(GetAliasRowColStr(grid, QStringLiteral("Date")), QStringLiteral("D1"));
    EXPECT_EQ(GetAliasRowCol(grid, 1), QStringLiteral("D1"));
    EXPECT_EQ(GetAliasName(grid, 2), QStringLiteral("DATE"));
    EXPECT_EQ(GetAliasName(grid, 3), QString());
    EXPECT_FALSE(AddCellAlias(grid, QStringLiteral("D1"), QString(), QString()));
    EXPECT_FALSE(AddCellAlias(grid, QStringLiteral("Z99"), QStringLiteral("Far"), QString()));
    EXPECT_FALSE(AddCellAlias(grid, QStringLiteral("99"), QStringLiteral("Far"), QString()));
    EXPECT_TRUE(EditCellAlias(grid, QStringLiteral("date"), QStringLiteral("Day")));
    EXPECT_FALSE(EditCellAlias(grid, QStringLiteral("none"), QStringLiteral("x")));
    EXPECT_TRUE(DeleteCellAlias(grid, QStringLiteral("DAY")));
    EXPECT_FALSE(DeleteCellAlias(grid, QStringLiteral("DAY")));
    EXPECT_FALSE(SetAliasCell(grid, QStringLiteral("none"), QStringLiteral("x")));

    // Fields: one per column, a new name replaces the column's entry and drops its link.
    EXPECT_TRUE(ADOFieldLinkToVoField(grid, QStringLiteral("商品名称"), QStringLiteral("NAME")));
    EXPECT_TRUE(AddFieldName(grid, 1, QStringLiteral("Goods"), QString()));
    EXPECT_EQ(GetFieldCount(grid), 3);
    EXPECT_EQ(GetFieldName(grid, 9), QStringLiteral("Price"));
    EXPECT_FALSE(SetFieldValue(grid, QStringLiteral("Name"), QStringLiteral("x")));
    EXPECT_TRUE(SetFieldValue(grid, QStringLiteral("goods"), QStringLiteral("x")));
    EXPECT_FALSE(DeleteLinkToVoField(grid, QStringLiteral("Name")));
    EXPECT_TRUE(EditFieldName(grid, QStringLiteral("GOODS"), QStringLiteral("Item")));
    EXPECT_EQ(GetFieldCol(grid, QStringLiteral("item")), 1);
    EXPECT_FALSE(AddFieldName(grid, 40, QStringLiteral("Far"), QString()));

    // A cleared range has no records and no fields.
    EXPECT_TRUE(SetVoRecordRange(grid, QString(), QString()));
    EXPECT_EQ(GetRecordCount(grid), 0);
    EXPECT_EQ(GetFieldCount(grid), 0);
    EXPECT_FALSE(MoveFirst(grid));
    EXPECT_FALSE(MoveNext(grid));
    EXPECT_EQ(GetFieldCol(grid, QStringLiteral("Item")), -1);
    EXPECT_FALSE(SetVoRecordRange(grid, QStringLiteral("A3"), QStringLiteral("3")));

    // A fresh table counts its corner cell as a range of one record; a band counts its groups.
    grid.structure().ResetTable(4, 4, 1, 1);
    EXPECT_EQ(GetRecordCount(grid), 1);
    grid.table().attachments().group = GroupRecord{};
    grid.table().groupSpans() = {{0, 2, 3}, {1, 4, 5}};
    EXPECT_EQ(GetRecordCount(grid), 2);
}

TEST_F(Listing, TheCursorBeyondTheLastRowIsPulledBack)
{
    grid.table().recordRange().currentRow = 9;
    EXPECT_TRUE(IsEof(grid));
    EXPECT_EQ(GetCurRecordRow(grid), 4);
}

TEST_F(Listing, TransparentCellsTakeTheTableBackground)
{
    grid.table().header().m_crBack = 0x00EEDDCC;
    EXPECT_TRUE(SetAliasCellTransParent(grid, QStringLiteral("ShopName")));
    EXPECT_EQ(grid.CellRecordAt(1, 1)->m_crBack, 0x00EEDDCCu);
    EXPECT_TRUE(SetCellTransParent(grid, QStringLiteral("B2")));
    EXPECT_FALSE(SetCellTransParent1(grid, 0, 40));
    EXPECT_FALSE(SetAliasCellTransParent(grid, QStringLiteral("none")));
}

} // namespace
