/*
 * Runs the back office's start-up as one linear sequence, and each step can end it by returning
 * nullptr after a message. First a running-copy lock is taken. Then come the screen check and the
 * fixed AppInfo values, the site and barcode settings from Config, and the shop, parameters and
 * site from Mis. Finally the modal splash window runs, the main frame opens and the modal login
 * runs. Database failures in the later steps are thrown as db::Error and all land in one catch,
 * which maps Jet error numbers to messages through reportFailure. The global records filled here
 * are read by the windows that follow.
 */
#include "management/core/Startup.h"

#include "management/core/Login.h"
#include "management/core/MDIFrm.h"
#include "management/core/Parameters.h"
#include "management/core/Splash.h"
#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "platform/db/Error.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UnexpectedError.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>


namespace {

namespace startup {
const QString Title = QStringLiteral("【Lumora管理系统】");
} // namespace startup

// Every start-up message is an information box with no parent window.
void inform(const QString &text, const QString &title)
{
    ui::message(nullptr, text, title, ui::Buttons::Ok, ui::Icon::Information);
}

// Start-up's one handler for every failure after the first checks.
void reportFailure(int number, const QString &description)
{
    // Bad path and bad file name are both shown as a network fault, under the title 警告：. For
    // example, an unreachable data folder thrown by readShop with BadPath ends up here. A number
    // with none of these meanings gets the general unexpected-error text.
    if (number == db::jet::BadPath || number == db::jet::BadFileName)
        inform(QStringLiteral("网络连接错误！\r\n\r\n不能登录系统！"), QStringLiteral("警告："));
    else if (number == db::jet::UnrecognizedFormat)
        inform(QStringLiteral("数据库格式错误，请用备份数据库进行替换！"), startup::Title);
    else
        inform(ui::unexpectedErrorText(number, description), startup::Title);
}

// Reads the content of one row of the 系统参数信息 table, selected by its code. The code is bound as a
// parameter, not pasted into the SQL.
QString parameter(db::Database &mis, const QString &code)
{
    db::Recordset rs = mis.openRecordset(QStringLiteral("select * from 系统参数信息 where 参数编码 = ?"), {code});
    return rs.value(QStringLiteral("参数内容")).toString();
}

void readConfig(const QString &programFolder)
{
    // Reads the first row of each of Config's 网络站点 and 条码设备 tables. The site code read here is
    // what readShop later looks up in Mis.
    db::Database config = db::Database::open(programFolder + QStringLiteral("/Config"));
    db::Recordset site = config.openRecordset(QStringLiteral("网络站点"));
    SiteInfo.Code = site.value(QStringLiteral("网络站点")).toString();
    AppInfo.DataPath = site.value(QStringLiteral("数据路径")).toString();
    db::Recordset reader = config.openRecordset(QStringLiteral("条码设备"));
    // The port name is upper-cased; the other reader settings are kept as stored.
    BarcodeDevice.Port = reader.value(QStringLiteral("端口")).toString().toUpper();
    BarcodeDevice.Settings = reader.value(QStringLiteral("初始参数")).toString();
    BarcodeDevice.Handshaking = reader.value(QStringLiteral("数据流量")).toString();
    BarcodeDevice.StripCrLf = reader.value(QStringLiteral("回车换行")).toBool();
}

// Reads the shop from Mis and checks the site. False when the program is to end (message shown).
bool readShop()
{
    // A data folder on a server that is switched off must not freeze the program.
    if (!db::folderReachable(db::resolvePath(AppInfo.DataPath), 5000))
        throw db::Error(db::jet::BadPath, QStringLiteral("数据路径不可用：") + AppInfo.DataPath);
    // What commits over two files cut off by a stop left in the data folder.
    db::removeStaleSuperJournals(db::resolvePath(AppInfo.DataPath));
    // The Serial table gives the shop name and support text that the splash window and status bar
    // show. The recordset is closed before the parameter queries run.
    db::Database mis = openMis();
    db::Recordset serial = mis.openRecordset(QStringLiteral("Serial"));
    AppInfo.UserName = serial.value(QStringLiteral("用户名称")).toString();
    AppInfo.SupportText = serial.value(QStringLiteral("技术支持")).toString();
    serial.close();

    // The business date names backup files and dates every row the program writes: a stored
    // value that is no date is refused rather than carried into file names.
    const QString storedDate = parameter(mis, QStringLiteral("XTDATE"));
    // Only a value that parameters::businessDate accepts becomes AppInfo.BusinessDate. Anything
    // else ends start-up with the stored text quoted in the message.
    const std::optional<QString> businessDate = parameters::businessDate(storedDate);
    if (!businessDate) {
        inform(QStringLiteral("系统参数[XTDATE]的营业日期[") + storedDate
                   + QStringLiteral("]无效，请改正后重新运行！\r\n\r\n日期格式[yyyy-mm-dd]"),
               startup::Title);
        return false;
    }
    AppInfo.BusinessDate = *businessDate;
    // The remaining parameters are normalised by the parameters helpers without being refused. The
    // branch code and scale prefix are upper-cased.
    AppInfo.GoodsCodeLength =
        parameters::goodsCodeLength(parameter(mis, QStringLiteral("SPXXBMCD")), parameters::StoredLength);
    AppInfo.GoodsCodeRule = parameters::goodsCodeRule(parameter(mis, QStringLiteral("SPXXBMGZ")));
    AppInfo.BranchCode = parameters::upperCode(parameter(mis, QStringLiteral("FDBM")));
    AppInfo.ScaleBarcodePrefix = parameters::upperCode(parameter(mis, QStringLiteral("TMCID")));

    // The site must both exist in Mis and be enabled. Each of the two refusals has its own message
    // and ends start-up.
    db::Recordset site = mis.openRecordset(QStringLiteral("select * from 网络站点 where 编码 = ?"), {SiteInfo.Code});
    if (site.eof()) {
        inform(QStringLiteral("当前站点未定义，请定义好后重新运行！"), startup::Title);
        return false;
    }
    if (!site.value(QStringLiteral("启用")).toBool()) {
        inform(QStringLiteral("当前站点未启用，请开启后运行！"), startup::Title);
        return false;
    }
    SiteInfo.Name = site.value(QStringLiteral("站点名称")).toString();
    return true;
}

} // namespace

