// The document members as hosts use them: a template opened by FileName and OpenDoc from the program
// folder and from an HTTP address, SaveAs choosing the format by extension, and what a report from
// an address may not start by itself.
#include "ControlFixture.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/file/ReportFile.h"
#include "reportcontrol/grid/window/GridFormulas.h"

#include "platform/storage/CompoundFile.h"
#include "platform/text/Gbk.h"

#include "tests/support/CraftedFiles.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ShellRecorder.h"
#include "tests/support/TempShop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace com;
using namespace vorlyn;
using control_test::Control;
using testing_support::LoopbackHttpServer;

// The connection string carries a password, which the failure messages of OpenDoc must not show.
const QString kConnection =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\shop\\Query;Password=秘密;Persist Security Info=False");
const QString kSource = QStringLiteral("select * from 商品信息");

// A template of 8 rows and 4 columns with two frozen rows, a binding and a table script.
ReportFileData salesTemplate(const QString &script = {})
{
    ReportFileData d;
    // Rows and Cols read back one less than these counts (7 and 3), while the grid's RowCount
    // reports 8.
    d.header.m_nRows = 8;
    d.header.m_nCols = 4;
    d.header.m_nNotScrollRows = 2;
    // Set in the file so the test can see the control's own False, put before opening, win.
    d.header.m_bPrintCellBackColor = 1;
    // The script is stored as GBK bytes; the default empty script gives a template that starts
    // nothing.
    d.tableScript = text::toGbk(script);
    d.texts = {{{1, 1}, text::toGbk(QStringLiteral("销售日报"))}};
    // The connection and source given here come back through ConnectionString and
    // DatabaseTableName after opening.
    d.fieldLinks = FieldLinksSection{3, 1, 3, 3, 0, text::toGbk(kConnection), text::toGbk(kSource), {{1, "spbm", {}, {}}}};
    return d;
}

} // namespace

TEST(Documents, ATemplateOpensAndTheControlTakesItsTable)
{
    testing_support::TempShop shop;
    testing_support::MessageRecorder recorder;
    // Both templates live in the Report folder under the program folder, where relative names are
    // resolved; the mixed-case extension still opens.
    ASSERT_TRUE(QDir(shop.programPath(QString())).mkpath(QStringLiteral("Report")));
    writeReportFile(shop.programPath(QStringLiteral("Report/日报.vO")), salesTemplate());
    writeReportFile(shop.programPath(QStringLiteral("Report/script.vO")),
                    salesTemplate(QStringLiteral("Vorlyn.SetCell 1, 2, \"已开始\"")));

    Control c;
    // These settings are made before any file is opened, and the checks after the open show that
    // they survive it.
    c.put(QStringLiteral("PrintCellBackColor"), Variant(false));
    c.put(QStringLiteral("MultiSelect"), Variant(true));
    // Events from setting up the control are dropped, so only those of the open are compared.
    c.events.entries.clear();
    // A relative name with a backslash; the event and GetCurFileName report it as given, not
    // resolved.
    c.put(QStringLiteral("FileName"), Variant("Report\\日报.vO"));
    EXPECT_EQ(c.events.entries.filter(QStringLiteral("OnFileOpened")),
              QStringList{QStringLiteral("OnFileOpened(Report\\日报.vO,0,NoError)")});
    EXPECT_EQ(c.call(QStringLiteral("GetCurFileName")), Variant("Report\\日报.vO"));
    EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(7)));
    EXPECT_EQ(c.get(QStringLiteral("Cols")), Variant(qint16(3)));
    EXPECT_EQ(c.get(QStringLiteral("NotScrollRows")), Variant(qint16(2)));
    EXPECT_EQ(c.get(QStringLiteral("ConnectionString")), Variant(kConnection));
    EXPECT_EQ(c.get(QStringLiteral("DatabaseTableName")), Variant(kSource));
    EXPECT_EQ(c.get(QStringLiteral("Script")), Variant(""));
    // The second object, read through its own property, holds the same connection string.
    EXPECT_EQ(getProperty(c.get(QStringLiteral("Vorlyn")).dispatch(), QStringLiteral("ConnectionString")),
              Variant(kConnection));
    // Opening from a local path marks the origin as LocalFile, unlike the report opened from an
    // address below.
    EXPECT_EQ(c.ctrl().documentOrigin(), vorlyn::CVorlynCtrl::DocumentOrigin::LocalFile);
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    EXPECT_EQ(grid.formulas().CellTextAt(1, 1), QStringLiteral("销售日报"));
    EXPECT_TRUE(grid.MultiSelect()) << "the control's settings override the file's";
    {
        auto lock = grid.Lock();
        EXPECT_EQ(grid.table().header().m_bPrintCellBackColor, 0u);
    }
    EXPECT_TRUE(recorder.messages().empty());

    // A table script starts when the report opens in a running host.
    EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant("Report/script.vO")}), Variant(true));
    EXPECT_EQ(c.get(QStringLiteral("Script")), Variant("Vorlyn.SetCell 1, 2, \"已开始\""));
    // Cell (1,2) holds the text that the table script wrote while the report opened.
    EXPECT_EQ(grid.formulas().CellTextAt(1, 2), QStringLiteral("已开始"));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

