// Start-up of the back office against shops laid out by shopdb: the records it fills, the splash
// window's compaction of Query, and the one message of each way it ends early.
#include "management/records/Globals.h"
#include "management/core/MDIFrm.h"
#include "management/core/Parameters.h"
#include "platform/db/Recordset.h"
#include "tests/support/BackOffice.h"
#include "tests/support/DurableWrites.h"

#include <QTest>

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QScreen>

#include <sys/stat.h>

using namespace testing_support;

namespace {

using Startup = BareBackOfficeTest;

TEST_F(Startup, FillsTheRecordsShowsTheMainWindowAndLogsIn)
{
    // The user name is padded with spaces, to check that start-up keeps the text as stored,
    // without trimming it.
    shop_.execute(QStringLiteral("update Serial set 用户名称 = ?, 技术支持 = ?"), {QStringLiteral(" 星光超市 "), QStringLiteral("电话 8888")});
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();

    // A good start shows no message box at all, only the two modals below.
    EXPECT_TRUE(recorder_.messages().empty());
    // The splash window runs first and the login second.
    ASSERT_EQ(recorder_.modals().size(), 2u);
    EXPECT_EQ(recorder_.modals()[0].objectName, QStringLiteral("Splash"));
    EXPECT_EQ(recorder_.modals()[1].objectName, QStringLiteral("Login"));
    EXPECT_EQ(AppInfo.UserName, QStringLiteral(" 星光超市 ")); // as stored
    EXPECT_EQ(AppInfo.SupportText, QStringLiteral("电话 8888"));
    EXPECT_EQ(AppInfo.Version, QStringLiteral("Ver 2003.5"));
    EXPECT_EQ(AppInfo.BusinessDate, QString::fromLatin1(Today));
    // Canonical paths are compared, so two spellings of the same folder still match.
    EXPECT_EQ(QFileInfo(AppInfo.DataPath).canonicalFilePath(), QFileInfo(shop_.dataFolder()).canonicalFilePath());
    EXPECT_TRUE(AppInfo.LoggedIn);
    EXPECT_EQ(SiteInfo.Code, QStringLiteral("00"));
    EXPECT_FALSE(SiteInfo.Name.isEmpty());
    EXPECT_EQ(CurrentOperator.Code, QStringLiteral("1001"));

    MDIFrm &frame = *session->frame;
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.isMaximized());
    const QRect screen = frame.screen()->availableGeometry();
    // While maximized, the normal geometry is where the window returns when restored.
    EXPECT_EQ(frame.normalGeometry().center(), screen.center()) << "restored, it stands in the middle";
    // The restored width is at least 800, or the screen's width when the screen is narrower.
    EXPECT_GE(frame.normalGeometry().width(), std::min(800, screen.width()));
    // The title embeds the user name with its spaces kept.
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("【Lumora管理系统】【用户名称： 星光超市 】"));
    EXPECT_EQ(frame.panelText(2), QString::fromLatin1(Today));
    EXPECT_EQ(frame.panelText(4), CurrentOperator.Name);
    EXPECT_EQ(frame.panelText(8), QStringLiteral("技术支持：电话 8888"));
    // After compaction Query is back in place and no QueryBAK is left behind.
    EXPECT_TRUE(QFileInfo::exists(shop_.backOfficeFolder() + QStringLiteral("/Query")));
    EXPECT_FALSE(QFileInfo::exists(shop_.backOfficeFolder() + QStringLiteral("/QueryBAK")));
}

// The back office clears its data folder of the super-journals that commits cut off before any
// journal named them left there; one of a commit perhaps under way stays, and so does a pipe under
// such a name, which the start does not wait on.
TEST_F(Startup, ClearsTheDataFolderOfStaleSuperJournals)
{
    const QString folder = shop_.dataFolder();
    const QString stale = folder + QStringLiteral("/Mis-mj1A2B3C94F");
    const QString recent = folder + QStringLiteral("/Mis-mj0A0B0C912");
    const QString pipe = folder + QStringLiteral("/Mis-mj0F0F0F0F1");
    // The two planted files differ only in the last argument: 3600 for the one expected to go, 0
    // for the one expected to stay.
    plantSuperJournal(stale, {folder + QStringLiteral("/Mis-journal")}, 3600);
    plantSuperJournal(recent, {folder + QStringLiteral("/Mis-journal")}, 0);
    // mkfifo returns 0 on success. Opening a FIFO for reading blocks until a writer appears, so
    // start-up would hang if it waited on this name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_TRUE(QFileInfo::exists(pipe));
}

