// The group fill and the multi-row fill on the model's table, with no window: a grouped sales report
// and a goods list of two-row blocks filled from SQLite work files the tests make, checked as whole
// grids (texts, merges, formulas), their XML twins, a second fill, no records, a failing database,
// a stop and a restart.
#include "reportcontrol/ado/OpenFillQuery.h"
#include "reportcontrol/control/RecordsetSource.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/CellTexts.h"
#include "reportcontrol/grid/model/GroupFill.h"
#include "reportcontrol/grid/model/MultiRowFill.h"
#include "reportcontrol/grid/file/ReportTable.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/xml/CXmlDoc.h"

#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stdexcept>

using namespace vorlyn;

// Grid dumps read as text in a failure.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// One line of the work table: a department (null: none), an item and an amount.
struct Line {
    const char *dept;
    const char *item;
    int amount;
};

// A work file with the table 销售 (dept, item, amount) and the table 商品 (Name, Price).
class WorkFile {
public:
    explicit WorkFile(const std::vector<Line> &lines) : path_(dir_.filePath(QStringLiteral("Query")))
    {
        db::Database db = db::Database::create(path_);
        db.execute(QStringLiteral("create table 销售 (序号 long, dept text(10), item text(20), amount long)"));
        db.execute(QStringLiteral("create table 商品 (序号 long, Name text(20), Price long)"));
        int n = 0;
        for (const Line &line : lines) {
            ++n;
            db.execute(QStringLiteral("insert into 销售 values (?, ?, ?, ?)"),
                       {n, line.dept ? db::Value(QString::fromUtf8(line.dept)) : db::Value(), QString::fromUtf8(line.item),
                        line.amount});
            db.execute(QStringLiteral("insert into 商品 values (?, ?, ?)"), {n, QString::fromUtf8(line.item), line.amount});
        }
    }
    QString connection() const
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(path_);
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

const QString kSales = QStringLiteral("select dept, item, amount from 销售 order by dept, 序号");
const QString kGoods = QStringLiteral("select Name, Price from 商品 order by 序号");

// A query open as a fill opens it.
struct Query {
    Query(const WorkFile &file, const QString &sql)
    {
        const bool opened = OpenFillQuery(file.connection(), sql, database, recordset, [](const QString &text) {
            ADD_FAILURE() << text.toStdString();
        });
        EXPECT_TRUE(opened);
        source = std::make_unique<RecordsetSource>(*recordset);
    }
    CADODataBase database;
    std::unique_ptr<CADORecordset> recordset;
    std::unique_ptr<RecordsetSource> source;
};

// The records of another source until `failAt` of them were read; then the database fails.
class FailingSource final : public RecordSource {
public:
    FailingSource(RecordSource &inner, int failAt) : inner_(inner), left_(failAt) {}
    int fieldIndex(const QString &name) override { return inner_.fieldIndex(name); }
    bool atEnd() override { return inner_.atEnd(); }
    void moveNext() override
    {
        if (--left_ == 0)
            throw std::runtime_error("the connection to the database was lost");
        inner_.moveNext();
    }
    std::optional<QString> fieldText(int index) override { return inner_.fieldText(index); }

private:
    RecordSource &inner_;
    int left_;
};

// The grid as text, a line per body row: each cell's text ("~" for a cell inside a merged area),
// with "=" and its formula after it; without `values`, a formula cell shows only its formula.
QStringList dump(const CellTable &t, bool values = true)
{
    std::lock_guard lock(t.mutex());
    QStringList rows;
    for (int r = 1; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < t.colCount(); ++c) {
            const TableCell &cell = *t.cellAt(r, c);
            QString text = cell.m_bCovered ? QStringLiteral("~") : cell.m_strText;
            if (!cell.m_aFormula.isEmpty())
                text = (values ? text : QString()) + u'=' + FormulaTokensToText(t, cell);
            cells << text;
        }
        rows << cells.join(u'|');
    }
    return rows;
}

QList<GroupSpan> spans(const CellTable &t)
{
    std::lock_guard lock(t.mutex());
    return t.groupSpans();
}

