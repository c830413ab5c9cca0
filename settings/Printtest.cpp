/*
 * Builds the printer settings dialog from a parallel/serial choice, a paper-width choice, a copies
 * list and a serial panel that is enabled only while serial is chosen. Saving writes the choices
 * into the station's 打印机设置 row, and adds the serial columns only when serial is chosen. The test
 * button opens a printer::Port on the chosen device, writes a receipt built from the choices on
 * screen, and reports either success or the printer's error in a message box.
 */
#include "settings/Printtest.h"

#include "platform/printer/Printer.h"
#include "platform/ui/Ui.h"
#include "settings/SerialPanel.h"
#include "settings/Station.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace setvane {
namespace {

// The test receipt: what it says of the choices, between rules as wide as the till's receipts on
// that paper, then blank lines that feed it out of the printer.
QStringList testReceipt(const QString &kind, int paper)
{
    // The rule's width follows the paper: 75 gives 38 dashes, and any other width (57 here) gives
    // 32.
    const QString rule(paper == 75 ? 38 : 32, QLatin1Char('-'));
    QStringList lines{QStringLiteral("欢迎使用TrevanPOS收款系统"),
                      rule,
                      QStringLiteral("这是一个打印测试!"),
                      QStringLiteral("您正在使用的打印机设置为:"),
                      kind + QStringLiteral("%1mm纸张").arg(paper),
                      rule,
                      QStringLiteral("再次谢谢您的使用!")};
    // Each of the six trailing lines is a single space rather than an empty string.
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral(" ");
    return lines;
}

} // namespace

Printtest::Printtest(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Printtest"));
    dialogLook(this, QStringLiteral("打印机设置"));

    // Never the stored row: the dialog always opens with these choices.
    const OptionPair type = optionPair(this, QStringLiteral("打印机类型"), QStringLiteral("optPtype"),
                                       QStringLiteral("并口打印机"), QStringLiteral("串口打印机"));
    // Only the second button of the type pair (serial) and the first of the paper pair (75mm) are
    // kept. serialChosen and paper read their checked state.
    optSerial_ = type.second;
    const OptionPair paper = optionPair(this, QStringLiteral("打印纸宽度"), QStringLiteral("optPaper"),
                                        QStringLiteral("75mm打印纸"), QStringLiteral("57mm打印纸"));
    optPaper75_ = paper.first;
    auto *fraPrn = new QGroupBox(QStringLiteral("收银票据打印"), this);
    cboPrn_ = named<QComboBox>(QStringLiteral("cboPrn"), fraPrn);
    // There are ten entries, 0 份 to 9 份, so each entry's copy count is its single leading digit.
    // Index 1 makes one copy the default.
    for (int k = 0; k <= 9; ++k)
        cboPrn_->addItem(QStringLiteral("%1 份").arg(k));
    cboPrn_->setCurrentIndex(1);
    (new QVBoxLayout(fraPrn))->addWidget(cboPrn_);
    // The panel starts disabled, because SerialPanel disables itself. The toggled connection below
    // enables it exactly while the serial option is checked.
    panel_ = new SerialPanel(SerialPanel::Caption::Shown, this);

    auto *cmdPrint = named<QPushButton>(QStringLiteral("cmdPrint"), QStringLiteral("打印测试(&P)"), this);
    auto *cmdSave = named<QPushButton>(QStringLiteral("cmdSave"), QStringLiteral("保存(&S)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);

    auto *left = new QVBoxLayout;
    left->addWidget(type.frame);
    left->addWidget(paper.frame);
    left->addWidget(fraPrn);
    left->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addWidget(panel_, 0, 1);
    grid->addLayout(buttonRow({cmdPrint, cmdSave, cmdExit}), 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(optSerial_, &QRadioButton::toggled, panel_, &QWidget::setEnabled);
    connect(cmdPrint, &QPushButton::clicked, this, &Printtest::printTest);
    connect(cmdSave, &QPushButton::clicked, this, &Printtest::save);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool Printtest::serialChosen() const { return optSerial_->isChecked(); }

int Printtest::paper() const { return optPaper75_->isChecked() ? 75 : 57; }

void Printtest::save()
{
    // 0 份 is offered: the till then prints no receipt at all.
    const int copies = cboPrn_->currentText().left(1).toInt();
    // A parallel printer takes no line settings: the serial columns keep what they hold.
    if (!serialChosen()) {
        // For a parallel printer the port is stored as the text prn, and only paper and copies go
        // with it.
        writeStationRow(this, QStringLiteral("打印机设置"),
                        {{QStringLiteral("端口"), QStringLiteral("prn")}, {QStringLiteral("打印纸"), paper()},
                         {QStringLiteral("打印份数"), copies}});
        return;
    }
    // For a serial printer the row gets the port name (for example COM2), the joined line settings
    // and the leading digit of the handshaking entry.
    writeStationRow(this, QStringLiteral("打印机设置"),
                    {{QStringLiteral("端口"), panel_->portText()},
                     {QStringLiteral("初始参数"), panel_->settingsText()},
                     {QStringLiteral("数据流量"), panel_->handshakingDigit()},
                     {QStringLiteral("打印纸"), paper()},
                     {QStringLiteral("打印份数"), copies}});
}

void Printtest::printTest()
{
    const bool serial = serialChosen();
    // This is the same device name that save would store: prn, or the panel's port.
    const QString device = serial ? panel_->portText() : QStringLiteral("prn");
    try {
        // A serial printer's line takes the settings on screen as the port opens.
        printer::Port port;
        // A parallel port is opened with empty settings and handshaking strings.
        port.open(device, serial ? panel_->settingsText() : QString(), serial ? panel_->handshakingDigit() : QString());
        for (const QString &line : testReceipt(serial ? QStringLiteral("串口,") : QStringLiteral("并口,"), paper()))
            port.writeLine(line);
        port.close();
    } catch (const printer::Error &e) {
        ui::message(this, QStringLiteral("打印机输出错误，请检查打印机是否连接正常！\r\n\r\n错误信息") + errorDetail(e),
                    QStringLiteral("打印测试"), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    ui::message(this, QStringLiteral("打印结束！"), QStringLiteral("打印测试"), ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace setvane