TEST_F(Startup, ReadsTheParametersAsAppInfoKeepsThem)
{
    // Each value carries spaces or lower case, to show how start-up normalises it.
    const std::pair<const char *, const char *> stored[] = {
        {"XTDATE", " 2003-5-1 "}, {"SPXXBMCD", " 6 "}, {"SPXXBMGZ", " 1a "}, {"FDBM", " ab01 "}, {"TMCID", " 2x "}};
    for (const auto &[code, value] : stored)
        shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容 = ? where 参数编码 = ?"),
                {QString::fromUtf8(value), QString::fromUtf8(code)});
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    // The date is trimmed and its month and day padded: " 2003-5-1 " becomes "2003-05-01".
    EXPECT_EQ(AppInfo.BusinessDate, QStringLiteral("2003-05-01"));
    EXPECT_EQ(AppInfo.GoodsCodeLength, 6);
    EXPECT_EQ(AppInfo.GoodsCodeRule, QStringLiteral("1a"));
    // The branch code is trimmed and upper-cased: " ab01 " becomes "AB01". The goods code rule on
    // the line above keeps its case.
    EXPECT_EQ(AppInfo.BranchCode, QStringLiteral("AB01"));
    EXPECT_EQ(AppInfo.ScaleBarcodePrefix, QStringLiteral("2X"));
    // The status panel shows the normalised date, not the stored text.
    EXPECT_EQ(session->frame->panelText(2), QStringLiteral("2003-05-01"));
}

TEST(Parameters, StartUpAndTheEditorReadATextTheSameWayWithinTheirBounds)
{
    struct Case {
        const char *text;
        short stored; // as start-up keeps it
        short edited; // as the editor stores it
    };
    // Start-up keeps the leading integer, 0 when there is none, bounded by the 16-bit range. For
    // example, "7.9" is stored as 7 and "abc" as 0. The editor bounds the value to 4 through 6, so
    // "3" gives 4 and "7.9" gives 6.
    const Case cases[] = {
        {"5", 5, 5},   {" 6 ", 6, 6},  {"abc", 0, 4},  {"5abc", 5, 5},
        {"7.9", 7, 6}, {"", 0, 4},     {"4.5", 4, 4},  {"3", 3, 4},
        // Beyond any 16-bit integer: the nearer bound, never a wrapped or arbitrary value.
        {"99999999999", 32767, 6},     {"-99999999999", -32768, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parameters::goodsCodeLength(QString::fromUtf8(c.text), parameters::StoredLength), c.stored);
        EXPECT_EQ(parameters::goodsCodeLength(QString::fromUtf8(c.text), parameters::EditedLength), c.edited);
    }
    // Slashes and dots are accepted as separators, and the result is padded to yyyy-mm-dd.
    EXPECT_EQ(parameters::businessDate(QStringLiteral(" 2003/5/20 ")), QStringLiteral("2003-05-20"));
    EXPECT_EQ(parameters::businessDate(QStringLiteral("2003.12.1")), QStringLiteral("2003-12-01"));
    // A path, an impossible day, an empty text, digits with no separators and trailing text are
    // all refused.
    for (const char *notADate : {"/../../data/His", "2003-2-30", "", "20030520", "2003-05-20/x"})
        EXPECT_EQ(parameters::businessDate(QString::fromUtf8(notADate)), std::nullopt) << notADate;
    // " ab123 " is trimmed, upper-cased and cut to four characters, giving "AB12". A text starting
    // with non-Latin characters gives nullopt.
    EXPECT_EQ(parameters::typedBranchCode(QStringLiteral(" ab123 ")), QStringLiteral("AB12"));
    EXPECT_EQ(parameters::typedBranchCode(QStringLiteral("分店ab")), std::nullopt);
}