// The fields of the sales lines, Dept, Item and Amount, in columns 1 to 3, linked to the work table's.
void addSalesFields(CellTable &t)
{
    t.addFieldName(1, QStringLiteral("Dept"), QString(), QStringLiteral("dept"), 0);
    t.addFieldName(2, QStringLiteral("Item"), QString(), QStringLiteral("item"), 0);
    t.addFieldName(3, QStringLiteral("Amount"), QString(), QStringLiteral("amount"), 0);
}

// A grouped sales report: the band is rows 5 to 7, a header row with the department in the alias
// named after the order field, the detail row 6 (the record range) and a footer row that sums the
// group's amounts; below it the grand total of the field Amount.
void groupedReport(CellTable &t)
{
    std::lock_guard lock(t.mutex());
    t.reset(9, 4, 1, 1);
    t.setCellText(1, 1, QStringLiteral("部门销售"));
    t.setCellText(3, 1, QStringLiteral("部门"));
    t.setCellText(3, 2, QStringLiteral("品名"));
    t.setCellText(3, 3, QStringLiteral("金额"));
    t.addCellAlias(5, 1, QStringLiteral("DEPT"), QString());
    t.setCellText(5, 2, QStringLiteral("部门小组"));
    addSalesFields(t);
    t.recordRange() = RecordRange{6, 1, 6, 3, 0, 6};
    t.setCellText(7, 2, QStringLiteral("小计"));
    t.setCellFormula(7, 3, QStringLiteral("SUM(C6:C6)"));
    t.setCellText(8, 2, QStringLiteral("合计"));
    t.setCellFormula(8, 3, QStringLiteral("SUMG(\"Amount\")"));
    ASSERT_TRUE(SetGroupRange(t, 5, 7));
}

BandFillResult fillGroup(CellTable &t, RecordSource &records, const QString &orderField)
{
    CGroupFill fill(t);
    const GroupRangeRecord band = *t.attachments().group;
    EXPECT_TRUE(fill.InitGroupFill(band));
    return fill.FillGroup(records, orderField);
}

BandFillResult fillGroup(CellTable &t, const WorkFile &file, const QString &sql = kSales)
{
    Query query(file, sql);
    return fillGroup(t, *query.source, GetOrderField(sql));
}

// The lines as an XML section of the interchange, GBK-encoded: the sales lines (dept, item, amount)
// of a GROUP_ROWDATA with its ORDER_FIELD, or the goods (Name, Price) of a MULTI_ROWS.
QByteArray xmlOf(const std::vector<Line> &lines, bool group, const char *orderField = "dept")
{
    const QString section = group ? QStringLiteral("GROUP_ROWDATA") : QStringLiteral("MULTI_ROWS");
    QString xml = QStringLiteral("<VORLYN><%1>").arg(section);
    if (group && orderField)
        xml += QStringLiteral("<ORDER_FIELD>%1</ORDER_FIELD>").arg(QLatin1String(orderField));
    for (const Line &line : lines) {
        const QString item = QString::fromUtf8(line.item);
        if (group)
            xml += QStringLiteral("<ROW><dept>%1</dept><item>%2</item><amount>%3</amount></ROW>")
                       .arg(QString::fromUtf8(line.dept), item)
                       .arg(line.amount);
        else
            xml += QStringLiteral("<ROW><Name>%1</Name><Price>%2</Price></ROW>").arg(item).arg(line.amount);
    }
    return text::toGbk(xml + QStringLiteral("</%1></VORLYN>").arg(section));
}

// The document positioned inside its section, as the XML import hands it to a fill.
void enterSection(CXmlDoc &doc, const QByteArray &xml)
{
    ASSERT_TRUE(doc.LoadDocument(xml));
    ASSERT_TRUE(doc.FindElement());
    ASSERT_TRUE(doc.EnterElement());
}

BandFillResult fillGroupFromXml(CellTable &t, const QByteArray &xml)
{
    CXmlDoc doc;
    enterSection(doc, xml);
    CGroupFill fill(t);
    EXPECT_TRUE(fill.InitGroupFill(*t.attachments().group));
    return fill.FillGroupFromXml(doc);
}

