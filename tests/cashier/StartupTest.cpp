// Start-up of the till against shops laid out by shopdb: the records it fills, online and offline,
// and the one message of each way it ends early.
#include "cashier/model/BarcodeDevice.h"
#include "cashier/Mainmenu.h"
#include "cashier/model/PriceScale.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "tests/support/DurableWrites.h"
#include "tests/support/TillShop.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace till;

namespace {

using Startup = TillShop;

// Online start: station rows are rewritten first so that each record checked below can be traced
// to a value this test stored, and the business date is set only on the server so that the date
// read must come from there.
TEST_F(Startup, OnlineFillsTheRecordsTakesTheServersDateAndShowsTheMenu)
{
    // The user name and the warehouse code are stored with surrounding spaces and are expected
    // back trimmed; the support text keeps its inner space as stored.
    onStation(QStringLiteral("update Serial set 用户名称 = ?, 技术支持 = ?, 脚注 = ?, 仓库编码 = ?"),
              {QStringLiteral(" 星光超市 "), QStringLiteral("电话 8888"), QStringLiteral("谢谢惠顾"), QStringLiteral(" 3")});
    onStation(QStringLiteral("update 页眉页脚 set 说明 = ? where 项目 = ?"), {QStringLiteral("地址：幸福路88号"), QStringLiteral("页眉1")});
    onStation(QStringLiteral("update 页眉页脚 set 说明 = ? where 项目 = ?"), {QStringLiteral("欢迎光临"), QStringLiteral("页脚5")});
    // The port is stored as the text '2' and is expected as the integer 2 in PriceScale.Port,
    // while 数据流量 lands unchanged as the text "1" in Handshaking.
    onStation(QStringLiteral("update 电子计价称 set 启用 = 'Y', 串口 = '2', 初始参数 = '4800,E,7,1', 数据流量 = '1'"));
    // Ports are stored in lower case and are expected in upper case in ReceiptPrinter and
    // BarcodeDevice; the paper width of 57 also sets the width of the shop header checked below.
    onStation(QStringLiteral("update 打印机设置 set 端口 = 'com2', 打印纸 = 57, 打印份数 = 2"));
    onStation(QStringLiteral("update 条码设备 set 端口 = 'com1', 回车换行 = 1"));
    // The stored date has no leading zeros, and BusinessDate is expected zero-padded in both month
    // and day.
    onServer(QStringLiteral("update 收银日期信息 set 记帐日期 = '2003-6-1' where 编码 = '01'"));
    // Most cases call queueStart before start; CancellingTheLoginEndsTheProgram installs its own
    // modal handlers instead.
    queueStart();
    auto session = start();
    // A null session means the start ended early; the last recorded message is streamed so a
    // failure shows why.
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();

    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    // Online there are exactly two modals, the splash and then the login; offline the last modal
    // is Datesz instead.
    ASSERT_EQ(recorder_.modals().size(), 2u);
    EXPECT_EQ(recorder_.modals()[0].objectName, QStringLiteral("Splash"));
    EXPECT_EQ(recorder_.modals()[1].objectName, QStringLiteral("Login"));
    // The start moves the working directory to the station folder; comparing canonical paths keeps
    // links and trailing separators from mattering.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(station()).canonicalPath());

    EXPECT_TRUE(TillSettings.LoggedIn);
    EXPECT_EQ(TillSettings.ScreenLayout, QStringLiteral("800*600"));
    EXPECT_EQ(TillSettings.UserName, QStringLiteral("星光超市"));
    EXPECT_EQ(TillSettings.SupportText, QStringLiteral("电话 8888"));
    EXPECT_EQ(TillSettings.Version, QStringLiteral("Ver 2003.5"));
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-06-01"));
    // Online the current data path equals the configured DataPath, which resolves to the server's
    // data folder; offline it becomes the station folder.
    EXPECT_EQ(TillSettings.CurrentDataPath, TillSettings.DataPath);
    EXPECT_EQ(QDir(TillSettings.DataPath).canonicalPath(), QDir(data()).canonicalPath());
    EXPECT_EQ(TillSettings.WarehouseCode, QStringLiteral("3"));
    EXPECT_TRUE(TillSettings.PrintEnabled);
    EXPECT_FALSE(TillSettings.DayClosed);
    // Site 01 and operator 1001 come from the shop fixture, which is also what grants the date and
    // report rights checked here.
    EXPECT_EQ(TillSite.Code, QStringLiteral("01"));
    EXPECT_EQ(TillSite.Name, QStringLiteral("收银机01"));
    EXPECT_EQ(TillSite.Info, QStringLiteral("前台收银"));
    EXPECT_EQ(TillOperator.Code, QStringLiteral("1001"));
    EXPECT_EQ(TillOperator.Name, QStringLiteral("管理员"));
    EXPECT_TRUE(TillOperator.MayAdjustDate);
    EXPECT_TRUE(TillOperator.MayReport);

    EXPECT_TRUE(PriceScale.Enabled);
    EXPECT_EQ(PriceScale.Port, 2);
    EXPECT_EQ(PriceScale.Settings, QStringLiteral("4800,E,7,1"));
    EXPECT_EQ(PriceScale.Handshaking, QStringLiteral("1"));
    EXPECT_EQ(ReceiptPrinter.Port, QStringLiteral("COM2"));
    EXPECT_EQ(ReceiptPrinter.Paper, 57);
    EXPECT_EQ(ReceiptPrinter.Copies, 2);
    EXPECT_EQ(BarcodeDevice.Port, QStringLiteral("COM1"));
    EXPECT_TRUE(BarcodeDevice.StripCrLf);
    // The trimmed four-character name is padded with 12 spaces on each side: 12 + 4×2 + 12 = 32
    // columns, so each character counts as two columns.
    EXPECT_EQ(ReceiptTexts.ShopHeader, QStringLiteral("            星光超市            ")); // 32 columns on 57 mm
    EXPECT_EQ(ReceiptTexts.Header1, QStringLiteral("地址：幸福路88号"));
    EXPECT_EQ(ReceiptTexts.Footer5, QStringLiteral("欢迎光临"));
    EXPECT_EQ(ReceiptTexts.FootNote, QStringLiteral("谢谢惠顾"));
    EXPECT_EQ(ReceiptTexts.MaxBillNumber, 9999);

    // The session keeps the menu it showed; panels 1, 2, 4, 6 and 8 carry text in this start.
    Mainmenu &menu = *session->menu;
    EXPECT_TRUE(menu.isVisible());
    // The title joins the program name with the trimmed user name.
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("【LumoraTillora】【用户名称：星光超市】"));
    EXPECT_EQ(menu.panelText(1), QStringLiteral("欢迎使用【LumoraTillora】"));
    EXPECT_EQ(menu.panelText(2), QStringLiteral("2003-06-01"));
    EXPECT_EQ(menu.panelText(4), QStringLiteral("管理员"));
    // Panel 6 gives the network state; the offline test expects it disconnected.
    EXPECT_EQ(menu.panelText(6), QStringLiteral("网络:连通"));
    EXPECT_EQ(menu.panelText(8), QStringLiteral("技术支持：电话 8888"));

