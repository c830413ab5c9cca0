// The report model without any window: a template built on a CellTable, written to a report file
// and read back into another; records filled into its record range under a total row. The test
// links the model and the report file layer only, so the linker holds both to needing no widget.
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/RecordFill.h"
#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/grid/file/ReportTable.h"
#include "reportcontrol/grid/model/TableCell.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace vorlyn;

namespace {

// A sales listing as a template generator makes it: a merged title, a heading row, one record row
// of three linked fields, a total row under it and a doubled total beside.
void buildListing(CellTable &t)
{
    std::lock_guard lock(t.mutex());
    t.reset(6, 5, 1, 1);
    t.setNotScrollCount(2, 0);
    t.setTableScript(QStringLiteral("Vorlyn.SetCell 1, 1, \"ok\""));
    t.mergeCells(1, 1, 1, 3);
    t.setCellText(1, 1, QStringLiteral("商品销售汇总表"));
    t.addCellAlias(1, 1, QStringLiteral("标题"), QStringLiteral("报表标题"));
    const char *headings[] = {"编码", "品名", "数量"};
    for (int col = 1; col <= 3; ++col) {
        t.setCellText(2, col, QString::fromUtf8(headings[col - 1]));
        TableCell *cell = t.cellAt(2, col);
        cell->m_pLogFont = std::make_unique<CellFontRecord>();
        InitCellLogFont(*cell->m_pLogFont);
        cell->m_pLogFont->lfWeight = kWeightBold;
        cell->m_nBottomLineWidth = 2;
    }
    RecordRange &range = t.recordRange();
    range.firstRow = range.lastRow = range.currentRow = 3;
    range.firstCol = 1;
    range.lastCol = 3;
    for (int col = 1; col <= 3; ++col) {
        const QString name = QString::fromUtf8(headings[col - 1]);
        t.addFieldName(col, name, QString(), name, 0);
    }
    t.cellAt(3, 3)->m_nKind = 102;
    t.cellAt(3, 3)->m_nFormatParam = 2;
    t.setCellText(4, 1, QStringLiteral("合计"));
    t.setCellFormula(4, 3, QStringLiteral("SUM(C3:C3)"));
    t.setCellFormula(4, 4, QStringLiteral("C4*2"));
    t.recalcCell(4, 3);
    t.recalcCell(4, 4);
    t.pageSetup().notPrinted.append(t.cellAt(4, 4)->id());
}

// Records of a code, a name and a quantity; the quantity of record i is i.
class Sales final : public RecordSource {
public:
    explicit Sales(int count) : count_(count) {}
    int fieldIndex(const QString &name) override
    {
        const QStringList fields{QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("数量")};
        return int(fields.indexOf(name));
    }
    bool atEnd() override { return at_ > count_; }
    void moveNext() override { ++at_; }
    std::optional<QString> fieldText(int index) override
    {
        switch (index) {
        case 0: return QStringLiteral("69%1").arg(at_, 11, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("商品%1").arg(at_);
        default: return QString::number(at_);
        }
    }
    int read() const { return at_ - 1; }

private:
    int count_;
    int at_ = 1;
};

TEST(ReportModel, ATemplateBuiltOnTheModelComesBackFromItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("销售汇总.vO"));
    CellTable made;
    buildListing(made);
    saveReport(made, path);

    CellTable t;
    ASSERT_TRUE(openReport(t, path));
    std::lock_guard lock(t.mutex());
    EXPECT_EQ(t.rowCount(), 6);
    EXPECT_EQ(t.colCount(), 5);
    EXPECT_EQ(t.notScrollRows(), 2);
    EXPECT_EQ(t.tableScript(), QStringLiteral("Vorlyn.SetCell 1, 1, \"ok\""));
    EXPECT_EQ(t.cellText(1, 1), QStringLiteral("商品销售汇总表"));
    EXPECT_EQ(t.cellAt(1, 3)->m_bCovered, 1);
    EXPECT_EQ(t.cellAt(1, 1)->areaLastCol(), 3);
    EXPECT_EQ(t.aliasCell(QStringLiteral("标题")), t.cellAt(1, 1));
    ASSERT_TRUE(t.cellAt(2, 2)->m_pLogFont);
    EXPECT_EQ(t.cellAt(2, 2)->m_pLogFont->lfWeight, kWeightBold);
    EXPECT_EQ(t.cellAt(2, 2)->m_nBottomLineWidth, 2);
    EXPECT_EQ(t.cellAt(3, 3)->m_nKind, 102);
    EXPECT_EQ(t.cellAt(3, 3)->m_nFormatParam, 2);
    EXPECT_EQ(t.recordRange().firstRow, 3);
    EXPECT_EQ(t.recordRange().lastCol, 3);
    EXPECT_EQ(t.fieldCol(QStringLiteral("品名")), 2);
    EXPECT_EQ(t.findField(QStringLiteral("数量"))->linkedField, QStringLiteral("数量"));
    EXPECT_EQ(t.cellFormula(4, 3), QStringLiteral("SUM(C3:C3)"));
    EXPECT_EQ(t.cellFormula(4, 4), QStringLiteral("C4*2"));
    EXPECT_EQ(t.linkNodeText(3, 3), QStringLiteral("4:3;"));
    ASSERT_EQ(t.pageSetup().notPrinted.size(), 1);
    EXPECT_EQ(t.pageSetup().notPrinted.front(), t.cellAt(4, 4)->id());
    // What was read is the model: written again, it gives the same records, section by section.
    const auto again = encodeReportSections(snapshotReport(t));
    const auto first = encodeReportSections(snapshotReport(made));
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i], first[i]) << int(first[i].first);
}

TEST(ReportModel, ATotalRowIsComputedOncePerFill)
{
    struct Case {
        const char *name;
        int records;
        int stopAfter; // 0: never
        int rows;      // record rows the range ends with
        qint64 total;
    } cases[] = {
        {"a listing", 300, 0, 300, 300 * 301 / 2},
        {"no records: one emptied row", 0, 0, 1, 0},
        {"stopped: the rows written stay", 300, 40, 41, 40 * 41 / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CellTable t;
        buildListing(t);
        Sales sales(c.records);
        RecordFillOptions options;
        options.shouldStop = [&] { return c.stopAfter && sales.read() == c.stopAfter; };
        const quint64 before = t.recalcCount();
        fillRecordRange(t, sales, options);

        std::lock_guard lock(t.mutex());
        const RecordRange &range = t.recordRange();
        EXPECT_EQ(range.lastRow - range.firstRow + 1, c.rows);
        const int totalRow = range.lastRow + 1;
        EXPECT_EQ(t.cellFormula(totalRow, 3), QStringLiteral("SUM(C3:C%1)").arg(range.lastRow));
        EXPECT_EQ(t.cellText(totalRow, 3), QString::number(c.total));
        EXPECT_EQ(t.cellText(totalRow, 4), QString::number(2 * c.total));
        // The total and the cell that reads it, once each, whatever the number of records.
        EXPECT_EQ(t.recalcCount() - before, 2u);
    }
}

} // namespace