BandFillResult fillRowsFromXml(CellTable &t, const QByteArray &xml)
{
    CXmlDoc doc;
    enterSection(doc, xml);
    CMultiRowFill fill(t);
    const MultiRowsRecord band = *t.attachments().multiRows;
    EXPECT_TRUE(fill.InitMultiRowFill(band.firstRow, band.lastRow));
    return fill.FillMultiRowsFromXml(doc);
}

const std::vector<Line> kXXY = {{"X", "a", 15}, {"X", "b", 20}, {"Y", "c", 40}};

TEST(GroupFill, RepeatsTheBandForEachGroupWithItsSubtotalAndTheGrandTotalBelow)
{
    WorkFile file(kXXY);
    CellTable t;
    groupedReport(t);
    const BandFillResult result = fillGroup(t, file);
    EXPECT_EQ(result.end, BandFillResult::End::Done);
    EXPECT_EQ(result.records, 3);
    const QStringList filled = {
        "部门销售||", "||", "部门|品名|金额", "||",
        "X|部门小组|", "X|a|15", "X|b|20", "|小计|35=SUM(C6:C7)",
        "Y|部门小组|", "Y|c|40", "|小计|40=SUM(C10:C10)",
        "|合计|75=SUMG(\"Amount\")",
    };
    EXPECT_EQ(dump(t), filled);
    EXPECT_EQ(spans(t), (QList<GroupSpan>{{0, 5, 8}, {1, 9, 11}}));
    std::lock_guard lock(t.mutex());
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.groupTotals().value(QStringLiteral("Amount")), QStringLiteral("75.000000"));
    // The record rows went into the groups: the completion names the range's first row, the row
    // above it and no record.
    EXPECT_EQ((std::pair{result.firstRow, result.lastRow}), (std::pair{6, 5}));
    EXPECT_EQ(t.recordRange().recordCount, 0);

    // The same records from an XML section give the same grid.
    CellTable twin;
    groupedReport(twin);
    EXPECT_EQ(fillGroupFromXml(twin, xmlOf(kXXY, true)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(twin), filled);
    EXPECT_EQ(spans(twin), spans(t));
}

TEST(GroupFill, EverySubtotalIsTheSumOfItsRecordRows)
{
    // Groups of one record, of records without a department, of three.
    WorkFile file({{"X", "a", 1}, {nullptr, "b", 2}, {nullptr, "c", 3}, {"Y", "d", 4}, {"Y", "e", 5}, {"Y", "f", 6},
                   {"Z", "g", 7}});
    CellTable t;
    groupedReport(t);
    ASSERT_EQ(fillGroup(t, file).end, BandFillResult::End::Done);
    std::lock_guard lock(t.mutex());
    ASSERT_EQ(t.groupSpans().size(), 4);
    QStringList keys;
    for (const GroupSpan &span : t.groupSpans()) {
        int sum = 0;
        for (int r = span.firstRow + 1; r < span.lastRow; ++r)
            sum += t.cellText(r, 3).toInt();
        EXPECT_EQ(t.cellText(span.lastRow, 3), QString::number(sum)) << span.group;
        keys << t.cellText(span.firstRow, 1);
    }
    EXPECT_EQ(keys, (QStringList{"", "X", "Y", "Z"}));
    EXPECT_EQ(t.cellText(t.rowCount() - 1, 3), QStringLiteral("28"));
}