    // The login's rows went to the server, the log row dated with the server's business date.
    EXPECT_EQ(serverValue(QStringLiteral("select 操作日期 from 操作日志 where 摘要 = ?"),
                          {QStringLiteral("【Tillora：前台收银】登录成功！")})
                  .toString(),
              QStringLiteral("2003-06-01"));
    // The network-use row for site 01 and operator 1001 holds the site's info text, and it is on
    // the server.
    EXPECT_EQ(serverValue(QStringLiteral("select 站点信息 from 网络使用状态 where 编码 = '01' and 操作员 = '1001'")).toString(),
              QStringLiteral("前台收银"));
    // The station's own log stays empty because online the login row went to the server.
    EXPECT_EQ(stationValue(QStringLiteral("select count(*) from 操作日志")).toInt(), 0);
}

// Online, the till clears the server's folder of the super-journals that commits cut off before
// any journal named them left there; one of a commit perhaps under way stays, and so does one that
// lists a journal in a till's folder: another till may keep its folder under the same path, and
// its journal there may name it. One that lists a pipe of the server's folder as its journal stays
// as well, and the start does not wait on the pipe.
TEST_F(Startup, OnlineClearsTheServersFolderOfStaleSuperJournals)
{
    // These four names and the numbers passed with them are fixture data; only stale is expected
    // to be removed.
    const QString stale = data() + QStringLiteral("/Mis-mj1A2B3C94F");
    const QString recent = data() + QStringLiteral("/Mis-mj0A0B0C912");
    const QString tills = data() + QStringLiteral("/Mis-mj2B3C4D5E6");
    const QString piped = data() + QStringLiteral("/Mis-mj3C4D5E6F7");
    testing_support::plantSuperJournal(stale, {data() + QStringLiteral("/Mis-journal"), data() + QStringLiteral("/His-journal")}, 3600);
    // recent gets 0 as its last argument where the other three get 3600.
    testing_support::plantSuperJournal(recent, {data() + QStringLiteral("/Mis-journal")}, 0);
    // tills lists one journal in the station folder next to one in the data folder.
    testing_support::plantSuperJournal(tills, {data() + QStringLiteral("/Mis-journal"), station() + QStringLiteral("/Mis-journal")}, 3600);
    // A FIFO opened for reading blocks until a writer appears, so the start returning at all shows
    // it did not open the pipe to wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(data() + QStringLiteral("/Pipe-journal")).constData(), 0600), 0);
    testing_support::plantSuperJournal(piped, {data() + QStringLiteral("/Pipe-journal")}, 3600);
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_TRUE(QFileInfo::exists(tills));
    EXPECT_TRUE(QFileInfo::exists(piped));
}

