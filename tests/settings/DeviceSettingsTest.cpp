// The device dialogs: what a technician chooses, the single row each writes, and the till's own
// start-up reading those rows and the site row back.
#include "cashier/model/BarcodeDevice.h"
#include "cashier/model/PriceScale.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "settings/Barcode.h"
#include "settings/Dzjjc.h"
#include "settings/Printtest.h"
#include "settings/Wlzd.h"
#include "tests/settings/SetvaneShop.h"
#include "tests/support/ScopedEnv.h"

#include <QFileInfo>
#include <QGroupBox>

#include <functional>

using namespace setvane;

namespace {

using DeviceSettings = SetvaneShop;

using Steps = std::function<void(QDialog *)>;
using Row = QMap<QString, QString>;

// One table-driven case holds the dialog factory, the clicks and choices run on that dialog, and
// the table whose single row is read afterwards. Only the columns listed in expected are checked,
// each against its text.
struct DeviceCase {
    const char *name;
    std::function<std::unique_ptr<QDialog>()> open;
    Steps steps; // the choices, ending with one or more saves
    const char *table;
    Row expected;
};

// Clicks the dialog's save button. Cases with nothing to choose pass this alone as their steps.
void save(QDialog *d) { TillShop::click(d, "cmdSave"); }

// What the rows held before each case, so that a column a save leaves alone shows.
void storeOldValues(const TillShop &shop)
{
    // The old serial values (COM4, 1200,O,7,2, flow 3) differ from the panel defaults (9600,N,8,1,
    // flow 2). That lets a case tell a column its save left alone from one it wrote.
    shop.onStation(QStringLiteral("update 条码设备 set 端口 = 'COM4', 初始参数 = '1200,O,7,2', 数据流量 = '3', 回车换行 = False"));
    shop.onStation(QStringLiteral("update 电子计价称 set 启用 = 'N', 串口 = '4', 初始参数 = '1200,O,7,2', 数据流量 = '3'"));
    shop.onStation(QStringLiteral("update 打印机设置 set 端口 = 'COM4', 初始参数 = '1200,O,7,2', 数据流量 = '3', 打印纸 = 57, 打印份数 = 3"));
}

// Builds the expected reader row keyed by column name. Values are the text stationRow returns, so
// the CR LF column reads "True" or "False".
Row barcodeRow(const char *port, const char *settings, const char *flow, const char *crlf)
{
    return {{QStringLiteral("端口"), QString::fromUtf8(port)}, {QStringLiteral("初始参数"), QString::fromUtf8(settings)},
            {QStringLiteral("数据流量"), QString::fromUtf8(flow)}, {QStringLiteral("回车换行"), QString::fromUtf8(crlf)}};
}

// In the scale row, 启用 is "Y" or "N" and 串口 holds only the port's digit, for example "2" for COM2.
Row scaleRow(const char *on, const char *port, const char *settings, const char *flow)
{
    return {{QStringLiteral("启用"), QString::fromUtf8(on)}, {QStringLiteral("串口"), QString::fromUtf8(port)},
            {QStringLiteral("初始参数"), QString::fromUtf8(settings)}, {QStringLiteral("数据流量"), QString::fromUtf8(flow)}};
}

// In the printer row, 打印纸 is the paper width in millimetres (75 or 57) and 打印份数 the copies; both
// are compared as text.
Row printerRow(const char *port, const char *settings, const char *flow, const char *paper, const char *copies)
{
    return {{QStringLiteral("端口"), QString::fromUtf8(port)}, {QStringLiteral("初始参数"), QString::fromUtf8(settings)},
            {QStringLiteral("数据流量"), QString::fromUtf8(flow)}, {QStringLiteral("打印纸"), QString::fromUtf8(paper)},
            {QStringLiteral("打印份数"), QString::fromUtf8(copies)}};
}

// Returns a factory rather than a dialog, so each case's dialog is built and shown only when the
// loop reaches it, after the old values are stored.
template <class Dialog>
std::function<std::unique_ptr<QDialog>()> opens()
{
    return [] {
        auto d = std::make_unique<Dialog>();
        d->show();
        // The upcast to unique_ptr<QDialog> lets factories for the three dialog types share the
        // one DeviceCase field.
        return std::unique_ptr<QDialog>(std::move(d));
    };
}

} // namespace