// The groups on a table whose row limit leaves room for only some of them: those that fit are placed
// whole, the first that does not is cut to the records that fit beside its header and footer, the
// later ones are left out; with no room for one record the band stays as the report gave it. The
// six rows outside the band stay; X takes four rows (header, two records, footer), Y three.
TEST(GroupFill, GroupsBeyondTheTablesRowLimitAreCutAndLeftOut)
{
    const struct Case {
        int limit;
        int records;
        bool truncated;
        QList<GroupSpan> spans;
        const char *total; // the grand total below the band
    } cases[] = {
        {13, 3, false, {{0, 5, 8}, {1, 9, 11}}, "75"},
        {12, 2, true, {{0, 5, 8}}, "35"},
        {9, 1, true, {{0, 5, 7}}, "15"},
        {8, 0, true, {}, nullptr},
    };
    WorkFile file(kXXY);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        CellTable t;
        groupedReport(t);
        {
            std::lock_guard lock(t.mutex());
            t.setRowLimit(c.limit);
        }
        const BandFillResult result = fillGroup(t, file);
        EXPECT_EQ(result.end, BandFillResult::End::Done);
        EXPECT_EQ(result.records, c.records);
        EXPECT_EQ(result.truncated, c.truncated);
        EXPECT_EQ(spans(t), c.spans);
        std::lock_guard lock(t.mutex());
        if (c.total) {
            EXPECT_EQ(t.rowCount(), 6 + c.spans.back().lastRow - 4);
            EXPECT_EQ(t.cellText(t.rowCount() - 1, 3), QString::fromUtf8(c.total));
        } else {
            EXPECT_EQ(t.rowCount(), 9);
            EXPECT_EQ(t.cellText(6, 1), QString());
            EXPECT_EQ(t.cellText(7, 2), QStringLiteral("小计"));
        }
    }
}

// A grouped report whose band has two header rows (the key, then the group's total over its
// record rows) and two detail rows, each with a formula over its own row: every record row's
// formula reads that record's row, a record beyond the detail rows taking the last one's.
void twoRowDetailReport(CellTable &t)
{
    std::lock_guard lock(t.mutex());
    t.reset(11, 5, 1, 1);
    t.setCellText(3, 1, QStringLiteral("部门"));
    t.addCellAlias(5, 1, QStringLiteral("DEPT"), QString());
    t.setCellText(6, 2, QStringLiteral("组计"));
    t.setCellFormula(6, 3, QStringLiteral("SUM(C7:C8)"));
    addSalesFields(t);
    t.recordRange() = RecordRange{7, 1, 8, 3, 0, 7};
    t.setCellFormula(7, 4, QStringLiteral("C7*2"));
    t.setCellFormula(8, 4, QStringLiteral("C8*3"));
    t.setCellText(9, 2, QStringLiteral("小计"));
    t.setCellFormula(9, 4, QStringLiteral("SUM(D7:D8)"));
    t.setCellFormula(10, 3, QStringLiteral("SUMG(\"Amount\")"));
    ASSERT_TRUE(SetGroupRange(t, 5, 9));
}