// Each parameter row is overwritten with text that exercises one conversion: trimming, case,
// rounding, a trailing unit, or text that is not a number.
TEST_F(Startup, ReadsTheNineteenParametersWithTheirConversions)
{
    // Pairs of parameter code and stored text; the expectations below follow the same order.
    const std::pair<const char *, const char *> stored[] = {
        {"YQKTOMIX", "12.5元"}, {"QYYQK", "y"},      {"BFDRXSXX", "n"},       {"ROUND", " 2 "},     {"SPXXBMCD", "5.5"},
        {"TMCBMCD", "4"},       {"HYDWYH", "n"},     {"DPXSZDSL", "99.5"},    {"RGSRYQKH", "y"},    {"TMCQY", "y"},
        {"TMCID", "2x"},        {"TMCBMGZ", "2"},    {"FDBM", " 0009 "},      {"ZDDYDJ", " 1 "},    {"JSZLZCZK", "Y"},
        {"FWFJBFWF", "5"},      {"FWFZDFWF", "abc"}, {"WDYZDYJ", "yes"},     {"JSKQQX", "N"}};
    // Values go through fromUtf8 because one carries Chinese text; codes are plain Latin-1.
    for (const auto &[code, value] : stored)
        onStation(QStringLiteral("update 系统参数信息 set 参数内容 = ? where 参数编码 = ?"),
                  {QString::fromUtf8(value), QString::fromLatin1(code)});
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    const TillSettingsRecord &s = TillSettings;
    // The trailing unit after 12.5 is dropped, leaving the currency value 12.5.
    EXPECT_EQ(s.PointsMinimum, db::Currency::fromDouble(12.5));
    // Flags stored as "y" or "n" come back as "Y" or "N".
    EXPECT_EQ(s.PointsCardEnabled, QStringLiteral("Y"));
    EXPECT_EQ(s.BackupBills, QStringLiteral("N"));
    // " 2 " is trimmed and read as the integer 2.
    EXPECT_EQ(s.RoundingMode, 2);
    EXPECT_EQ(s.GoodsCodeLength, 6); // 5.5 rounds to the even 6
    EXPECT_EQ(s.ScaleValueDigits, 4);
    EXPECT_EQ(s.MemberUnitDiscount, QStringLiteral("N"));
    EXPECT_EQ(s.MaxLineQuantity, db::Currency::fromDouble(99.5));
    EXPECT_TRUE(s.ManualCardNumber);
    EXPECT_EQ(s.ScaleBarcodes, QStringLiteral("Y"));
    // "2x" is upper-cased to "2X".
    EXPECT_EQ(s.ScaleBarcodePrefix, QStringLiteral("2X"));
    EXPECT_EQ(s.ScaleBarcodeRule, QStringLiteral("2"));
    // " 0009 " is trimmed but kept as text, so its leading zeros stay.
    EXPECT_EQ(s.BranchCode, QStringLiteral("0009"));
    EXPECT_EQ(s.ReceiptPriceMode, QStringLiteral("1"));
    EXPECT_TRUE(s.ChangeToCard);
    // "5" becomes the currency 5, and "abc" gives a default Currency rather than ending the start.
    EXPECT_EQ(s.DeliveryFeeBase, db::Currency(5));
    EXPECT_EQ(s.DeliveryFeeMinimum, db::Currency());
    EXPECT_FALSE(s.PresettleWhenUnprinted); // only "Y" is a yes
    EXPECT_FALSE(s.OpenDrawer);
}