struct FailureCase {
    const char *what;
    // Changes the laid-out shop's files before start runs.
    std::function<void(const schema::ShopFolders &)> spoil;
    const char *text;  // the message, or its beginning when it ends in "…"
    const char *title;
};

void onMis(const schema::ShopFolders &shop, const QString &sql)
{
    // Opens Mis in the data folder. onConfig below opens Config in the back-office folder instead.
    db::Database db = db::Database::open(shop.data + QStringLiteral("/Mis"));
    db.execute(sql);
}

void onConfig(const schema::ShopFolders &shop, const QString &sql)
{
    db::Database db = db::Database::open(shop.backOffice + QStringLiteral("/Config"));
    db.execute(sql);
}

void overwrite(const QString &path, const QByteArray &bytes)
{
    // Truncate leaves the file holding only the given bytes. The ASSERT on the next line returns
    // only from this helper, not from the test.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST_F(Startup, EndsWithTheMessageOfEachFailureBeforeAnyWindow)
{
    // A 36-byte sentence repeated 200 times: 7200 bytes that do not form a database.
    const QByteArray garbage = QByteArray("This is not a database file at all. ").repeated(200);
    const std::vector<FailureCase> cases = {
        {"site not defined", [](auto &s) { onMis(s, QStringLiteral("delete from 网络站点 where 编码 = '00'")); },
         "当前站点未定义，请定义好后重新运行！", "【Lumora管理系统】"},
        {"site disabled", [](auto &s) { onMis(s, QStringLiteral("update 网络站点 set 启用 = 0 where 编码 = '00'")); },
         "当前站点未启用，请开启后运行！", "【Lumora管理系统】"},
        {"data folder unreachable",
         [](auto &s) { onConfig(s, QStringLiteral("update 网络站点 set 数据路径 = '") + s.data + QStringLiteral("/gone'")); },
         "网络连接错误！\r\n\r\n不能登录系统！", "警告："},
        {"corrupt Mis", [&](auto &s) { overwrite(s.data + QStringLiteral("/Mis"), garbage); },
         "数据库格式错误，请用备份数据库进行替换！", "【Lumora管理系统】"},
        // A business date that is no date would name backup files: refused before anything else.
        {"business date no date",
         [](auto &s) { onMis(s, QStringLiteral("update 系统参数信息 set 参数内容 = '/../../data/His' where 参数编码 = 'XTDATE'")); },
         "系统参数[XTDATE]的营业日期[/../../data/His]无效，请改正后重新运行！\r\n\r\n日期格式[yyyy-mm-dd]",
         "【Lumora管理系统】"},
        {"parameter row missing", [](auto &s) { onMis(s, QStringLiteral("delete from 系统参数信息 where 参数编码 = 'TMCID'")); },
         "未知错误！\r\n\r\n错误信息：[3021]…", "【Lumora管理系统】"},
        {"Config missing", [](auto &s) { QFile::remove(s.backOffice + QStringLiteral("/Config")); },
         "未知错误！\r\n\r\n错误信息：[3024]…", "【Lumora管理系统】"},
        {"Config without its barcode row", [](auto &s) { onConfig(s, QStringLiteral("delete from 条码设备")); },
         "未知错误！\r\n\r\n错误信息：[3021]…", "【Lumora管理系统】"},
        {"Query corrupt: compaction fails", [&](auto &s) { overwrite(s.backOffice + QStringLiteral("/Query"), garbage); },
         "数据库格式错误，请用备份数据库进行替换！", "【Lumora管理系统】"},
    };
    int n = 0;
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a freshly laid-out shop under its own name, so one case's damage never
        // reaches the next.
        shop_.layOutAgain(QStringLiteral("failure%1").arg(++n));
        c.spoil(shop_.folders());
        recorder_.clear();
        // Clears AppInfo, so a value filled by an earlier case cannot make this one look as if it
        // read it.
        AppInfo = {};
        auto session = start();
        EXPECT_EQ(session, nullptr);
        ASSERT_EQ(recorder_.messages().size(), 1u);
        const QString expected = QString::fromUtf8(c.text);
        // A text ending in "…" matches by prefix, with chopped(1) dropping the ellipsis. For
        // example, "[3021]…" accepts any description that follows the number.
        if (expected.endsWith(QStringLiteral("…"))) {
            EXPECT_TRUE(recorder_.lastMessage().startsWith(expected.chopped(1))) << recorder_.lastMessage().toStdString();
        } else {
            EXPECT_EQ(recorder_.lastMessage(), expected);
        }
        EXPECT_EQ(recorder_.messages()[0].title, QString::fromUtf8(c.title));
        // Every failure message uses the Information icon.
        EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Information);
        // Only a failing compaction has shown the splash window; the main window never opened.
        for (const auto &modal : recorder_.modals())
            EXPECT_NE(modal.objectName, QStringLiteral("Login"));
    }
}

