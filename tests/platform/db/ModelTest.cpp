/*
 * Tests that a RecordsetModel stays in step with the Recordset it is given, over three goods
 * ordered by code. The model shares the recordset's current row in both directions and reports it
 * through currentRowChanged. Edits, additions and deletions made through the recordset reach the
 * grid as dataChanged, rowsInserted and rowsRemoved, with no requery. Chosen columns can carry
 * their own headers. A recordset replaced behind the model's pointer shows only after refresh(),
 * and a requery resets the model.
 */
#include "Fixture.h"

#include "platform/db/RecordsetModel.h"

#include <QSignalSpy>

namespace {

using namespace dbtest;
using db::Value;

class Model : public DbTest {
protected:
    void SetUp() override
    {
        // Ordered by code, the three goods are rows 0 to 2: 000001, 000002 and 100004.
        mis = makeShop(QStringLiteral("Mis"), {{"000001", "大米", 2.5}, {"000002", "Apple", 3.75}, {"100004", "花生油", 45.8}});
        rs = mis.openRecordset(QStringLiteral("select 编码, 品名, 单价1 from 商品信息 order by 编码"));
        // The model keeps the address of the rs member. A later assignment to rs, as in the last
        // test, changes what the model reads without a new setRecordset call.
        model.setRecordset(&rs);
    }
    // The fields are declared in this order so the model is destroyed first, then the recordset,
    // then the database it reads.
    db::Database mis;
    db::Recordset rs;
    db::RecordsetModel model;
};

TEST_F(Model, ShowsTheRowsAndSharesTheCurrentRow)
{
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("品名"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("花生油"));
    // The price 45.8 is stored as currency and is shown without trailing zeros.
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("45.8"));
    // A recordset opens on its first row, so the model's current row starts at 0.
    EXPECT_EQ(model.currentRow(), 0);

    QSignalSpy moved(&model, &db::RecordsetModel::currentRowChanged);
    // Moving the recordset, not the model, must still emit exactly one currentRowChanged, here
    // with the last row, 2.
    rs.moveLast();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 2);
    // Setting the model's row moves the recordset too: row 1 is code 000002.
    model.setCurrentRow(1);
    EXPECT_EQ(rs["编码"].toString(), QStringLiteral("000002"));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 1);
    // A find on the recordset also moves the model, back to row 0 (大米).
    rs.findFirst(QStringLiteral("品名 = '大米'"));
    EXPECT_EQ(model.currentRow(), 0);
}

TEST_F(Model, WritesThroughTheRecordsetShowWithoutRequery)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The edit happens on row 1, so the one dataChanged signal must carry row 1.
    rs.moveNext();
    rs.edit();
    rs.setValue(QStringLiteral("品名"), Value("苹果"));
    rs.update();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("苹果"));

    // The new code 000009 sorts before 100004, but an added row comes at the end, so the model
    // shows it as row 3 of 4.
    rs.addNew();
    rs.setValue(QStringLiteral("编码"), Value("000009"));
    rs.update();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("000009"));

    // Deleting row 0 removes it from the model at once. The deleted row stays current in the
    // recordset, so the model reports -1 until the next move.
    rs.moveFirst();
    rs.remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.currentRow(), -1);
    // After the delete, moveNext lands on the former row 1, which is now row 0 and carries the
    // name edited above.
    rs.moveNext();
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("苹果"));

    // Another connection's change shows once the grid reads the row again.
    db::Database::open(path(QStringLiteral("Mis"))).execute(QStringLiteral("update 商品信息 set 品名 = '青苹果' where 编码 = '000002'"));
    // The move makes the grid read row 0 again, so the other connection's update shows without a
    // requery.
    rs.moveNext();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("青苹果"));
}

TEST_F(Model, ChosenColumnsAndANewRecordset)
{
    // An empty header falls back to the column's own name, as row 187 checks.
    model.setColumns({QStringLiteral("品名"), QStringLiteral("单价1")}, {QStringLiteral("名称"), QString()});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("单价1"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("大米"));

    // Only prices 3.75 and 45.8 exceed 3, so the new set has 2 rows. The model shows 0 until
    // refresh() makes it read the new recordset.
    rs = mis.openRecordset(QStringLiteral("select 编码, 品名, 单价1 from 商品信息 where 单价1 > 3"));
    EXPECT_EQ(model.rowCount(), 0); // until refreshed
    model.refresh();
    EXPECT_EQ(model.rowCount(), 2);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A requery takes the rows again, so the model announces a full reset instead of row changes.
    rs.requery();
    EXPECT_EQ(reset.count(), 1);
}

} // namespace