// Dropping these two rows still lets the start finish with an empty prefix, whereas dropping the
// JSKQQX row ends the start in the Endings cases.
TEST_F(Startup, WithoutScaleBarcodesTheirTwoRowsMayBeMissing)
{
    onStation(QStringLiteral("delete from 系统参数信息 where 参数编码 in ('TMCID', 'TMCBMGZ')"));
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_TRUE(TillSettings.ScaleBarcodePrefix.isEmpty());
}

// Offline the start warns once and then shows Datesz, which the handler fills in and confirms with
// the first OK button.
TEST_F(Startup, OfflineTheCashierWithTheRightConfirmsTheDate)
{
    goOffline();
    queueStart();
    // The handler drives the dialog and returns its result as the modal's outcome.
    recorder_.onModal([](QDialog *datesz) {
        type(datesz, "txtYear", QStringLiteral("2003"));
        // A one-digit month and day are typed; BusinessDate comes back zero-padded.
        type(datesz, "txtMonth", QStringLiteral("7"));
        type(datesz, "txtDay", QStringLiteral("9"));
        click(datesz, "cmdOK(0)");
        return datesz->result();
    });
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    ASSERT_EQ(recorder_.messages().size(), 1u);
    // The message breaks its lines with \r\n.
    EXPECT_EQ(recorder_.messages()[0].text, QStringLiteral("磁盘或网络错误！\r\n\r\n按任一键进入断网销售模式！"));
    EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("【LumoraTillora】"));
    EXPECT_EQ(recorder_.messages()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(recorder_.modals().back().objectName, QStringLiteral("Datesz"));
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-07-09"));
    // Offline, CurrentDataPath is the station folder rather than DataPath.
    EXPECT_EQ(TillSettings.CurrentDataPath, station());
    EXPECT_EQ(session->menu->panelText(6), QStringLiteral("网络:断开"));
    EXPECT_EQ(session->menu->panelText(2), QStringLiteral("2003-07-09"));
    // Offline the login's rows stay in the till, the log row with the confirmed date.
    EXPECT_EQ(stationValue(QStringLiteral("select 操作日期 from 操作日志")).toString(), QStringLiteral("2003-07-09"));
    // The network-use row for site 01 is written to the station, holding operator 1001.
    EXPECT_EQ(stationValue(QStringLiteral("select 操作员 from 网络使用状态 where 编码 = '01'")).toString(),
              QStringLiteral("1001"));
}