TEST(GroupFill, EachRecordRowsFormulaReadsItsOwnRowUnderTwoHeaderRows)
{
    const std::vector<Line> lines = {{"X", "a", 15}, {"X", "b", 20}, {"X", "c", 7}, {"Y", "d", 40}};
    WorkFile file(lines);
    CellTable t;
    twoRowDetailReport(t);
    ASSERT_EQ(fillGroup(t, file).end, BandFillResult::End::Done);
    const QStringList filled = {
        "|||", "|||", "部门|||", "|||",
        "X|||", "|组计|42=SUM(C7:C9)|",
        "X|a|15|30=C7*2", "X|b|20|60=C8*3", "X|c|7|21=C9*3",
        "|小计||111=SUM(D7:D9)",
        "Y|||", "|组计|40=SUM(C13:C13)|",
        "Y|d|40|80=C13*2",
        "|小计||80=SUM(D13:D13)",
        "||82=SUMG(\"Amount\")|",
    };
    EXPECT_EQ(dump(t), filled);
    EXPECT_EQ(spans(t), (QList<GroupSpan>{{0, 5, 10}, {1, 11, 14}}));

    CellTable twin;
    twoRowDetailReport(twin);
    ASSERT_EQ(fillGroupFromXml(twin, xmlOf(lines, true)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(twin), filled);
}

TEST(GroupFill, ASecondFillStartsFromTheReportsBandAndNoRecordsLeaveItAsItWas)
{
    WorkFile xxy(kXXY);
    WorkFile justY({{"Y", "c", 40}});
    WorkFile none({});

    CellTable template_;
    groupedReport(template_);
    CellTable onlyY;
    groupedReport(onlyY);
    ASSERT_EQ(fillGroup(onlyY, justY).end, BandFillResult::End::Done);

    CellTable t;
    groupedReport(t);
    ASSERT_EQ(fillGroup(t, xxy).end, BandFillResult::End::Done);
    const QStringList first = dump(t);
    ASSERT_EQ(fillGroup(t, xxy).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), first);
    EXPECT_EQ(spans(t), (QList<GroupSpan>{{0, 5, 8}, {1, 9, 11}}));
    // Fewer records: the grid is the one a first fill gives.
    ASSERT_EQ(fillGroup(t, justY).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), dump(onlyY));
    // No records: the band as the report gave it, its record rows too, and no group.
    EXPECT_EQ(fillGroup(t, none).end, BandFillResult::End::Done);
    QStringList empty = dump(template_);
    empty[7] = "|合计|0=SUMG(\"Amount\")"; // the grand total of no record
    EXPECT_EQ(dump(t), empty);
    EXPECT_TRUE(spans(t).isEmpty());
    // The XML twins fill the same way.
    ASSERT_EQ(fillGroupFromXml(t, xmlOf(kXXY, true)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), first);
    ASSERT_EQ(fillGroupFromXml(t, xmlOf({}, true)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), empty);
    std::lock_guard lock(t.mutex());
    EXPECT_EQ((std::pair{t.recordRange().firstRow, t.recordRange().lastRow}), (std::pair{6, 6}));
    EXPECT_EQ(t.recordCount(), 0);
}

TEST(GroupFill, AFailingDatabaseOrAMissingOrderByLeavesTheGridAsItWas)
{
    WorkFile file(kXXY);
    CellTable t;
    groupedReport(t);
    const QStringList before = dump(t);
    {
        Query query(file, kSales);
        FailingSource failing(*query.source, 2);
        EXPECT_THROW(fillGroup(t, failing, QStringLiteral("dept")), std::runtime_error);
        EXPECT_EQ(dump(t), before);
    }
    {
        Query query(file, kSales);
        const BandFillResult result = fillGroup(t, *query.source, GetOrderField(QStringLiteral("select * from 销售")));
        EXPECT_EQ(result.end, BandFillResult::End::Refused);
        EXPECT_EQ(result.message, QStringLiteral("SQL语句中必须存在 Order by，才能进行分组处理！"));
        EXPECT_EQ(dump(t), before);
    }
    // The XML section without its ORDER_FIELD is refused the same way.
    EXPECT_EQ(fillGroupFromXml(t, xmlOf(kXXY, true, nullptr)).message, kGroupNeedsOrderBy);
    EXPECT_EQ(dump(t), before);
}

TEST(GroupFill, TheOrderFieldOfAnSqlText)
{
    const std::pair<const char *, const char *> cases[] = {
        {"select * from t order by  Dept, Name", "dept"},
        {"SELECT a FROM t ORDER BY b DESC", "b"},
        {"select * from t order\nby\tx", "x"},
        {"select * from t order by [部门]", "部门"},
        {"select * from t order by t.Dept", "dept"},
        {"select border, 编码 from t order by 编码", "编码"},
        {"select * from orders", ""},
        {"select * from orders by x", ""},
        {"select * from t where k = 'order' order by y", "y"},
        {"select * from t", ""},
        {"", ""},
    };
    for (const auto &[sql, field] : cases)
        EXPECT_EQ(GetOrderField(QString::fromUtf8(sql)), QString::fromUtf8(field)) << sql;
}

