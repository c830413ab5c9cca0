// The members of the report control that the back office's print forms call, driven by dispatch
// id on libvorlyn.so as the forms drive it, with a shipped template: the hand-over (FileName,
// ConnectionString, DatabaseTableName, SetAliasCell, DatabaseActive) and its load, the record range
// filled row by row (AppendRecord, SetFieldValue, MoveNext, GetRecordCount), the preview and the
// printing through RunScript.
//
// Where the control's own description says more than the print forms rely on, that description holds
// and is what is tested: a template file that exists but cannot be read is told in a message box by
// the grid's reader (a missing file leaves an empty table without one); a load of no rows keeps one
// empty record row, so the record count is then 1; and a table without a record range of its own (a
// blank table, a missing template) keeps its range on the ruler's corner cell and counts 1 record,
// not 0, though nothing can be written into it.
#include "management/reports/templates/InstalledTemplates.h"
#include "platform/com/ControlHost.h"
#include "platform/db/Database.h"

#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfText.h"
#include "tests/support/RegisteredControl.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <span>

namespace {

using namespace com;

// The dispatch ids of _DVorlyn the print forms use.
constexpr DispId FileName = 1, DatabaseActive = 19, ConnectionString = 20, DatabaseTableName = 21, PrintPreview = 31,
                 SetAliasCell = 89, GetRecordCount = 91, SetFieldValue = 97, MoveNext = 99, AppendRecord = 102,
                 RunScript = 152;
// Members a test reads the table with.
constexpr DispId GetCell2 = 86, GetAliasCell = 88, GetFieldValue = 96, MoveFirst = 98, GetVoRecordRangeEndCell = 185;

const QString kTemplate = QStringLiteral("商品销售汇总表.vO");

class ManagementMembers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reportControl.registered());
        QFile file(dir.filePath(kTemplate));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reports::templateFile(kTemplate));
        file.close();
        db::Database work = db::Database::create(dir.filePath(QStringLiteral("Query")));
        work.execute(QStringLiteral("create table 汇总 (编码 text(13), 品名 text(30), 规格 text(10), 单位 text(4), "
                                    "数量小计 currency, 金额小计 currency)"));
        const char *rows[][6] = {{"010001", "方便面", "105g", "袋", "2", "5"},
                                 {"020001", "矿泉水", "550ml", "瓶", "3", "4.5"},
                                 {"030001", "洗衣粉", "1.5kg", "袋", "1", "14.5"}};
        for (const auto &r : rows)
            work.execute(QStringLiteral("insert into 汇总 values (?,?,?,?,?,?)"),
                         {r[0], r[1], r[2], r[3], QString::fromLatin1(r[4]).toDouble(), QString::fromLatin1(r[5]).toDouble()});
        host.resize(800, 500);
        host.create(QStringLiteral("VORLYN.VorlynCtrl.3"));
        host.on(QStringLiteral("OnAfterVOComplete"), [this](std::span<const Variant> a) {
            completions << QStringLiteral("%1 %2 %3").arg(a[0].i2()).arg(a[1].i2()).arg(a[2].i2());
        });
        host.show();
    }

    void put(DispId id, const Variant &value) { host.invoke(id, DISPATCH_PROPERTYPUT, std::span<const Variant>(&value, 1)); }
    Variant get(DispId id) { return host.invoke(id, DISPATCH_PROPERTYGET, {}); }
    QString connection() const
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
            .arg(dir.filePath(QStringLiteral("Query")));
    }
    int recordCount() { return host.call(GetRecordCount).i2(); }
    QString field(const char *name) { return host.call(GetFieldValue, {Variant(QString::fromUtf8(name))}).bstr(); }
    QString cell(const char *name) { return host.call(GetCell2, {Variant(QString::fromLatin1(name))}).bstr(); }

    QTemporaryDir dir;
    testing_support::RegisteredReportControl reportControl;
    testing_support::MessageRecorder recorder;
    ControlHost host;
    QStringList completions;
};

TEST_F(ManagementMembers, TheHandOverLoadsTheRowsIntoTheTemplateInTheBackground)
{
    const QString path = dir.filePath(kTemplate);
    put(FileName, Variant(path));
    EXPECT_EQ(get(FileName), Variant(path));
    EXPECT_EQ(recordCount(), 1);

    // The binding texts are only stored.
    put(ConnectionString, Variant(connection()));
    put(DatabaseTableName, Variant("select * from 汇总 order by 编码"));
    EXPECT_EQ(get(DatabaseTableName), Variant("select * from 汇总 order by 编码"));
    EXPECT_EQ(recordCount(), 1);

    EXPECT_EQ(host.call(SetAliasCell, {Variant("单位名称"), Variant("幸福超市")}), Variant(true));
    EXPECT_EQ(host.call(SetAliasCell, {Variant("制表"), Variant("王丽")}), Variant(true));
    EXPECT_EQ(host.call(SetAliasCell, {Variant("制表人"), Variant("王丽")}), Variant(false)) << "no such alias";
    EXPECT_EQ(host.call(GetAliasCell, {Variant("制表")}), Variant("王丽"));

    put(DatabaseActive, Variant(true));
    EXPECT_EQ(get(DatabaseActive), Variant(false)) << "a trigger: it reads False again at once";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !completions.isEmpty(); }, 10000));
    EXPECT_EQ(completions, QStringList{"4 6 3"}); // the record rows 4 to 6, three records
    EXPECT_EQ(recordCount(), 3);
    host.call(MoveFirst);
    EXPECT_EQ(field("品名"), QStringLiteral("方便面"));
    EXPECT_EQ(host.call(MoveNext), Variant(true));
    EXPECT_EQ(field("编码"), QStringLiteral("020001"));
    // The totals below the records add the loaded rows up; the headings kept their values.
    EXPECT_EQ(host.call(GetVoRecordRangeEndCell), Variant("G6"));
    EXPECT_EQ(cell("F7"), QStringLiteral("6"));
    EXPECT_EQ(cell("G7"), QStringLiteral("24"));
    EXPECT_EQ(host.call(GetAliasCell, {Variant("单位名称")}), Variant("幸福超市"));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();

    // Opening the template again replaces the whole table, the filled rows with it.
    put(FileName, Variant(path));
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(host.call(GetAliasCell, {Variant("单位名称")}), Variant(""));
}

