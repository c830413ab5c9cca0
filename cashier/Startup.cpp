/*
 * Start-up sequence of the till. The running-copy lock is taken first. The station is then read
 * into the global records in a fixed order: devices, parameters, serial and texts, then the site
 * check. readSerialAndTexts uses the paper width read by readDevices, and checkSite uses the site
 * code read by readSerialAndTexts. After that come the splash, the login, the business date and
 * the main menu. A fatal problem shows its message and throws Ended, which startTillora turns into
 * nullptr; any other exception is reported there. TillSession keeps the lock and the menu, and on
 * destruction puts back the network listener it replaced.
 */
#include "cashier/Startup.h"

#include "cashier/model/BarcodeDevice.h"
#include "cashier/Datesz.h"
#include "cashier/model/DayClosing.h"
#include "cashier/Login.h"
#include "cashier/Mainmenu.h"
#include "cashier/model/PriceScale.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/Splash.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/shell/Shell.h"
#include "platform/text/Number.h"
#include "platform/ui/Ui.h"
#include "shared/TextWidth.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <tuple>

namespace till {
namespace {

// Start-up ends here; the message has been shown.
struct Ended {};

// Never returns. The Ended exception unwinds to startTillora, so callers need no code after the
// call.
void endWith(const QString &text, const QString &title, ui::Icon icon)
{
    ui::message(nullptr, text, title, ui::Buttons::Ok, icon);
    throw Ended{};
}

class Parameters {
public:
    explicit Parameters(db::Database &station) : station_(station) {}