TEST(GroupFill, TheGroupBandEnclosesTheRecordRange)
{
    struct Case {
        int start, end;
        int rangeFirst, rangeLast;
        bool accepted;
    } cases[] = {
        {5, 7, 6, 6, true},
        {5, 6, 5, 6, true},
        {7, 5, 6, 6, false},
        {6, 7, 5, 6, false}, // starts below the range's first row
        {5, 5, 5, 6, false}, // ends above its last
        {0, 7, 6, 6, false}, // the ruler row
        {5, 12, 6, 6, false}, // beyond the table
        {5, 7, 6, 5, false},  // a range without rows
    };
    for (const Case &k : cases) {
        CellTable t;
        std::lock_guard lock(t.mutex());
        t.reset(10, 4, 1, 1);
        t.recordRange() = RecordRange{k.rangeFirst, 1, k.rangeLast, 3, 0, k.rangeFirst};
        int start = -1, end = -1;
        EXPECT_FALSE(GetGroupRange(t, start, end));
        EXPECT_EQ(SetGroupRange(t, k.start, k.end), k.accepted) << k.start << "-" << k.end;
        EXPECT_EQ(GetGroupRange(t, start, end), k.accepted);
        if (k.accepted) {
            EXPECT_EQ((std::pair{start, end}), (std::pair{k.start, k.end}));
            const GroupRecord &band = *t.attachments().group;
            EXPECT_EQ((std::vector<int>{band.bandFirstRow, band.rangeFirstRow, band.rangeLastRow, band.bandLastRow}),
                      (std::vector<int>{k.start, k.rangeFirst, k.rangeLast, k.end}));
            EXPECT_TRUE(t.hasFillBand());
        }
    }
}

MultiRowsRecord rowsBand(int first, int last)
{
    MultiRowsRecord band;
    band.firstRow = quint16(first);
    band.lastRow = quint16(last);
    return band;
}

// A goods list printing each record as two rows 3 and 4: the name (merged over two columns) and
// the price with its double; below the band the totals of the field Price, and a closing line.
void goodsList(CellTable &t, bool oneRowBand = false)
{
    std::lock_guard lock(t.mutex());
    t.reset(oneRowBand ? 6 : 7, 7, 1, 1);
    t.setCellText(1, 1, QStringLiteral("商品清单"));
    if (oneRowBand) {
        t.addCellAlias(3, 1, QStringLiteral("Name"), QString());
        t.addCellAlias(3, 2, QStringLiteral("Price"), QString());
        t.setCellText(4, 1, QStringLiteral("合计"));
        t.setCellFormula(4, 2, QStringLiteral("SUM(\"Price\")"));
        // Over a cell, not a field: ordinary formulas that read the first record's row.
        t.setCellFormula(4, 3, QStringLiteral("SUM(B3:B3)"));
        t.setCellFormula(4, 4, QStringLiteral("SUM(B3)"));
        t.setCellText(5, 1, QStringLiteral("制表"));
        t.attachments().multiRows = rowsBand(3, 3);
        return;
    }
    t.setCellText(3, 1, QStringLiteral("品名"));
    t.mergeCells(3, 2, 3, 3);
    t.addCellAlias(3, 2, QStringLiteral("Name"), QString());
    t.setCellText(4, 1, QStringLiteral("单价"));
    t.addCellAlias(4, 2, QStringLiteral("Price"), QString());
    t.setCellFormula(4, 3, QStringLiteral("B4*2"));
    t.setCellText(5, 1, QStringLiteral("合计"));
    t.setCellFormula(5, 2, QStringLiteral("SUM(\"Price\")"));
    t.setCellFormula(5, 3, QStringLiteral("COUNT(\"Price\")"));
    t.setCellFormula(5, 4, QStringLiteral("MIN(Price)"));
    t.setCellFormula(5, 5, QStringLiteral("MAX(\"Price\")"));
    t.setCellFormula(5, 6, QStringLiteral("AVERAGE(\"Price\")"));
    t.setCellText(6, 1, QStringLiteral("制表"));
    t.attachments().multiRows = rowsBand(3, 4);
}

BandFillResult fillRows(CellTable &t, RecordSource &records, const BandFillOptions &options = {})
{
    CMultiRowFill fill(t);
    const MultiRowsRecord band = *t.attachments().multiRows;
    EXPECT_TRUE(fill.InitMultiRowFill(band.firstRow, band.lastRow));
    return fill.FillMultiRows(records, options);
}