LumoraSession::~LumoraSession() = default;

std::unique_ptr<LumoraSession> startLumora(const StartupOptions &options)
{
    // The session owns the running-copy object, so it lives as long as the returned session.
    // Returning nullptr destroys it along with the session.
    auto session = std::make_unique<LumoraSession>();
    session->runningCopy = std::make_unique<shell::SingleInstance>(QStringLiteral("lumora"), options.lockFolder);
    if (!session->runningCopy->acquire()) {
        inform(QStringLiteral("Lumora管理系统正在运行！"), startup::Title);
        return nullptr;
    }

    // A screen size given in the options replaces the primary screen's size.
    const QSize screen = options.screenSize ? *options.screenSize : QGuiApplication::primaryScreen()->size();
    if (screen.width() < 800 && screen.height() < 600)
        ui::message(nullptr, QStringLiteral("请使用800*600的分辨率"), QStringLiteral("Lumora管理系统"));

    // LoggedIn is cleared here. A session is therefore returned only if something during the modal
    // login sets it.
    AppInfo.FixedText = QStringLiteral("欢迎使用");
    AppInfo.Version = QStringLiteral("Ver 2003.5");
    AppInfo.ProgramFolder = options.programFolder;
    AppInfo.LoggedIn = false;

    // Everything from reading Config to the end of the login can throw. A std::exception is
    // reported with number 0 and its text.
    try {
        readConfig(options.programFolder);
        if (!readShop())
            return nullptr;
        {
            // The splash window is scoped so it is destroyed before the main frame is created.
            Splash splash(options.programFolder);
            ui::runModal(&splash);
        }
        // The main frame is owned by the session and shown maximised before the login. This is why
        // the login can be given it as parent.
        session->frame = std::make_unique<MDIFrm>(options.forms);
        session->frame->showMaximized();
        session->frame->setPanelText(2, AppInfo.BusinessDate);
        session->frame->setPanelText(8, QStringLiteral("技术支持：") + AppInfo.SupportText);
        {
            Login login(session->frame.get());
            ui::runModal(&login);
        }
    } catch (const db::Error &e) {
        reportFailure(e.number(), e.message());
        return nullptr;
    } catch (const std::exception &e) {
        reportFailure(0, QString::fromLocal8Bit(e.what()));
        return nullptr;
    }
    // A login that was closed without logging in ends the program like any other failure.
    if (!AppInfo.LoggedIn)
        return nullptr;
    return session;
}