TEST_F(DeviceSettings, EachDialogWritesItsSingleRow)
{
    // Option 1 of optType picks a serial reader; option 0, as a later case shows, is the keyboard.
    const auto serial = [](QDialog *d) { click(d, "optType(1)"); };
    // The first case writes 端口 = KEYB on a keyboard save and leaves the other three columns at
    // their old values from storeOldValues.
    const std::vector<DeviceCase> cases = {
        {"reader: keyboard changes only the port", opens<Barcode>(), save, "条码设备",
         barcodeRow("KEYB", "1200,O,7,2", "3", "False")},
        {"reader: serial with the panel untouched", opens<Barcode>(),
         [&](QDialog *d) {
             // Choosing serial and saving writes the panel's defaults: COM1, 9600,N,8,1, flow 2
             // and CR LF on.
             serial(d);
             save(d);
         },
         "条码设备", barcodeRow("COM1", "9600,N,8,1", "2", "True")},
        {"reader: every list chosen, no CR LF", opens<Barcode>(),
         [&](QDialog *d) {
             serial(d);
             choose(d, "cboCk", QStringLiteral("COM3"));
             // 初始参数 joins baud, parity letter, data bits and stop bits: 19200, 偶校验 as E, 7 and 2
             // give 19200,E,7,2. Only the flow list's leading digit is stored, and clicking
             // chkKeyReturn clears CR LF, which starts set.
             choose(d, "cboPtl", QStringLiteral("19200"));
             choose(d, "cboXy", QStringLiteral("偶校验"));
             choose(d, "cboSjw", QStringLiteral("7"));
             choose(d, "cboTzw", QStringLiteral("2"));
             choose(d, "cboLl", QStringLiteral("0 - None"));
             click(d, "chkKeyReturn");
             save(d);
         },
         "条码设备", barcodeRow("COM3", "19200,E,7,2", "0", "False")},
        {"reader: keyboard after serial keeps the serial columns", opens<Barcode>(),
         [&](QDialog *d) {
             serial(d);
             choose(d, "cboXy", QStringLiteral("奇校验"));
             save(d);
             // Back on keyboard, the second save replaces only the port, so the odd parity from
             // the first save survives as 9600,O,8,1.
             click(d, "optType(0)");
             save(d);
         },
         "条码设备", barcodeRow("KEYB", "9600,O,8,1", "2", "True")},
        {"scale: in use with the panel untouched", opens<Dzjjc>(),
         [](QDialog *d) {
             // Ticking chkDzc puts the scale in use; its panel defaults match the reader's, with
             // port digit 1.
             click(d, "chkDzc");
             save(d);
         },
         "电子计价称", scaleRow("Y", "1", "9600,N,8,1", "2")},
        {"scale: parity is always N, the port a digit", opens<Dzjjc>(),
         [](QDialog *d) {
             click(d, "chkDzc");
             choose(d, "cboCk", QStringLiteral("COM2"));
             // The parity choice is ignored and 初始参数 still reads N, while the port digit and the
             // flow digit are taken.
             choose(d, "cboXy", QStringLiteral("偶校验"));
             choose(d, "cboLl", QStringLiteral("1 - XOnXoff"));
             save(d);
         },
         "电子计价称", scaleRow("Y", "2", "9600,N,8,1", "1")},
        {"scale: not in use writes only 启用", opens<Dzjjc>(), save, "电子计价称", scaleRow("N", "4", "1200,O,7,2", "3")},
        {"printer: every choice at its initial value", opens<Printtest>(), save, "打印机设置",
         printerRow("prn", "1200,O,7,2", "3", "75", "1")},
        {"printer: 57 mm and 0 份", opens<Printtest>(),
         [](QDialog *d) {
             // optPaper(1) is 57 mm, and the copies list allows 0, written as "0".
             click(d, "optPaper(1)");
             choose(d, "cboPrn", QStringLiteral("0 份"));
             save(d);
         },
         "打印机设置", printerRow("prn", "1200,O,7,2", "3", "57", "0")},
        {"printer: serial with the panel untouched", opens<Printtest>(),
         [](QDialog *d) {
             // optPtype(1) picks a serial printer, whose save writes the serial defaults and COM1
             // in place of prn.
             click(d, "optPtype(1)");
             save(d);
         },
         "打印机设置", printerRow("COM1", "9600,N,8,1", "2", "75", "1")},
        {"printer: parallel after serial keeps the serial columns", opens<Printtest>(),
         [](QDialog *d) {
             click(d, "optPtype(1)");
             choose(d, "cboCk", QStringLiteral("COM2"));
             choose(d, "cboXy", QStringLiteral("奇校验"));
             choose(d, "cboPrn", QStringLiteral("9 份"));
             save(d);
             // Back on parallel, the port returns to prn, while the serial settings and the 9
             // copies from the first save stay.
             click(d, "optPtype(0)");
             save(d);
         },
         "打印机设置", printerRow("prn", "9600,O,8,1", "2", "75", "9")},
    };
    for (const DeviceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases' saves changed the rows, and every expected row assumes the old values, so
        // they are reset before each case.
        storeOldValues(*this);
        // Clearing the recorder limits the message checks below to this case's saves.
        recorder_.clear();
        std::unique_ptr<QDialog> dialog = c.open();
        c.steps(dialog.get());
        const Row row = stationRow(QString::fromUtf8(c.table));
        // Only the listed columns are compared. For a column the row lacks, row.value gives an
        // empty string, which fails against any expected text.
        for (auto [column, value] : c.expected.asKeyValueRange())
            EXPECT_EQ(row.value(column), value) << column.toStdString();
        // At least one message must come. Cases with two saves produce two, and each must be the
        // success text under the Setvane title.
        ASSERT_FALSE(recorder_.messages().empty());
        for (const ui::Message &m : recorder_.messages()) {
            EXPECT_EQ(m.text, QStringLiteral("数据写入成功！"));
            EXPECT_EQ(m.title, QStringLiteral("Setvane"));
        }
    }
}