BandFillResult fillRows(CellTable &t, const WorkFile &file, const BandFillOptions &options = {})
{
    Query query(file, kGoods);
    return fillRows(t, *query.source, options);
}

const std::vector<Line> kGoodsLines = {{"", "苹果", 5}, {"", "梨", 3}, {"", "桃", 8}};

TEST(MultiRowFill, PlacesABlockPerRecordWithItsFormulaAndTheFieldTotalsBelow)
{
    WorkFile file(kGoodsLines);
    CellTable t;
    goodsList(t);
    const BandFillResult result = fillRows(t, file);
    EXPECT_EQ(result.end, BandFillResult::End::Done);
    const QStringList filled = {
        "商品清单|||||", "|||||",
        "品名|苹果|~|||", "单价|5|10.000000=B4*2|||",
        "品名|梨|~|||", "单价|3|6.000000=B6*2|||",
        "品名|桃|~|||", "单价|8|16.000000=B8*2|||",
        "合计|16.000000=SUM(\"Price\")|3.000000=COUNT(\"Price\")|3.000000=MIN(Price)|8.000000=MAX(\"Price\")|"
        "5.333333=AVERAGE(\"Price\")",
        "制表|||||",
    };
    EXPECT_EQ(dump(t), filled);
    EXPECT_EQ(spans(t), (QList<GroupSpan>{{0, 3, 4}, {1, 5, 6}, {2, 7, 8}}));
    {
        std::lock_guard lock(t.mutex());
        EXPECT_EQ(t.recordCount(), 3);
        EXPECT_EQ(t.recordRange().recordCount, 3);
    }

    CellTable twin;
    goodsList(twin);
    EXPECT_EQ(fillRowsFromXml(twin, xmlOf(kGoodsLines, false)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(twin), filled);
    EXPECT_EQ(spans(twin), spans(t));
}

TEST(MultiRowFill, AOneRowBandInsertsEachFurtherRecordAboveTheRowsBelowIt)
{
    WorkFile file(kGoodsLines);
    CellTable t;
    goodsList(t, true);
    ASSERT_EQ(fillRows(t, file).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), (QStringList{"商品清单|||||", "|||||", "苹果|5||||", "梨|3||||", "桃|8||||",
                                    "合计|16.000000=SUM(\"Price\")|5=SUM(B3:B3)|5=SUM(B3)||", "制表|||||"}));
    CellTable twin;
    goodsList(twin, true);
    ASSERT_EQ(fillRowsFromXml(twin, xmlOf(kGoodsLines, false)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(twin), dump(t));
}

TEST(MultiRowFill, ASecondFillStartsFromTheReportsBandAndNoRecordsLeaveItAsItWas)
{
    WorkFile three(kGoodsLines);
    WorkFile one({{"", "李", 2}});
    WorkFile none({});
    CellTable template_;
    goodsList(template_);
    CellTable justOne;
    goodsList(justOne);
    ASSERT_EQ(fillRows(justOne, one).end, BandFillResult::End::Done);

    CellTable t;
    goodsList(t);
    ASSERT_EQ(fillRows(t, three).end, BandFillResult::End::Done);
    const QStringList first = dump(t);
    ASSERT_EQ(fillRows(t, three).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), first);
    ASSERT_EQ(fillRows(t, one).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), dump(justOne));
    EXPECT_EQ(fillRows(t, none).end, BandFillResult::End::Done);
    QStringList empty = dump(template_);
    // The totals of no record.
    empty[4] = "合计|0.000000=SUM(\"Price\")|0.000000=COUNT(\"Price\")|0.000000=MIN(Price)|0.000000=MAX(\"Price\")|"
               "0.000000=AVERAGE(\"Price\")";
    EXPECT_EQ(dump(t), empty);
    EXPECT_TRUE(spans(t).isEmpty());
    ASSERT_EQ(fillRowsFromXml(t, xmlOf(kGoodsLines, false)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), first);
    ASSERT_EQ(fillRowsFromXml(t, xmlOf({}, false)).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), empty);
}

