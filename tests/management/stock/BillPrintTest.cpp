// Printing a stock bill from its form: the header's boxes on the template's aliases (list entries
// without their code, the blank after it kept), every line of the bill in the control before the
// preview opens; nothing for a bill without lines; a missing template or lines gone meanwhile told
// without a preview. And the control as the print forms use it: it reads the main database through
// its connection string and its record count grows while it loads.
#include "tests/management/stock/StockReports.h"

#include "management/reports/ReportHandOver.h"
#include "platform/com/ControlHost.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace testing_support;
using stock::BillKind;

namespace {

// Test fixture that finds the print preview window and reads what was loaded into a form's report
// control.
class BillPrintTest : public StockReportTest {
protected:
    // The print preview window, when one is open.
    static QWidget *preview()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("打印预览"))
                return w;
        return nullptr;
    }
    static void closePreview()
    {
        if (QWidget *w = preview())
            w->close();
    }
    // Null until the form has created its report control; the test of a bill without lines relies
    // on this.
    static com::ControlHost *reportControl(QDialog &form) { return form.findChild<com::ControlHost *>(QStringLiteral("Vorlyn1")); }

    // The records in the control, their fields joined by "|".
    static QStringList records(com::ControlHost &control)
    {
        QStringList fields;
        for (qint16 i = 0; i < control.call(QStringLiteral("GetFieldCount")).i2(); ++i)
            fields << control.call(QStringLiteral("GetFieldName"), {com::Variant(i)}).bstr();
        QStringList rows;
        // The record count is read once, before moving. The cursor is then moved to the first
        // record and advanced after each row, with every field read by name.
        const int count = control.call(QStringLiteral("GetRecordCount")).i2();
        control.call(QStringLiteral("MoveFirst"));
        for (int r = 0; r < count; ++r) {
            QStringList values;
            for (const QString &field : std::as_const(fields))
                values << control.call(QStringLiteral("GetFieldValue"), {com::Variant(field)}).bstr();
            rows << values.join(QLatin1Char('|'));
            control.call(QStringLiteral("MoveNext"));
        }
        return rows;
    }
    static QString alias(com::ControlHost &control, const QString &name)
    {
        return control.call(QStringLiteral("GetAliasCell"), {com::Variant(name)}).bstr();
    }
};