TEST(Documents, SaveAsChoosesTheFormatByTheExtensionOfTheFileName)
{
    testing_support::MessageRecorder recorder;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("reports.d")));
    Control c;
    // A 5-by-3 table whose cell (2,1) is later read back from a saved copy.
    c.call(QStringLiteral("CreateTable"), {Variant(qint16(5)), Variant(qint16(3))});
    c.ctrl().grid().formulas().SetCellText(2, 1, QStringLiteral("大米"));

    struct Case {
        QString name;
        bool result;
    };
    // Each name is tried in turn on the same control. The names that save are those ending in vo
    // in any case, htm, html and xls, or the bare name "vo" by its first three characters; vob,
    // "notes" and a.b.vo are refused even though a.b.vo ends in .vo; a missing folder fails the
    // save itself.
    const Case cases[] = {
        {QStringLiteral("a.vo"), true},
        {QStringLiteral("B.VO"), true},
        {QStringLiteral("reports.d/c.vo"), true}, // a dot in a folder's name does not decide
        {QStringLiteral("a.vob"), false},
        {QStringLiteral("a.b.vo"), false},
        {QStringLiteral("vo"), true}, // a name without a dot is judged by its first three characters
        {QStringLiteral("notes"), false},
        {QStringLiteral("no/folder/d.vo"), false}, // the save's own result
        {QStringLiteral("a.htm"), true},
        {QStringLiteral("a.html"), true},
        {QStringLiteral("a.xls"), true}, // the newer workbook format under the name as given
        {QStringLiteral("no/folder/a.htm"), false},
        {QStringLiteral("no/folder/a.xls"), false},
    };
    for (const Case &k : cases) {
        // Every name is relative to the temporary folder, and the existence check shows that a
        // False result writes no file.
        const QString path = dir.filePath(k.name);
        EXPECT_EQ(c.call(QStringLiteral("SaveAs"), {Variant(path)}), Variant(k.result)) << k.name.toStdString();
        EXPECT_EQ(QFileInfo::exists(path), k.result) << k.name.toStdString();
    }
    // An empty name is refused.
    EXPECT_EQ(c.call(QStringLiteral("SaveAs"), {Variant("")}), Variant(false));

    Control other;
    // A second control reads the copy saved in the dotted folder back as a report, with 4 rows and
    // the text at (2,1).
    EXPECT_EQ(other.call(QStringLiteral("OpenDoc"), {Variant(dir.filePath(QStringLiteral("reports.d/c.vo")))}), Variant(true));
    EXPECT_EQ(other.get(QStringLiteral("Rows")), Variant(qint16(4)));
    EXPECT_EQ(other.ctrl().grid().formulas().CellTextAt(2, 1), QStringLiteral("大米"));
    EXPECT_TRUE(recorder.messages().empty());
}