// The second OK button of Datesz ends the start: start returns null and Datesz is the last modal
// recorded.
TEST_F(Startup, OfflineTheDateConfirmationsExitEndsTheProgram)
{
    goOffline();
    queueStart();
    recorder_.onModal([](QDialog *datesz) {
        click(datesz, "cmdOK(1)");
        return datesz->result();
    });
    EXPECT_EQ(start(), nullptr);
    EXPECT_EQ(recorder_.modals().back().objectName, QStringLiteral("Datesz"));
}

// With 数据路径 pointing at the station folder, the start stays online and takes its date from the row
// inserted here in the station's own 收银日期信息, with panel 6 showing connected.
TEST_F(Startup, ADataPathThatIsTheProgramFolderIsOnlineWithTheTillsOwnDate)
{
    onStation(QStringLiteral("update Serial set 数据路径 = ?"), {station()});
    onStation(QStringLiteral("insert into 收银日期信息 (编码,记帐日期) values ('01','2003-08-08')"));
    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(TillSettings.BusinessDate, QStringLiteral("2003-08-08"));
    EXPECT_EQ(session->menu->panelText(6), QStringLiteral("网络:连通"));
}

// Only 800*600 and 640*480 set a layout; 1024*768 leaves ScreenLayout empty, picks Zdgl, drops the
// welcome prefix from panel 1 and shows one warning whose title has no brackets.
TEST_F(Startup, ScreenSizesOtherThanTheTwoLayoutsOnlyWarn)
{
    const std::pair<QSize, const char *> cases[] = {
        {QSize(800, 600), "800*600"}, {QSize(640, 480), "640*480"}, {QSize(1024, 768), ""}};
    for (const auto &[screen, layout] : cases) {
        SCOPED_TRACE(screen.width());
        // Clearing the recorder for each size keeps the message count for that size alone.
        recorder_.clear();
        queueStart();
        // The fixture's options are copied with only screenSize changed and passed straight to
        // startTillora.
        TillStartOptions o = options();
        o.screenSize = screen;
        auto session = startTillora(o);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(TillSettings.ScreenLayout, QString::fromLatin1(layout));
        // billForm is static on Mainmenu: 640*480 gives Zdgl2, and every other size here gives
        // Zdgl.
        EXPECT_EQ(Mainmenu::billForm(), screen == QSize(640, 480) ? QStringLiteral("Zdgl2") : QStringLiteral("Zdgl"));
        EXPECT_EQ(session->menu->panelText(1), screen == QSize(800, 600) ? QStringLiteral("欢迎使用【LumoraTillora】")
                                                                       : QStringLiteral("【LumoraTillora】"));
        if (screen == QSize(1024, 768)) {
            ASSERT_EQ(recorder_.messages().size(), 1u);
            EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("请使用800*600或640*480的分辨率"));
            EXPECT_EQ(recorder_.messages()[0].title, QStringLiteral("LumoraTillora"));
        } else {
            EXPECT_TRUE(recorder_.messages().empty());
        }
    }
}

// No queueStart here: the first handler passes the splash's result through, and the second presses
// the login's second button.
TEST_F(Startup, CancellingTheLoginEndsTheProgram)
{
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal([](QDialog *login) {
        click(login, "cmdOK(1)");
        return login->result();
    });
    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(recorder_.messages().empty());
    // LoggedIn stays false once the login is cancelled.
    EXPECT_FALSE(TillSettings.LoggedIn);
}

// The first session stays alive while start runs again; the second call returns null with no
// message and no modal, so it ends before the splash.
TEST_F(Startup, ASecondCopyEndsAtOnceWithoutAMessage)
{
    queueStart();
    auto first = start();
    ASSERT_NE(first, nullptr);
    recorder_.clear();
    EXPECT_EQ(start(), nullptr);
    EXPECT_TRUE(recorder_.messages().empty());
    EXPECT_TRUE(recorder_.modals().empty());
}

// A separate fixture class lets all the endings run inside one test that resets the fixture for
// each case.
class Endings : public TillShop {};