// Each bill kind gets bill number 1 with two lines, and its form prints it. Because addBill prices
// every line at 2, the amounts read back are 4.0000 for 2 units and 7.0000 for 3.5 units.
TEST_F(BillPrintTest, EachBillPrintsItsHeaderAndEveryLine)
{
    struct Case {
        BillKind kind;
        const char *form;
        bool posted;
        std::vector<std::pair<QString, QString>> aliases; // alias, the value printed
    };
    const Case cases[] = {
        {BillKind::StockIn, "Tzrkd", false,
         {{"供货单位", "华联食品批发公司"}, {"入库仓库", " 门  市"}, {"记帐日期", "2003-05-20"}, {"入库类别", " 采购入库"},
          {"记帐单号", "1"}, {"采购", "张三"}, {"验收", "李四"}, {"制单", "1001"}}},
        {BillKind::StockOut, "Tzckd", true,
         {{"供货单位", ""}, {"出库仓库", " 门  市"}, {"记帐日期", "2003-05-20"}, {"出库类别", " 领用出库"}, {"记帐单号", "1"},
          {"经办", "王五"}, {"制单", "1001"}}},
        {BillKind::Transfer, "Tzdbd", false,
         {{"调出仓库", " 一号仓库"}, {"调入仓库", " 二号仓库"}, {"记帐日期", "2003-05-20"}, {"调拨类别", " 仓库调拨"},
          {"记帐单号", "1"}, {"经办", "王五"}, {"制单", "1001"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        addBill(c.kind, QStringLiteral("2003-05-20"), 1, c.posted, {{"010001", 2}, {"020001", 3.5}});
        auto form = open(QString::fromUtf8(c.form));
        trigger(form.get(), QStringLiteral("Print"));
        EXPECT_EQ(recorder_.messageTexts(), QStringList());
        ASSERT_NE(preview(), nullptr) << "the preview opens once the lines are in";
        com::ControlHost *control = reportControl(*form);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(records(*control), (QStringList{"010001|红烧牛肉方便面|105g|袋|2.|2.0000|4.0000|2.5|",
                                                  "020001|饮用矿泉水|550ml|瓶|3.5|2.0000|7.0000|1.5|"}));
        for (const auto &[name, value] : c.aliases)
            EXPECT_EQ(alias(*control, name), value) << name.toStdString();
        // The preview is closed so that the next case's check finds its own preview window and not
        // this one, which would otherwise still be visible.
        closePreview();
    }
}

TEST_F(BillPrintTest, ABillWithoutLinesPrintsNothing)
{
    // The form is opened on a database with no bills; printing must neither open a preview nor
    // create the report control.
    auto empty = open(QStringLiteral("Tzrkd"));
    trigger(empty.get(), QStringLiteral("Print"));
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(reportControl(*empty), nullptr);

    addBill(BillKind::StockIn, QStringLiteral("2003-05-20"), 1, false, {{"010001", 2}});
    auto form = open(QStringLiteral("Tzrkd"));
    // Create starts a new bill that has no lines yet, so Print has nothing to load and must not
    // raise a message either.
    trigger(form.get(), QStringLiteral("Create"));
    trigger(form.get(), QStringLiteral("Print"));
    EXPECT_EQ(preview(), nullptr) << "a new bill before its first line";
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(BillPrintTest, AShortLoadIsToldAndOpensNoPreview)
{
    addBill(BillKind::StockOut, QStringLiteral("2003-05-20"), 1, false, {{"010001", 2}, {"020001", 3}});
    const QString file = shop_.backOfficeFolder() + QStringLiteral("/Report/商品出库单.vo");
    // Moving the template file aside makes it unreadable, so printing must stop with a message
    // naming it.
    QFile::rename(file, file + QStringLiteral(".away"));
    auto form = open(QStringLiteral("Tzckd"));
    trigger(form.get(), QStringLiteral("Print"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{"报表模板[商品出库单.vo]不存在或不能读取，不能打印！"});
    EXPECT_EQ(recorder_.messages().front().title, QStringLiteral("【出库单管理】"));
    EXPECT_EQ(preview(), nullptr);

    // A line voided at another station since the bill was shown: the load ends with one line.
    QFile::rename(file + QStringLiteral(".away"), file);
    // One of the two lines is deleted behind the open form, so the load brings in 1 line where the
    // form expects 2.
    shop_.execute(QStringLiteral("delete from 出库单明细 where 编码 = '020001'"));
    // The earlier message is cleared so that only the short-load message is compared.
    recorder_.clear();
    trigger(form.get(), QStringLiteral("Print"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList{"单据明细只有1行装入报表(应为2行)，不能打印！"});
    EXPECT_EQ(preview(), nullptr);
}

TEST_F(BillPrintTest, TheControlReadsTheMainDatabaseAndCountsTheRecordsAsTheyArrive)
{
    shop_.execute(QStringLiteral("delete from 库存信息"));
    {
        db::Database mis = shop_.mis();
        db::Transaction t(mis);
        // All 3000 rows go in one transaction. Codes are zero-padded to six digits, so 7 becomes
        // "000007" and ordering by 编码 keeps the insertion order.
        for (int i = 0; i < 3000; ++i)
            mis.execute(QStringLiteral("insert into 库存信息 (编码,仓库,品种类别,库存量) values (?,'00','01',?)"),
                        {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), i});
        t.commit();
    }
    com::ControlHost control;
    control.create(QStringLiteral("VORLYN.VorlynCtrl.3"));
    bool loaded = false;
    // The control raises this event when its load is complete; the loop below polls until it
    // fires.
    control.on(QStringLiteral("OnAfterVOComplete"), [&](std::span<const com::Variant>) { loaded = true; });
    reports::ReportHandOver handOver(control);
    handOver.run({QStringLiteral("库存数量明细表.vO"), reports::misConnectionString(),
                  QStringLiteral("select 编码,库存量 from 库存信息 order by 编码")});
    QList<int> counts = {handOver.recordCount()};
    while (!loaded) {
        // Events are processed for at most 5 ms per pass, and the record count is sampled after
        // each pass, so the samples track the load as it grows.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        counts << handOver.recordCount();
    }
    EXPECT_EQ(counts.back(), 3000);
    // The first sample is taken right after run returns, before any event has been processed.
    EXPECT_LT(counts.front(), 3000) << "the load runs after the call";
    // is_sorted accepts equal neighbours, so the count may pause between samples but must never
    // drop.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "the count only grows";
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

} // namespace