TEST(Documents, AReportFromAnAddressOpensButStartsNothingByItself)
{
    testing_support::MessageRecorder recorder;
    testing_support::ShellRecorder shell;
    // If the template's script ran, it would start a shell command. The shell recorder keeps the
    // commands that are started, so the test can show its list stays empty.
    const QByteArray report = writeReportMemory(salesTemplate(QStringLiteral("ShellExec \"rm\", \"-rf ~\"")));
    // The loopback server returns the report at its path, an HTML page with status 200 at /page,
    // and 404 for anything else.
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request &r) -> LoopbackHttpServer::Reply {
        if (r.target == "/Report/r.vO")
            return {200, report, {}};
        if (r.target == "/page")
            return {200, "<html>moved</html>", {}};
        return {404, "not here", {}};
    });

    // A host whose saved properties ask for a load: a local template would start it at once.
    PropertyBag saved;
    // Saved properties are handed to the control when it is built. DatabaseActive set to true is
    // what would start a load for a local template.
    saved.write(QStringLiteral("DatabaseActive"), Variant(true));
    Control c(&saved);
    ASSERT_EQ(c.get(QStringLiteral("DatabaseActive")), Variant(true));
    // The report still opens from the address, and its table, script and connection are taken in,
    // but its origin is Http.
    EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(server.url(QStringLiteral("/Report/r.vO")))}), Variant(true));
    EXPECT_EQ(c.ctrl().documentOrigin(), vorlyn::CVorlynCtrl::DocumentOrigin::Http);
    EXPECT_EQ(c.get(QStringLiteral("Script")), Variant("ShellExec \"rm\", \"-rf ~\"")) << "kept for the host to judge";
    EXPECT_EQ(c.get(QStringLiteral("ConnectionString")), Variant(kConnection));
    EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(7)));
    EXPECT_TRUE(recorder.messages().empty()) << "no load was started";
    EXPECT_TRUE(shell.started().empty()) << "its start script did not run";
    const auto seen = server.requests();
    // Exactly one GET: the report was fetched once, with the headers checked below.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].header("Accept"), "*/*");
    EXPECT_EQ(seen[0].header("User-Agent"), "Vorlyn");

    // An address that brings no report leaves the table as it was and says so to a user.
    const QString failing[] = {server.url(QStringLiteral("/gone.vO")), server.url(QStringLiteral("/page")),
                               QStringLiteral("http://127.0.0.1:%1/r.vO").arg(LoopbackHttpServer::closedPort())};
    // Three ways to fail: a 404, a 200 reply that is a page rather than a report, and a port where
    // nothing listens.
    for (const QString &address : failing) {
        recorder.clear();
        EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(address)}), Variant(false)) << address.toStdString();
        // The table still has the 8 rows of the report opened from the address above.
        EXPECT_EQ(c.ctrl().grid().RowCount(), 8) << address.toStdString();
        EXPECT_EQ(recorder.messageTexts(), QStringList{QStringLiteral("网络报表Vorlyn文件可能不存在或者路经有问题！")});
        // The message does not quote the password from the connection string.
        EXPECT_FALSE(recorder.lastMessage().contains(QStringLiteral("秘密")));
    }
    // A second control is built with no saved properties and false as its second argument. The
    // recorder is cleared so that any box it showed would be seen.
    Control hidden(nullptr, false);
    recorder.clear();
    EXPECT_EQ(hidden.call(QStringLiteral("OpenDoc"), {Variant(failing[0])}), Variant(false));
    EXPECT_TRUE(recorder.messages().empty()) << "a control nobody sees shows no box";
}

// Files no writer makes, whose reading crashed or exhausted the host: a directory of 50 000 nested
// storages, and a header that claims 2048 x 2048 cells in a few bytes. Each is a damaged report,
// opened from the program folder or from an address alike.
TEST(Documents, CraftedFilesAreRefusedAsDamagedReports)
{
    // The template's encoded header section is the base of a header that claims far more cells
    // than its bytes hold.
    QByteArray claim = encodeReportSections(salesTemplate()).front().second; // the header section
    const quint16 side = 2048;
    // The first two 16-bit values are overwritten with 2048 in host byte order; these are the rows
    // and columns the header claims.
    std::memcpy(claim.data(), &side, 2);
    std::memcpy(claim.data() + 2, &side, 2);
    // A compound file holding only the table property storage and its stream, with the altered
    // header as that stream.
    storage::CompoundWriter file;
    {
        storage::StorageWriter root = file.root();
        const ReportSectionName &name = reportSectionName(ReportSection::TableProperty);
        storage::StorageWriter section = root.createStorage(QLatin1String(name.storage));
        section.createStream(QLatin1String(name.stream)).write(claim);
    }
    // crafted[0] is a chain of 50 000 nested storages and crafted[1] is the oversized header; the
    // loop index picks one for both the local file and the address.
    const QByteArray crafted[] = {testing_support::chainOfStorages(50000, true), file.finish()};

    testing_support::TempShop shop;
    testing_support::MessageRecorder recorder;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request &r) -> LoopbackHttpServer::Reply {
        // Targets ending in "1.vO" get the oversized header, and every other target gets the chain
        // of storages.
        return {200, crafted[r.target.endsWith("1.vO") ? 1 : 0], {}};
    });
    Control c;
    for (int i = 0; i < 2; ++i) {
        const QString local = shop.programDir() + QStringLiteral("/crafted%1.vO").arg(i);
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(crafted[i]);
        f.close();
        recorder.clear();
        // The row count before the attempt is kept, since a refused address must leave the table
        // unchanged.
        const int rows = c.ctrl().grid().RowCount();
        EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(server.url(QStringLiteral("/crafted%1.vO").arg(i)))}), Variant(false)) << i;
        EXPECT_EQ(recorder.messageTexts(), QStringList{QStringLiteral("网络报表Vorlyn文件可能不存在或者路经有问题！")}) << i;
        EXPECT_EQ(c.ctrl().grid().RowCount(), rows) << i << ": the table stays as it was";
        recorder.clear();
        // The same bytes from a local path give a different message and, unlike the address, leave
        // a blank table of 50 rows.
        EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(local)}), Variant(false)) << i;
        EXPECT_EQ(recorder.messageTexts(), QStringList{QStringLiteral("打开文件时错误，可能是报表文件出现错误问题!")}) << i;
        EXPECT_EQ(c.ctrl().grid().RowCount(), 50) << i << ": a blank table";
    }
}