TEST_F(DeviceSettings, TheSerialPanelIsUsableOnlyWhileASerialDeviceIsChosen)
{
    auto barcode = show<Barcode>();
    auto *panel = barcode->findChild<QGroupBox *>(QStringLiteral("fraSerial"));
    EXPECT_EQ(panel->title(), QStringLiteral("串口设置"));
    // The panel starts disabled because a keyboard reader is the initial choice, and it follows
    // optType both ways.
    EXPECT_FALSE(panel->isEnabled());
    click(barcode.get(), "optType(1)");
    EXPECT_TRUE(panel->isEnabled());
    click(barcode.get(), "optType(0)");
    EXPECT_FALSE(panel->isEnabled());

    auto scale = show<Dzjjc>();
    panel = scale->findChild<QGroupBox *>(QStringLiteral("fraSerial"));
    // Unlike the reader's panel, the scale's has no title, and the in-use box enables it rather
    // than a type option.
    EXPECT_TRUE(panel->title().isEmpty());
    EXPECT_FALSE(panel->isEnabled());
    click(scale.get(), "chkDzc");
    EXPECT_TRUE(panel->isEnabled());
    click(scale.get(), "chkDzc");
    EXPECT_FALSE(panel->isEnabled());

    auto printer = show<Printtest>();
    panel = printer->findChild<QGroupBox *>(QStringLiteral("fraSerial"));
    EXPECT_FALSE(panel->isEnabled());
    click(printer.get(), "optPtype(1)");
    EXPECT_TRUE(panel->isEnabled());
}

