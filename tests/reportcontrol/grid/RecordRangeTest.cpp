// Named cells, field columns and the record range, driven as a host fills a listing: headings by
// alias, records appended and written field by field above a total row.
#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/GridCells.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridStructure.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorlyn;

namespace {

// A sales listing: row 1 the shop name, rows 3-4 the record rows (name, quantity, price, amount =
// quantity * price, with a wide note merged over columns E:F), row 5 the totals.
class Listing : public ::testing::Test {
protected:
    // Sets up a range of two records on rows 3 and 4, with name, quantity and price as fields on
    // columns 1 to 3, and a totals row below it on row 5. The later tests work out their expected
    // rows and sums from these positions.
    void SetUp() override
    {
        grid.ResetTable(6, 7, 1, 1);
        // The alias is added as "ShopName", and the tests later look it up as "shopname", so alias
        // lookup must ignore case.
        ASSERT_TRUE(grid.names().AddCellAlias(QStringLiteral("A1"), QStringLiteral("ShopName"), QStringLiteral("店名")));
        // A3:F4 holds two record rows, so GetRecordCount starts at 2. Appending records moves the
        // end cell down.
        ASSERT_TRUE(grid.names().SetVoRecordRange(QStringLiteral("A3"), QStringLiteral("F4")));
        // Fields are bound by column number: 1 is A, 2 is B, 3 is C. The empty third argument is
        // left as it stands.
        ASSERT_TRUE(grid.names().AddFieldName(1, QStringLiteral("Name"), QString()));
        ASSERT_TRUE(grid.names().AddFieldName(2, QStringLiteral("Qty"), QString()));
        ASSERT_TRUE(grid.names().AddFieldName(3, QStringLiteral("Price"), QString()));
        for (int r = 3; r <= 4; ++r) {
            // The arg fills in both %1 markers, so r = 3 gives "B3*C3": the amount in column D is
            // quantity times price on the same row.
            grid.formulas().SetCellFormula(r, 4, QStringLiteral("B%1*C%1").arg(r));
            // The price cell gets a kind and a format parameter so that a later test can check
            // that appended rows copy them.
            grid.CellRecordAt(r, 3)->m_nKind = 101;
            grid.CellRecordAt(r, 3)->m_nFormatParam = 2;
            // Merges E:F on each record row, so a new record row must copy a horizontal merge as
            // well as values.
            grid.structure().MergeCells(r, 5, r, 6);
        }
        // The totals sum over the record rows only. The tests expect these references to grow and
        // shrink with the range.
        grid.formulas().SetCellFormula(5, 2, QStringLiteral("SUM(B3:B4)"));
        grid.formulas().SetCellFormula(5, 4, QStringLiteral("SUM(D3:D4)"));
        // The label gives a fixed text for checking that the totals row is pushed down and stays
        // last.
        grid.CellRecordAt(5, 1)->m_strText = QStringLiteral("合计");
    }

    // Appends records until there are `count`, then writes them from the first.
    void writeRecords(const QList<QStringList> &records)
    {
        // Only appends and never deletes. With the two starting rows and four records it appends
        // twice. A shorter list leaves the extra record rows as they are.
        while (grid.names().GetRecordCount() < records.size())
            ASSERT_TRUE(grid.names().AppendRecord());
        // Writing starts at the first record row, whatever the cursor's position was before.
        ASSERT_TRUE(grid.names().MoveFirst());
        for (const QStringList &record : records) {
            // The field names are given as "name" and "PRICE" against the stored "Name" and
            // "Price", which tests case-insensitive field lookup on every write.
            ASSERT_TRUE(grid.names().SetFieldValue(QStringLiteral("name"), record[0]));
            ASSERT_TRUE(grid.names().SetFieldValue(QStringLiteral("Qty"), record[1]));
            ASSERT_TRUE(grid.names().SetFieldValue(QStringLiteral("PRICE"), record[2]));
            // MoveNext must return true even when it is called on the last record, because the
            // loop calls it after each record, the last one included.
            ASSERT_TRUE(grid.names().MoveNext());
        }
    }