// One early ending: a step that breaks the shop and the single message that is expected to follow.
struct Ending {
    const char *what;
    // Runs after the fixture is reset and before the start.
    std::function<void(Endings &)> spoil;
    const char *text; // the message, or its beginning when it ends in "…"
    const char *title;
    ui::Icon icon;
    const char *cashier = nullptr; // logs in as this cashier (password "42") when the ending comes after the login
};

TEST_F(Endings, EachEndsWithItsOwnMessage)
{
    // Turns a SQL literal into a spoil that runs it on the station; only the pointer is captured,
    // and string literals outlive the cases.
    auto onStationSql = [](const char *sql) { return [sql](Endings &s) { s.onStation(QString::fromUtf8(sql)); }; };
    const std::vector<Ending> cases = {
        {"site not defined", onStationSql("delete from 网络站点 where 编码 = '01'"),
         "当前网络站点未定义，请定义好后重新运行！", "【定义网络站点】", ui::Icon::Information},
        {"site disabled", onStationSql("update 网络站点 set 启用 = 0"),
         "当前网络站点【收银机01】未启用，请重新启用后运行！", "【定义网络站点】", ui::Icon::Information},
        {"parameter row missing", onStationSql("delete from 系统参数信息 where 参数编码 = 'JSKQQX'"),
         "未知错误！\r\n\r\n错误信息：[3021][系统参数信息中没有参数【JSKQQX】]", "【LumoraTillora】", ui::Icon::Warning},
        {"ROUND out of range", onStationSql("update 系统参数信息 set 参数内容 = '3' where 参数编码 = 'ROUND'"),
         "系统参数【ROUND】（金额舍入方式）为【3】，只能是1或2！\r\n\r\n请修改系统参数后重新运行！", "【LumoraTillora】",
         ui::Icon::Warning},
        {"no printer row", onStationSql("delete from 打印机设置"), "未知错误！\r\n\r\n错误信息：[3021]…", "【LumoraTillora】",
         ui::Icon::Warning},
        {"online without the till's date",
         [](Endings &s) { s.onServer(QStringLiteral("delete from 收银日期信息 where 编码 = '01'")); },
         "当前销售点未进行Setvane，请重新定义！", "【LumoraTillora】", ui::Icon::Warning, "2001"},
        {"offline without the right to set the date", [](Endings &s) { s.goOffline(); },
         "磁盘或网络错误！\r\n\r\n你没有调整日期权限，按任一键退出！", "【LumoraTillora】", ui::Icon::Warning, "2001"},
    };
    // SetUp runs again for each case so a spoiled shop does not carry over; cashier 2001 is added
    // with password 42 for the cases that log in.
    for (const Ending &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        addCashier(QStringLiteral("2001"), QStringLiteral("王丽"), QStringLiteral("42"), false);
        c.spoil(*this);
        // Clearing drops anything SetUp or the spoil recorded, so the one message counted comes
        // from the start.
        recorder_.clear();
        // Only cases that end after the login queue a start with that cashier's code and password;
        // the rest start without it and end before any window.
        if (c.cashier)
            queueStart(QString::fromLatin1(c.cashier), QStringLiteral("42"));
        EXPECT_EQ(start(), nullptr);
        // On failure, every recorded text is joined with '|' so extra messages show.
        ASSERT_EQ(recorder_.messages().size(), 1u) << recorder_.messageTexts().join(QLatin1Char('|')).toStdString();
        const QString expected = QString::fromUtf8(c.text);
        // A text ending in … is compared as a prefix with the … chopped off, as in the printer
        // case whose detail follows the code.
        if (expected.endsWith(QStringLiteral("…")))
            EXPECT_TRUE(recorder_.lastMessage().startsWith(expected.chopped(1))) << recorder_.lastMessage().toStdString();
        else
            EXPECT_EQ(recorder_.lastMessage(), expected);
        EXPECT_EQ(recorder_.messages()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(recorder_.messages()[0].icon, c.icon);
        // Failures before the login end before any window.
        EXPECT_EQ(recorder_.modals().size(), c.cashier ? 2u : 0u);
    }
}

} // namespace