TEST_F(Startup, AFailedCompactionLeavesQueryAsItWas)
{
    const QString query = shop_.backOfficeFolder() + QStringLiteral("/Query");
    overwrite(query, QByteArray("broken").repeated(1000));
    const auto session = start();
    // The damaged Query stops start-up.
    ASSERT_EQ(session, nullptr);
    QFile f(query);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes written before start-up.
    EXPECT_EQ(f.readAll(), QByteArray("broken").repeated(1000));
}

TEST_F(Startup, AStaleQueryBakIsReplacedAndQueryKeepsItsTables)
{
    const QString query = shop_.backOfficeFolder() + QStringLiteral("/Query");
    // Records the tables before start-up, to compare them after compaction.
    const QStringList before = db::Database::open(query).tableNames();
    // A leftover QueryBAK from an earlier run must not stop the compaction.
    overwrite(shop_.backOfficeFolder() + QStringLiteral("/QueryBAK"), "stale");
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(shop_.backOfficeFolder() + QStringLiteral("/QueryBAK")));
    EXPECT_EQ(db::Database::open(query).tableNames(), before);
}

TEST_F(Startup, WarnsOnlyWhenTheScreenIsSmallInBothDirections)
{
    // Only 640×480 warns: a screen that is wide enough or tall enough is accepted, and 800×600
    // itself gives no warning.
    const std::pair<QSize, bool> cases[] = {
        {QSize(640, 480), true}, {QSize(1024, 480), false}, {QSize(640, 768), false}, {QSize(800, 600), false}};
    for (const auto &[screen, warned] : cases) {
        SCOPED_TRACE(screen.width());
        recorder_.clear();
        // Each start gets its own call to queueStart.
        queueStart();
        StartupOptions o = startOptions();
        o.screenSize = screen;
        auto session = startLumora(o);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(recorder_.messages().size(), warned ? 1u : 0u);
        if (warned) {
            EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("请使用800*600的分辨率"));
            // The resolution warning uses no icon, unlike the Information icon of the failure
            // messages.
            EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::None);
        }
    }
}

TEST_F(Startup, CancellingTheLoginEndsTheProgramAfterTheMainWindow)
{
    // The modal handlers answer in order: the splash returns its own result, then the login is
    // cancelled.
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal([](QDialog *login) {
        click(login, "cmdCancel");
        return login->result();
    });
    auto session = start();
    EXPECT_EQ(session, nullptr);
    ASSERT_EQ(recorder_.modals().size(), 2u);
    EXPECT_EQ(recorder_.modals()[1].objectName, QStringLiteral("Login"));
    EXPECT_FALSE(AppInfo.LoggedIn);
    // A cancelled login leaves no row in 网络使用状态.
    EXPECT_EQ(shop_.scalar(QStringLiteral("select count(*) from 网络使用状态")), QStringLiteral("0"));
}

TEST_F(Startup, ASecondCopyShowsTheRunningMessageAndEnds)
{
    queueStart();
    auto first = start();
    ASSERT_NE(first, nullptr);
    recorder_.clear();
    auto second = start();
    EXPECT_EQ(second, nullptr);
    // The second copy shows exactly one message, the running message, and ends.
    EXPECT_EQ(recorder_.messageTexts(), QStringList{QStringLiteral("Lumora管理系统正在运行！")});
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【Lumora管理系统】"));
    EXPECT_TRUE(first->frame->isVisible());
    // Destroying the first session releases the lock, so the next start succeeds.
    first.reset();
    queueStart();
    EXPECT_NE(start(), nullptr); // the lock goes with the first copy
}

} // namespace