TEST_F(ManagementMembers, ALoadNeedsBothTextsAndAStatementThatOpens)
{
    struct Case {
        const char *what;
        bool connection;
        const char *select;
        const char *message;
        int records;
    };
    const Case cases[] = {
        {"no connection string", false, "select * from 汇总", "", 1},
        {"no statement", true, "", "", 1},
        {"a statement that cannot be opened", true, "select * from 没有", "打开表错误!", 1},
        {"no rows: one empty record row is kept", true, "select * from 汇总 where 编码 = 'x'", "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        completions.clear();
        recorder.clear();
        put(FileName, Variant(dir.filePath(kTemplate)));
        put(ConnectionString, Variant(c.connection ? connection() : QString()));
        put(DatabaseTableName, Variant(QString::fromUtf8(c.select)));
        put(DatabaseActive, Variant(true));
        EXPECT_EQ(get(DatabaseActive), Variant(false));
        const bool loads = c.connection && *c.select && !*c.message;
        if (loads) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !completions.isEmpty(); }, 10000));
        } else if (*c.message) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !recorder.messages().empty(); }, 10000));
        }
        QApplication::processEvents();
        EXPECT_EQ(recorder.messageTexts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(completions, loads ? QStringList{"4 4 1"} : QStringList());
        EXPECT_EQ(recordCount(), c.records);
    }
}

TEST_F(ManagementMembers, TheRecordRangeFilledRowByRow)
{
    put(FileName, Variant(dir.filePath(kTemplate)));
    EXPECT_EQ(host.call(SetFieldValue, {Variant("编码"), Variant("010001")}), Variant(true));
    EXPECT_EQ(host.call(SetFieldValue, {Variant("数量小计"), Variant("2")}), Variant(true));
    EXPECT_EQ(host.call(SetFieldValue, {Variant("成本"), Variant("1")}), Variant(false)) << "no such field";
    EXPECT_EQ(host.call(AppendRecord), Variant(true));
    EXPECT_EQ(recordCount(), 2);
    EXPECT_EQ(host.call(MoveNext), Variant(true));
    EXPECT_EQ(host.call(SetFieldValue, {Variant("数量小计"), Variant("3.5")}), Variant(true));
    EXPECT_EQ(host.call(MoveNext), Variant(true)) << "never past the last row";
    EXPECT_EQ(host.call(SetFieldValue, {Variant("编码"), Variant("020001")}), Variant(true));
    EXPECT_EQ(cell("B4"), QStringLiteral("010001"));
    EXPECT_EQ(cell("B5"), QStringLiteral("020001"));
    EXPECT_EQ(cell("F6"), QStringLiteral("5.5")) << "the total follows the rows written";

    // Without a record range there is nothing to write into.
    put(FileName, Variant(""));
    EXPECT_EQ(recordCount(), 1) << "the range on the ruler's corner";
    EXPECT_EQ(host.call(SetFieldValue, {Variant("编码"), Variant("010001")}), Variant(false));
    EXPECT_EQ(host.call(SetAliasCell, {Variant("制表"), Variant("王丽")}), Variant(false));
}

TEST_F(ManagementMembers, TemplatesThatCannotBeReadLeaveAnEmptyTable)
{
    const QString missing = dir.filePath(QStringLiteral("无此报表.vO"));
    put(FileName, Variant(missing));
    EXPECT_EQ(get(FileName), Variant(missing));
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(host.call(SetFieldValue, {Variant("编码"), Variant("010001")}), Variant(false));
    EXPECT_TRUE(recorder.messages().empty()) << "a missing file is not told";

    const QString damaged = dir.filePath(QStringLiteral("坏.vO"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no report file");
    file.close();
    put(FileName, Variant(damaged));
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(recorder.messageTexts(), QStringList{"打开文件时错误，可能是报表文件出现错误问题!"});
}

TEST_F(ManagementMembers, ThePreviewAndThePrintThroughAScript)
{
    put(FileName, Variant(dir.filePath(kTemplate)));
    host.call(SetAliasCell, {Variant("单位名称"), Variant("幸福超市")});
    EXPECT_EQ(host.call(PrintPreview), Variant(true));
    QWidget *preview = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("打印预览"))
            preview = w;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    preview->close();

    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    testing_support::ScopedEnv printTo("SHOP_REPORT_PDF", pdf);
    EXPECT_EQ(host.call(RunScript, {Variant("Vorlyn.Print False")}), Variant(true));
    EXPECT_EQ(recorder.printDialogs(), 0);
    const QStringList pages = testing_support::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("幸福超市")));

    QFile::remove(pdf);
    recorder.answerPrint(false);
    EXPECT_EQ(host.call(RunScript, {Variant("Vorlyn.Print True")}), Variant(true));
    EXPECT_EQ(recorder.printDialogs(), 1);
    EXPECT_FALSE(QFile::exists(pdf)) << "the print dialog was cancelled";
}

} // namespace