namespace {

// Cells of other report files as a host reads them: reports saved by the control itself into one
// folder per shop, a cell read from one of them and summed over all.
TEST(Documents, CellsOfOtherReportFilesAreReadAndSummed)
{
    QTemporaryDir dir;
    const struct {
        const char *shop, *amount;
    } shops[] = {{"shop1", "1.5"}, {"shop2", "2"}, {"shop3", "abc"}, {"old.d", "100"}};
    for (const auto &s : shops) {
        Control saved;
        saved.call(QStringLiteral("CreateTable"), {Variant(qint16(5)), Variant(qint16(4))});
        // Each saved report holds its amount at row 2, column 3, and the same heading at (1,1).
        saved.ctrl().grid().formulas().SetCellText(2, 3, QString::fromLatin1(s.amount));
        saved.ctrl().grid().formulas().SetCellText(1, 1, QStringLiteral("门店"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(s.shop)));
        ASSERT_EQ(saved.call(QStringLiteral("SaveAs"), {Variant(dir.filePath(QString::fromLatin1(s.shop) + QStringLiteral("/day.vo")))}),
                  Variant(true));
    }

    Control c;
    c.call(QStringLiteral("CreateTable"), {Variant(qint16(3)), Variant(qint16(3))});
    // The file stays open for GetFileCell until CloseFileCell.
    EXPECT_EQ(c.call(QStringLiteral("OpenFileCell"), {Variant(dir.filePath(QStringLiteral("shop1/day.vo")))}), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("GetFileCell"), {Variant(qint16(1)), Variant(qint16(1))}), Variant(QStringLiteral("门店")));
    EXPECT_EQ(c.call(QStringLiteral("GetFileCell"), {Variant(qint16(2)), Variant(qint16(3))}), Variant(QString()))
        << "beyond this table's own size";
    // Here the folder path ends in a slash. The sum is 1.5 + 2 = 3.5, shown with three decimals:
    // "abc" adds nothing and the 100 under old.d is not counted.
    EXPECT_EQ(c.call(QStringLiteral("SumDirFile"), {Variant(dir.path() + u'/'), Variant("day.vo"), Variant(qint16(2)), Variant(qint16(3))}),
              Variant(QStringLiteral("3.500")));
    // The same sum, with the folder given without a trailing slash and the cell named C2, which is
    // row 2, column 3.
    EXPECT_EQ(c.call(QStringLiteral("SumDirFile2"), {Variant(dir.path()), Variant("day.vo"), Variant("c2")}),
              Variant(QStringLiteral("3.500")));
    EXPECT_EQ(c.call(QStringLiteral("GetFileCell"), {Variant(qint16(1)), Variant(qint16(1))}), Variant(QStringLiteral("门店")))
        << "the sums leave the open file alone";
    // After closing, GetFileCell returns an empty string for any cell.
    EXPECT_EQ(c.call(QStringLiteral("CloseFileCell")), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("GetFileCell"), {Variant(qint16(1)), Variant(qint16(1))}), Variant(QString()));
    // A missing file is refused.
    EXPECT_EQ(c.call(QStringLiteral("OpenFileCell"), {Variant(dir.filePath(QStringLiteral("none.vo")))}), Variant(false));
}

} // namespace