TEST(MultiRowFill, AStopOrAFailingDatabaseKeepsTheBlocksPlacedAndARestartFillsAnew)
{
    WorkFile file(kGoodsLines);
    CellTable fresh;
    goodsList(fresh);
    ASSERT_EQ(fillRows(fresh, file).end, BandFillResult::End::Done);

    CellTable t;
    goodsList(t);
    const QString totals = dump(t)[4];
    int placed = 0;
    BandFillOptions options;
    options.placed = [&](int, int) { ++placed; };
    options.shouldStop = [&] { return placed == 2; };
    const BandFillResult stopped = fillRows(t, file, options);
    EXPECT_EQ(stopped.end, BandFillResult::End::Stopped);
    QStringList rows = dump(t);
    EXPECT_EQ(rows.mid(2, 4), dump(fresh).mid(2, 4));
    EXPECT_EQ(rows[6], totals); // the totals are not written
    EXPECT_EQ(spans(t).size(), 2);

    // A restart fills the report anew, as if the stopped fill had not been.
    ASSERT_EQ(fillRows(t, file).end, BandFillResult::End::Done);
    EXPECT_EQ(dump(t), dump(fresh));

    CellTable failing;
    goodsList(failing);
    Query query(file, kGoods);
    FailingSource source(*query.source, 2);
    EXPECT_THROW(fillRows(failing, source), std::runtime_error);
    rows = dump(failing);
    EXPECT_EQ(rows.mid(2, 4), dump(fresh).mid(2, 4));
    EXPECT_EQ(rows[6], totals);
}

TEST(BandFill, AFilledReportIsSavedAndOpensAsItShows)
{
    WorkFile sales(kXXY);
    WorkFile goods(kGoodsLines);
    QTemporaryDir dir;
    CellTable grouped;
    groupedReport(grouped);
    ASSERT_EQ(fillGroup(grouped, sales).end, BandFillResult::End::Done);
    CellTable blocks;
    goodsList(blocks);
    ASSERT_EQ(fillRows(blocks, goods).end, BandFillResult::End::Done);
    for (const CellTable *filled : {&grouped, &blocks}) {
        const QString path = dir.filePath(QStringLiteral("filled.vO"));
        saveReport(*filled, path);
        CellTable opened;
        ASSERT_TRUE(openReport(opened, path));
        // Opening a report computes its formulas anew (the totals of a fill are not kept).
        EXPECT_EQ(dump(opened, false), dump(*filled, false));
    }
}

TEST(BandFill, LongAliasNamesAndFormulasAreKeptWhole)
{
    const QString name = QStringLiteral("商品名称").repeated(20); // 160 bytes in GBK
    QString formula = QStringLiteral("B3");
    for (int i = 0; i < 100; ++i)
        formula += QStringLiteral("+B3");
    CellTable t;
    {
        std::lock_guard lock(t.mutex());
        t.reset(5, 4, 1, 1);
        t.addCellAlias(3, 1, name, QString());
        t.setCellText(3, 2, QStringLiteral("2"));
        t.setCellFormula(3, 3, formula);
        t.attachments().multiRows = rowsBand(3, 3);
    }
    CXmlDoc doc;
    enterSection(doc, text::toGbk(QStringLiteral("<V><MULTI_ROWS><ROW><%1>甲</%1></ROW><ROW><%1>乙</%1></ROW></MULTI_ROWS></V>")
                                      .arg(name)));
    CMultiRowFill fill(t);
    ASSERT_TRUE(fill.InitMultiRowFill(3, 3));
    ASSERT_EQ(fill.FillMultiRowsFromXml(doc).end, BandFillResult::End::Done);
    std::lock_guard lock(t.mutex());
    EXPECT_EQ(t.cellText(3, 1), QStringLiteral("甲"));
    EXPECT_EQ(t.cellText(4, 1), QStringLiteral("乙"));
    EXPECT_EQ(t.cellFormula(4, 3), QString(formula).replace(QStringLiteral("B3"), QStringLiteral("B4")));
    EXPECT_EQ(t.cellText(4, 3), QStringLiteral("202.000000"));
}

} // namespace
