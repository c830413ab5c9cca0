// A host filling a listing record by record through the control's members: the total under the
// records is right once the host's turn ends, and it was computed once, not after every record.
#include "ControlFixture.h"

#include "reportcontrol/grid/model/CellTable.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using com::Variant;
using control_test::Control;

TEST(RecordWrites, AHostsAppendsComputeTheTotalOnce)
{
    Control c;
    c.call(QStringLiteral("CreateTable"), {Variant(qint16(4)), Variant(qint16(4))});
    c.call(QStringLiteral("SetVoRecordRange"), {Variant("A2"), Variant("C2")});
    c.call(QStringLiteral("AddFieldName"), {Variant(qint16(1)), Variant("编码"), Variant("")});
    c.call(QStringLiteral("AddFieldName"), {Variant(qint16(3)), Variant("数量"), Variant("")});
    c.call(QStringLiteral("SetCell"), {Variant(qint16(3)), Variant(qint16(1)), Variant("合计")});
    c.call(QStringLiteral("SetCellFormula"), {Variant(qint16(3)), Variant(qint16(3)), Variant("SUM(C2:C2)")});
    vorlyn::CellTable &table = c.ctrl().grid().table();
    const quint64 before = table.recalcCount();

    constexpr int kRecords = 400;
    for (int i = 1; i <= kRecords; ++i) {
        if (i > 1) {
            ASSERT_EQ(c.call(QStringLiteral("AppendRecord")), Variant(true));
            ASSERT_EQ(c.call(QStringLiteral("MoveNext")), Variant(true));
        }
        c.call(QStringLiteral("SetFieldValue"), {Variant("编码"), Variant(QStringLiteral("G%1").arg(i))});
        c.call(QStringLiteral("SetFieldValue"), {Variant("数量"), Variant(QString::number(i))});
    }
    EXPECT_EQ(c.call(QStringLiteral("GetRecordCount")), Variant(qint16(kRecords)));
    // The host's turn ends: the window's thread computes the total.
    QCoreApplication::processEvents();
    const int totalRow = kRecords + 2;
    EXPECT_EQ(table.cellFormula(totalRow, 3), QStringLiteral("SUM(C2:C%1)").arg(kRecords + 1));
    EXPECT_EQ(table.cellText(totalRow, 3), QString::number(kRecords * (kRecords + 1) / 2));
    EXPECT_EQ(table.recalcCount() - before, 1u);

    // A record written after: anything else the host asks sees the total computed again.
    c.call(QStringLiteral("SetFieldValue"), {Variant("数量"), Variant("0")});
    EXPECT_EQ(c.call(QStringLiteral("GetCell"), {Variant(qint16(totalRow)), Variant(qint16(3))}),
              Variant(QString::number(kRecords * (kRecords + 1) / 2 - kRecords)));
    EXPECT_EQ(table.recalcCount() - before, 2u);
}

} // namespace