    // A missing parameter row throws db::Error, which startTillora's catch-all reports as an
    // unknown error with its detail.
    QString text(const char *code)
    {
        const QString name = QString::fromLatin1(code);
        db::Recordset rs =
            station_.openRecordset(QStringLiteral("select * from 系统参数信息 where 参数编码 = ?"), {name});
        if (rs.eof())
            throw db::Error(db::jet::NoCurrentRecord, QStringLiteral("系统参数信息中没有参数【%1】").arg(name));
        return rs.value(QStringLiteral("参数内容")).toString();
    }
    QString upper(const char *code) { return text(code).toUpper(); }
    QString trimmed(const char *code) { return text(code).trimmed(); }
    // Only "Y" counts, in either case: "y" gives true, "Yes" gives false.
    bool flag(const char *code) { return upper(code) == QStringLiteral("Y"); }
    db::Currency number(const char *code) { return numberOf(text(code)); }
    short whole(const char *code) { return shortOf(text(code)); }

private:
    db::Database &station_;
};

// The first row of a one-row settings table.
db::Recordset firstRow(db::Database &station, const QString &table)
{
    // Only the first row is used. An empty table is fatal through the error thrown here.
    db::Recordset rs = station.openRecordset(table);
    if (rs.eof())
        throw db::Error(db::jet::NoCurrentRecord, QStringLiteral("表【%1】中没有设置").arg(table));
    return rs;
}

// 端口 upper-cased, 初始参数 and 数据流量 of a device row.
std::tuple<QString, QString, QString> portOf(const db::Recordset &row)
{
    return {row.value(QStringLiteral("端口")).toString().toUpper(), row.value(QStringLiteral("初始参数")).toString(),
            row.value(QStringLiteral("数据流量")).toString()};
}

void readDevices(db::Database &station)
{
    db::Recordset scale = firstRow(station, QStringLiteral("电子计价称"));
    // Reset first so that a disabled scale leaves all fields at their defaults.
    PriceScale = {};
    // Compared exactly here, so unlike Parameters::flag a lower-case "y" does not enable the
    // scale.
    if (scale.value(QStringLiteral("启用")).toString() == QStringLiteral("Y")) {
        PriceScale.Enabled = true;
        PriceScale.Port = shortOf(scale.value(QStringLiteral("串口")).toString());
        PriceScale.Settings = scale.value(QStringLiteral("初始参数")).toString();
        PriceScale.Handshaking = scale.value(QStringLiteral("数据流量")).toString();
    }
    db::Recordset printer = firstRow(station, QStringLiteral("打印机设置"));
    std::tie(ReceiptPrinter.Port, ReceiptPrinter.Settings, ReceiptPrinter.Handshaking) = portOf(printer);
    ReceiptPrinter.Paper = shortOf(printer.value(QStringLiteral("打印纸")).toString());
    ReceiptPrinter.Copies = shortOf(printer.value(QStringLiteral("打印份数")).toString());
    db::Recordset reader = firstRow(station, QStringLiteral("条码设备"));
    std::tie(BarcodeDevice.Port, BarcodeDevice.Settings, BarcodeDevice.Handshaking) = portOf(reader);
    BarcodeDevice.StripCrLf = reader.value(QStringLiteral("回车换行")).toBool();
}

void readParameters(db::Database &station)
{
    Parameters p(station);
    TillSettingsRecord &s = TillSettings;
    s.PointsMinimum = p.number("YQKTOMIX");
    s.PointsCardEnabled = p.upper("QYYQK");
    s.BackupBills = p.upper("BFDRXSXX");
    const QString round = p.text("ROUND");
    // Rounding can move a value into or out of the accepted set. "1.5" rounds to 2 and is
    // accepted; "2.6" rounds to 3 and ends start-up.
    s.RoundingMode = shortOf(round);
    // Any other mode would price every line at 0.
    if (s.RoundingMode != 1 && s.RoundingMode != 2)
        endWith(QStringLiteral("系统参数【ROUND】（金额舍入方式）为【%1】，只能是1或2！\r\n\r\n请修改系统参数后重新运行！").arg(round),
                programTitle(), ui::Icon::Warning);
    s.GoodsCodeLength = p.whole("SPXXBMCD");
    s.ScaleValueDigits = p.whole("TMCBMCD");
    s.MemberUnitDiscount = p.upper("HYDWYH");
    s.MaxLineQuantity = p.number("DPXSZDSL");
    s.ManualCardNumber = p.flag("RGSRYQKH");
    s.ScaleBarcodes = p.upper("TMCQY");
    // Cleared so that when scale barcodes are off, the prefix and rule stay empty.
    s.ScaleBarcodePrefix.clear();
    s.ScaleBarcodeRule.clear();
    if (s.ScaleBarcodes == QStringLiteral("Y")) {
        s.ScaleBarcodePrefix = p.upper("TMCID");
        s.ScaleBarcodeRule = p.upper("TMCBMGZ");
    }
    s.BranchCode = p.trimmed("FDBM");
    s.ReceiptPriceMode = p.trimmed("ZDDYDJ");
    s.ChangeToCard = p.flag("JSZLZCZK");
    s.DeliveryFeeBase = p.number("FWFJBFWF");
    s.DeliveryFeeMinimum = p.number("FWFZDFWF");
    s.PresettleWhenUnprinted = p.flag("WDYZDYJ");
    s.OpenDrawer = p.flag("JSKQQX");
}

void readSerialAndTexts(db::Database &station)
{
    db::Recordset serial = firstRow(station, QStringLiteral("Serial"));
    TillSettings.UserName = serial.value(QStringLiteral("用户名称")).toString().trimmed();
    TillSettings.SupportText = serial.value(QStringLiteral("技术支持")).toString();
    ReceiptTexts.FootNote = serial.value(QStringLiteral("脚注")).toString();
    TillSite.Code = serial.value(QStringLiteral("网络站点")).toString().trimmed();
    TillSettings.DataPath = serial.value(QStringLiteral("数据路径")).toString().trimmed();
    TillSettings.WarehouseCode = serial.value(QStringLiteral("仓库编码")).toString().trimmed();

    // Needs ReceiptPrinter.Paper from readDevices. Paper 75 centres the shop name in 38 columns;
    // any other paper uses 32.
    ReceiptTexts.ShopHeader = helpers::CenterText(TillSettings.UserName, ReceiptPrinter.Paper == 75 ? 38 : 32);
    // A missing row prints as an empty line, which is left out: the receipt still prints.
    db::Recordset texts = station.openRecordset(QStringLiteral("select * from 页眉页脚 order by 项目"));
    // An item with no row gives an empty string.
    auto textOf = [&](const QString &item) {
        return texts.findFirst(QStringLiteral("项目 = ?"), {item}) ? texts.value(QStringLiteral("说明")).toString()
                                                                     : QString();
    };
    QString *headers[] = {&ReceiptTexts.Header1, &ReceiptTexts.Header2, &ReceiptTexts.Header3, &ReceiptTexts.Header4,
                          &ReceiptTexts.Header5};
    QString *footers[] = {&ReceiptTexts.Footer1, &ReceiptTexts.Footer2, &ReceiptTexts.Footer3, &ReceiptTexts.Footer4,
                          &ReceiptTexts.Footer5};
    for (int i = 0; i < 5; ++i)
        *headers[i] = textOf(QStringLiteral("页眉%1").arg(i + 1));
    for (int i = 0; i < 5; ++i)
        *footers[i] = textOf(QStringLiteral("页脚%1").arg(i + 1));
    ReceiptTexts.MaxBillNumber = 9999;
}

void checkSite(db::Database &station)
{
    // Needs TillSite.Code from readSerialAndTexts.
    db::Recordset site = station.openRecordset(QStringLiteral("select * from 网络站点 where 编码 = ?"), {TillSite.Code});
    if (site.eof())
        endWith(QStringLiteral("当前网络站点未定义，请定义好后重新运行！"), QStringLiteral("【定义网络站点】"),
                ui::Icon::Information);
    TillSite.Name = site.value(QStringLiteral("站点名称")).toString();
    TillSite.Info = site.value(QStringLiteral("站点信息")).toString();
    if (!site.value(QStringLiteral("启用")).toBool())
        endWith(QStringLiteral("当前网络站点【") + TillSite.Name + QStringLiteral("】未启用，请重新启用后运行！"),
                QStringLiteral("【定义网络站点】"), ui::Icon::Information);
}

// Online the server says the date; offline the cashier confirms it, if allowed to.
void settleBusinessDate(Mainmenu *menu)
{
    // The business date comes from the server's Mis only when CurrentDataPath is on the server.
    // Offline, only an operator allowed to adjust the date can go on. If the Datesz window is not
    // accepted, start-up ends with no further message.
    testNetwork();
    db::Database mis = openMisIn(TillSettings.CurrentDataPath);
    if (!isServer(TillSettings.CurrentDataPath)) {
        mis.close();
        if (!TillOperator.MayAdjustDate)
            endWith(QStringLiteral("磁盘或网络错误！\r\n\r\n你没有调整日期权限，按任一键退出！"), programTitle(), ui::Icon::Warning);
        ui::message(nullptr, QStringLiteral("磁盘或网络错误！\r\n\r\n按任一键进入断网销售模式！"), programTitle(), ui::Buttons::Ok,
                    ui::Icon::Warning);
        Datesz datesz(menu);
        if (ui::runModal(&datesz) != QDialog::Accepted)
            throw Ended{};
        return;
    }
    // What commits over two files cut off elsewhere left in the server's folder.
    db::removeStaleSuperJournals(db::resolvePath(TillSettings.CurrentDataPath));
    db::Recordset date = mis.openRecordset(QStringLiteral("select * from 收银日期信息 where 编码 = ?"), {TillSite.Code});
    if (date.eof())
        endWith(QStringLiteral("当前销售点未进行Setvane，请重新定义！"), programTitle(), ui::Icon::Warning);
    // Replaces the local date that startTillora set before the login.
    TillSettings.BusinessDate = businessDateOf(date.value(QStringLiteral("记帐日期")).toString());
}

} // namespace

// Restores the earlier network listener before the menu member is destroyed, so the listener that
// refers to the menu is gone before the menu is.
TillSession::~TillSession()
{
    if (networkShownBefore)
        showNetworkWith(std::move(*networkShownBefore));
}

db::Currency numberOf(const QString &text) { return db::Currency::fromDouble(text::leadingNumber(text)); }

short shortOf(const QString &text)
{
    // Rounds to nearest using the current rounding mode, with halves to even by default: 2.5 gives
    // 2, 3.5 gives 4. It then clamps to the short range, so 40000 becomes 32767.
    const double value = std::nearbyint(text::leadingNumber(text));
    return short(std::clamp(value, -32768.0, 32767.0));
}

std::unique_ptr<TillSession> startTillora(const TillStartOptions &options)
{
    // The station's files are named relative to the program folder in the till's SQL ("in Mis").
    QDir::setCurrent(options.programFolder);
    auto session = std::make_unique<TillSession>();
    session->runningCopy = std::make_unique<shell::SingleInstance>(QStringLiteral("tillora"), options.lockFolder);
    // Another running copy holds the lock, so start-up ends without a message.
    if (!session->runningCopy->acquire())
        return nullptr;

    const QSize screen = options.screenSize ? *options.screenSize : QGuiApplication::primaryScreen()->size();
    // All settings are reset before start-up fills them.
    TillSettings = {};
    if (screen == QSize(800, 600)) {
        TillSettings.ScreenLayout = QStringLiteral("800*600");
    } else if (screen == QSize(640, 480)) {
        TillSettings.ScreenLayout = QStringLiteral("640*480");
    } else {
        // Any other screen size shows this message but start-up continues, leaving ScreenLayout
        // empty.
        ui::message(nullptr, QStringLiteral("请使用800*600或640*480的分辨率"), programName());
    }
    TillSettings.FixedText = QStringLiteral("欢迎使用");
    TillSettings.Version = QStringLiteral("Ver 2003.5");
    TillSettings.PrintEnabled = true;

    try {
        {
            // The inner scope closes the station before the splash is shown.
            db::Database station = openStation();
            readDevices(station);
            readParameters(station);
            readSerialAndTexts(station);
            checkSite(station);
        }
        {
            Splash splash;
            ui::runModal(&splash);
        }
        QCoreApplication::processEvents();
        // The local date is a placeholder until settleBusinessDate runs after the login.
        TillSettings.BusinessDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

        // The menu exists during the login, which writes the cashier's name into its status bar.
        session->menu = std::make_unique<Mainmenu>(options.forms);
        {
            Login login(session->menu.get(), Login::Occasion::StartUp);
            login.setTillContext(session->menu->context());
            ui::runModal(&login);
        }
        // When TillSettings.LoggedIn is still false after the login, start-up ends without a
        // message, and the lock is released together with the session.
        if (!TillSettings.LoggedIn)
            return nullptr;
        settleBusinessDate(session->menu.get());
        // Now that the date is known the login's row can carry it.
        WriteOperationLog(loginLogText(), tellerFor(nullptr));

        Mainmenu &menu = *session->menu;
        menu.show();
        menu.activateWindow();
        menu.setPanelText(8, QStringLiteral("技术支持：") + TillSettings.SupportText);
        menu.setPanelText(2, TillSettings.BusinessDate);
        menu.showNetwork(isServer(TillSettings.CurrentDataPath));
        // From here on the panel follows every test of the network: a till that lost the server
        // (or found it again) shows so as it starts working that way.
        session->networkShownBefore = showNetworkWith([&menu](bool online) { menu.showNetwork(online); });
    } catch (const Ended &) {
        return nullptr;
    } catch (...) {
        ui::message(nullptr, QStringLiteral("未知错误！\r\n\r\n错误信息：") + errorDetail(std::current_exception()),
                    programTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        return nullptr;
    }
    return session;
}

} // namespace till