    CTableCtrl grid;
};

// Quantity times price per row gives 7, 4, 6 and 6, so the amounts total 23; the quantities total
// 2+1+3+5 = 11.
TEST_F(Listing, RecordsAreAppendedAboveTheTotalsAndSummed)
{
    // The alias value is written before the records are appended, and it must survive the row
    // inserts below row 1.
    EXPECT_TRUE(grid.names().SetAliasCell(QStringLiteral("shopname"), QStringLiteral("东门店")));
    writeRecords({{"苹果", "2", "3.5"}, {"梨", "1", "4"}, {"橙", "3", "2"}, {"桃", "5", "1.2"}});

    EXPECT_EQ(grid.names().GetRecordCount(), 4);
    // Two appended rows move the range's end from F4 to F6.
    EXPECT_EQ(grid.names().GetVoRecordRangeEndCell(), QStringLiteral("F6"));
    // The totals started on row 5. Two inserted record rows put them on row 7.
    EXPECT_EQ(grid.formulas().CellTextAt(7, 1), QStringLiteral("合计")); // pushed down, still last
    EXPECT_EQ(grid.formulas().GetCellFormula(7, 2), QStringLiteral("SUM(B3:B6)"));
    EXPECT_EQ(grid.formulas().GetCellFormula(7, 4), QStringLiteral("SUM(D3:D6)"));
    // The fourth record sits on row 6. Its copied formula is renumbered to its own row and gives 5
    // * 1.2 = 6.
    EXPECT_EQ(grid.formulas().GetCellFormula(6, 4), QStringLiteral("B6*C6"));
    EXPECT_EQ(grid.formulas().CellTextAt(6, 4), QStringLiteral("6"));
    EXPECT_EQ(grid.formulas().CellTextAt(7, 2), QStringLiteral("11"));
    EXPECT_EQ(grid.formulas().CellTextAt(7, 4), QStringLiteral("23"));
    EXPECT_EQ(grid.names().GetAliasCell(QStringLiteral("ShopName")), QStringLiteral("东门店"));

    // Each new record row has the formats of the last one and starts empty.
    const TableCell *price = grid.CellRecordAt(6, 3);
    EXPECT_EQ(price->m_nKind, 101);
    EXPECT_EQ(price->m_nFormatParam, 2);
    // The new row copies the E:F merge: E6 spans one extra column, and F6 is covered by it.
    EXPECT_EQ(grid.CellRecordAt(6, 5)->m_nSpanCols, 1);
    EXPECT_TRUE(grid.IsCellMerge(6, 6));

    // MoveNext stays on the last record row; the cursor there is the end.
    EXPECT_EQ(grid.names().GetCurRecordRow(), 6);
    EXPECT_TRUE(grid.names().IsEof());
    EXPECT_EQ(grid.names().GetFieldValue(QStringLiteral("name")), QStringLiteral("桃"));
    ASSERT_TRUE(grid.names().MoveFirst());
    // After MoveFirst, the cursor counts as the beginning.
    EXPECT_TRUE(grid.names().IsBof());
    // MovePrev on the first record still returns true and leaves the cursor on row 3.
    EXPECT_TRUE(grid.names().MovePrev());
    EXPECT_EQ(grid.names().GetCurRecordRow(), 3);
    // MoveTo takes a zero-based record index: 2 is the third record, "橙", on row 5.
    EXPECT_TRUE(grid.names().MoveTo(2));
    EXPECT_EQ(grid.names().GetFieldValue(QStringLiteral("Name")), QStringLiteral("橙"));
    // With four records, only indexes 0 to 3 are valid. Both misses fail and leave the cursor on
    // row 5.
    EXPECT_FALSE(grid.names().MoveTo(4));
    EXPECT_FALSE(grid.names().MoveTo(-1));
    EXPECT_EQ(grid.names().GetCurRecordRow(), 5);
}

// Three records with quantities 1, 2 and 4: one row is appended, so the range is A3:F5 and the
// totals are on row 6.
TEST_F(Listing, DeletedRecordsShrinkTheTotals)
{
    writeRecords({{"a", "1", "1"}, {"b", "2", "1"}, {"c", "4", "1"}});
    ASSERT_TRUE(grid.names().MoveLast());
    // Removing row 5 brings the totals back to row 5, and the sum shrinks to rows 3-4: 1 + 2 = 3.
    ASSERT_TRUE(grid.names().DeleteRecord()); // the last record row
    EXPECT_EQ(grid.formulas().GetCellFormula(5, 2), QStringLiteral("SUM(B3:B4)"));
    EXPECT_EQ(grid.formulas().CellTextAt(5, 2), QStringLiteral("3"));
    // The cursor moves back to the new last record row.
    EXPECT_EQ(grid.names().GetCurRecordRow(), 4);
    ASSERT_TRUE(grid.names().MoveFirst());
    // Deleting row 3 shifts "b" up to row 3. The totals move to row 4 and sum only B3, which gives
    // 2.
    ASSERT_TRUE(grid.names().DeleteRecord()); // the first one
    EXPECT_EQ(grid.formulas().GetCellFormula(4, 2), QStringLiteral("SUM(B3:B3)"));
    EXPECT_EQ(grid.formulas().CellTextAt(4, 2), QStringLiteral("2"));
    EXPECT_EQ(grid.names().GetRecordCount(), 1);
    // The last delete empties the range. Moving to the first record and appending both fail
    // afterwards.
    ASSERT_TRUE(grid.names().DeleteRecord()); // the only one left: the range is empty
    EXPECT_EQ(grid.names().GetRecordCount(), 0);
    EXPECT_FALSE(grid.names().MoveFirst());
    EXPECT_FALSE(grid.names().AppendRecord());
    // The total reads nothing any more, and says so in its formula.
    EXPECT_EQ(grid.formulas().CellTextAt(3, 2), QStringLiteral("0"));
    // The range's start reference is lost, so the formula keeps #REF!. The shown value is 0.
    EXPECT_EQ(grid.formulas().GetCellFormula(3, 2), QStringLiteral("SUM(#REF!:B2)"));
}

TEST_F(Listing, InsertedRowsAndColumnsMoveTheRangeAndItsFields)
{
    ASSERT_TRUE(grid.names().MoveFirst());
    // The insert happens at the cursor on row 3. The start stays at A3 and the end grows to F5,
    // and the totals' references shift down to B4:B5.
    EXPECT_TRUE(grid.names().InsertRecord()); // before the first record row: the range grows at its end
    EXPECT_EQ(grid.names().GetVoRecordRangeStartCell(), QStringLiteral("A3"));
    EXPECT_EQ(grid.names().GetVoRecordRangeEndCell(), QStringLiteral("F5"));
    EXPECT_EQ(grid.formulas().GetCellFormula(6, 2), QStringLiteral("SUM(B4:B5)"));

    // InsertRow returns the number of rows inserted. A row above the range moves its start and the
    // cursor down by one.
    EXPECT_EQ(grid.structure().InsertRow(1), 1); // above the range: it moves down
    EXPECT_EQ(grid.names().GetVoRecordRangeStartCell(), QStringLiteral("A4"));
    EXPECT_EQ(grid.names().GetCurRecordRow(), 4);

    // A column inserted at the range's first column moves the whole range and every field column
    // right by one.
    EXPECT_EQ(grid.structure().InsertCol(1), 1); // at the first record column: the range moves right
    EXPECT_EQ(grid.names().GetVoRecordRangeStartCell(), QStringLiteral("B4"));
    EXPECT_EQ(grid.names().GetFieldCol(QStringLiteral("Name")), 2);
    // GetFieldColStr takes a zero-based field index and returns the column letters.
    EXPECT_EQ(grid.names().GetFieldColStr(0), QStringLiteral("B"));

    // After the insert, the fields sit on columns 2, 3 and 4. Deleting column 3 drops Qty, and
    // Price moves from 4 to 3.
    EXPECT_TRUE(grid.structure().DeleteCol(3)); // the Qty column: its field goes, Price moves left
    EXPECT_EQ(grid.names().GetFieldCount(), 2);
    EXPECT_EQ(grid.names().GetFieldCol(QStringLiteral("Qty")), -1);
    EXPECT_EQ(grid.names().GetFieldCol(QStringLiteral("Price")), 3);
    // The end had moved from F to G and back again, and the rows from 5 to 6 after the inserted
    // row.
    EXPECT_EQ(grid.names().GetVoRecordRangeEndCell(), QStringLiteral("F6"));
    // GetCellAlias also reports a field name for a cell in a field column on a record row. The
    // shop alias has moved from A1 to B2.
    EXPECT_EQ(grid.names().GetCellAlias(5, 3), QStringLiteral("Price"));
    EXPECT_EQ(grid.names().GetCellAlias(2, 2), QStringLiteral("ShopName"));
}

// Column 30 is AD and column 31 is AE, so the formulas use two-letter column references. The test
// checks that the copy renumbers the rows without breaking the letters.
TEST_F(Listing, RecordRowsCopyRowFormulasPastColumnZ)
{
    grid.ResetTable(5, 32, 1, 1);
    ASSERT_TRUE(grid.names().SetVoRecordRange(QStringLiteral("A2"), QStringLiteral("AE3")));
    grid.formulas().SetCellFormula(3, 30, QStringLiteral("AB3*AC3"));
    grid.formulas().SetCellFormula(4, 30, QStringLiteral("SUM(AD2:AD3)"));
    // The new record row is row 4. Its AD formula becomes AB4*AC4, and the total moves to row 5
    // with its range stretched to AD4.
    ASSERT_TRUE(grid.names().AppendRecord());
    EXPECT_EQ(grid.formulas().GetCellFormula(4, 30), QStringLiteral("AB4*AC4"));
    EXPECT_EQ(grid.formulas().GetCellFormula(5, 30), QStringLiteral("SUM(AD2:AD4)"));
    grid.formulas().SetCellText(4, 28, QStringLiteral("3"));
    grid.formulas().SetCellText(4, 29, QStringLiteral("5"));
    // 3 * 5 = 15 on row 4. The other rows in the range add nothing because their AB and AC cells
    // are empty.
    EXPECT_EQ(grid.formulas().CellTextAt(5, 30), QStringLiteral("15"));
}

TEST_F(Listing, NamesAreFoundWithoutRegardToCase)
{
    EXPECT_TRUE(grid.names().AddCellAlias(QStringLiteral("B1"), QStringLiteral("Date"), QString()));
    // "DATE" on C1 is added as an alias of its own beside "Date", which brings the count to 3 with
    // ShopName.
    EXPECT_TRUE(grid.names().AddCellAlias(QStringLiteral("C1"), QStringLiteral("DATE"), QString()));
    EXPECT_EQ(grid.names().GetAliasCount(), 3);
    // A case-insensitive lookup returns the first matching alias, "Date" on B1.
    EXPECT_EQ(grid.names().GetAliasRowColStr(QStringLiteral("date")), QStringLiteral("B1"));
    // Adding an existing name at a new cell moves that alias instead of adding one: "Date" now
    // points at D1.
    EXPECT_TRUE(grid.names().AddCellAlias(QStringLiteral("D1"), QStringLiteral("Date"), QStringLiteral("moved")));
    EXPECT_EQ(grid.names().GetAliasRowColStr(QStringLiteral("Date")), QStringLiteral("D1"));
    // Alias indexes are zero-based in the order added: 0 ShopName, 1 Date, 2 DATE. Index 3 is past
    // the end and gives an empty name.
    EXPECT_EQ(grid.names().GetAliasRowCol(1), QStringLiteral("D1"));
    EXPECT_EQ(grid.names().GetAliasName(2), QStringLiteral("DATE"));
    EXPECT_EQ(grid.names().GetAliasName(3), QString());
    // The add is refused for an empty name, for a cell outside the 7-column table and for an
    // address with no column letters.
    EXPECT_FALSE(grid.names().AddCellAlias(QStringLiteral("D1"), QString(), QString()));
    EXPECT_FALSE(grid.names().AddCellAlias(QStringLiteral("Z99"), QStringLiteral("Far"), QString()));
    EXPECT_FALSE(grid.names().AddCellAlias(QStringLiteral("99"), QStringLiteral("Far"), QString()));
    EXPECT_TRUE(grid.names().EditCellAlias(QStringLiteral("date"), QStringLiteral("Day")));
    EXPECT_FALSE(grid.names().EditCellAlias(QStringLiteral("none"), QStringLiteral("x")));
    // Delete finds "Day" by case-insensitive lookup. A second delete finds nothing and returns
    // false.
    EXPECT_TRUE(grid.names().DeleteCellAlias(QStringLiteral("DAY")));
    EXPECT_FALSE(grid.names().DeleteCellAlias(QStringLiteral("DAY")));
    EXPECT_FALSE(grid.names().SetAliasCell(QStringLiteral("none"), QStringLiteral("x")));

    // Fields: one per column, a new name replaces the column's entry and drops its link.
    EXPECT_TRUE(grid.names().ADOFieldLinkToVoField(QStringLiteral("商品名称"), QStringLiteral("NAME")));
    // Column 1 already has a field, so the new name replaces it and the field count stays at 3.
    EXPECT_TRUE(grid.names().AddFieldName(1, QStringLiteral("Goods"), QString()));
    EXPECT_EQ(grid.names().GetFieldCount(), 3);
    EXPECT_EQ(grid.names().GetFieldName(9), QStringLiteral("Price"));
    // The old name no longer resolves, and the link made to it is gone as well.
    EXPECT_FALSE(grid.names().SetFieldValue(QStringLiteral("Name"), QStringLiteral("x")));
    EXPECT_TRUE(grid.names().SetFieldValue(QStringLiteral("goods"), QStringLiteral("x")));
    EXPECT_FALSE(grid.names().DeleteLinkToVoField(QStringLiteral("Name")));
    EXPECT_TRUE(grid.names().EditFieldName(QStringLiteral("GOODS"), QStringLiteral("Item")));
    EXPECT_EQ(grid.names().GetFieldCol(QStringLiteral("item")), 1);
    // Column 40 lies beyond the table's 7 columns.
    EXPECT_FALSE(grid.names().AddFieldName(40, QStringLiteral("Far"), QString()));

    // A cleared range has no records and no fields.
    EXPECT_TRUE(grid.names().SetVoRecordRange(QString(), QString()));
    EXPECT_EQ(grid.names().GetRecordCount(), 0);
    EXPECT_EQ(grid.names().GetFieldCount(), 0);
    EXPECT_FALSE(grid.names().MoveFirst());
    EXPECT_FALSE(grid.names().MoveNext());
    EXPECT_EQ(grid.names().GetFieldCol(QStringLiteral("Item")), -1);
    EXPECT_FALSE(grid.names().SetVoRecordRange(QStringLiteral("A3"), QStringLiteral("3")));

    // A fresh table counts its corner cell as a range of one record; a band counts its groups.
    grid.ResetTable(4, 4, 1, 1);
    // After ResetTable, the record count is 1 even though no range was set.
    EXPECT_EQ(grid.names().GetRecordCount(), 1);
    // Once a group record is attached, the count follows the number of group spans, here 2.
    grid.table().attachments().group = GroupRecord{};
    grid.table().groupSpans() = {{0, 2, 3}, {1, 4, 5}};
    EXPECT_EQ(grid.names().GetRecordCount(), 2);
}

TEST_F(Listing, TheCursorBeyondTheLastRowIsPulledBack)
{
    // The cursor is forced past the range's last row, 4.
    grid.table().recordRange().currentRow = 9;
    EXPECT_TRUE(grid.names().IsEof());
    // Reading the cursor clamps it back to the range's last row.
    EXPECT_EQ(grid.names().GetCurRecordRow(), 4);
}

TEST_F(Listing, TransparentCellsTakeTheTableBackground)
{
    // The table background is set in the header, so the result shows where the cell's new colour
    // came from.
    grid.table().header().m_crBack = 0x00EEDDCC;
    EXPECT_TRUE(grid.cells().SetAliasCellTransParent(QStringLiteral("ShopName")));
    // Making the ShopName cell transparent copies the header background into A1's back colour.
    EXPECT_EQ(grid.CellRecordAt(1, 1)->m_crBack, 0x00EEDDCCu);
    EXPECT_TRUE(grid.cells().SetCellTransParent(QStringLiteral("B2")));
    // Column 40 lies outside the table, so the call fails.
    EXPECT_FALSE(grid.cells().SetCellTransParent1(0, 40));
    EXPECT_FALSE(grid.cells().SetAliasCellTransParent(QStringLiteral("none")));
}

TEST_F(Listing, TransparentCellsMarkTheDocumentChangedWhateverTheAnswer)
{
    // Each call is run once. Some of them fail on purpose: a cell outside the table, an address
    // that is not a cell and an unknown alias.
    const std::function<bool()> calls[] = {
        [&] { return grid.cells().SetCellTransParent1(1, 1); },
        [&] { return grid.cells().SetCellTransParent1(0, 40); },
        [&] { return grid.cells().SetCellTransParent(QStringLiteral("not a cell")); },
        [&] { return grid.cells().SetAliasCellTransParent(QStringLiteral("none")); },
    };
    for (const auto &call : calls) {
        // The flag is cleared before each call so that every call has to set it on its own,
        // whatever it returns.
        grid.SetModified(false);
        call();
        EXPECT_TRUE(grid.IsModified());
    }
}

} // namespace