TEST_F(DeviceSettings, TheTillStartsWithWhatSetvaneWrote)
{
    // The server's data folder is a share: "\\shop1\data" lies under the share root.
    const QString shareRoot = QFileInfo(QFileInfo(data()).absolutePath()).absolutePath();
    // If data() is …/shop1/data, the parent folder's name, shop1, is the server and shareRoot is
    // the folder above it. The share path \\shop1\data then lies under SHOP_SHARE_ROOT.
    const QString server = QFileInfo(QFileInfo(data()).absolutePath()).fileName();
    testing_support::ScopedEnv shares("SHOP_SHARE_ROOT", shareRoot);
    // Emptying the site fields first means the values read at start-up can only come from Wlzd's
    // save.
    onStation(QStringLiteral("update Serial set 网络站点 = '', 数据路径 = '', 仓库编码 = ''"));

    auto wlzd = show<Wlzd>();
    type(wlzd.get(), "txtName", server);
    type(wlzd.get(), "txtPath", QStringLiteral("data"));
    type(wlzd.get(), "txtPosId", QStringLiteral("01"));
    type(wlzd.get(), "txtCk", QStringLiteral("03"));
    click(wlzd.get(), "cmdOk");
    auto reader = show<Barcode>();
    click(reader.get(), "optType(1)");
    choose(reader.get(), "cboCk", QStringLiteral("COM2"));
    choose(reader.get(), "cboXy", QStringLiteral("偶校验"));
    save(reader.get());
    auto scale = show<Dzjjc>();
    click(scale.get(), "chkDzc");
    choose(scale.get(), "cboCk", QStringLiteral("COM3"));
    choose(scale.get(), "cboPtl", QStringLiteral("4800"));
    save(scale.get());
    auto printer = show<Printtest>();
    click(printer.get(), "optPtype(1)");
    choose(printer.get(), "cboCk", QStringLiteral("COM4"));
    click(printer.get(), "optPaper(1)");
    choose(printer.get(), "cboPrn", QStringLiteral("2 份"));
    save(printer.get());
    // The four saves are the site row and the three devices.
    ASSERT_EQ(recorder_.messageTexts(), QStringList(4, QStringLiteral("数据写入成功！")));

    queueStart();
    auto session = start();
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(till::TillSite.Code, QStringLiteral("01"));
    EXPECT_EQ(till::TillSettings.DataPath, QStringLiteral("\\\\") + server + QStringLiteral("\\data"));
    EXPECT_EQ(till::TillSettings.CurrentDataPath, till::TillSettings.DataPath) << "online through the share";
    EXPECT_EQ(till::TillSettings.BusinessDate, QString::fromLatin1(BusinessDay));
    EXPECT_EQ(till::TillSettings.WarehouseCode, QStringLiteral("03"));
    EXPECT_EQ(till::BarcodeDevice.Port, QStringLiteral("COM2"));
    // COM2 with even parity and the rest of the panel at defaults gives 9600,E,8,1, and the
    // untouched CR LF box leaves StripCrLf set.
    EXPECT_EQ(till::BarcodeDevice.Settings, QStringLiteral("9600,E,8,1"));
    EXPECT_EQ(till::BarcodeDevice.Handshaking, QStringLiteral("2"));
    EXPECT_TRUE(till::BarcodeDevice.StripCrLf);
    EXPECT_TRUE(till::PriceScale.Enabled);
    // The scale's port comes back as the integer 3, from the digit its dialog stored for COM3.
    EXPECT_EQ(till::PriceScale.Port, 3);
    EXPECT_EQ(till::PriceScale.Settings, QStringLiteral("4800,N,8,1"));
    EXPECT_EQ(till::ReceiptPrinter.Port, QStringLiteral("COM4"));
    // Only the port was chosen on the printer, so its settings are the panel defaults.
    EXPECT_EQ(till::ReceiptPrinter.Settings, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(till::ReceiptPrinter.Paper, 57);
    EXPECT_EQ(till::ReceiptPrinter.Copies, 2);
}
