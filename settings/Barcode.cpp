/*
 * Builds the barcode reader settings dialog: a choice of keyboard or serial reader, a shared
 * serial settings panel, a test box and three buttons. save writes the choice into the station's
 * barcode row. test opens the serial port with the panel's values and starts a timer whose poll
 * appends the received bytes, decoded as GBK, to the box. closePort stops the timer and closes the
 * port; it runs before each test, whenever the dialog finishes and when it is destroyed.
 */
#include "settings/Barcode.h"

#include "platform/serial/Serial.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Ui.h"
#include "settings/SerialPanel.h"
#include "settings/Station.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QTimer>
#include <QVBoxLayout>

namespace setvane {

// The till polls its reader every 500 ms; the test shows the codes at the same pace.
constexpr int PollMs = 500;

Barcode::Barcode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Barcode"));
    dialogLook(this, QStringLiteral("条码器设置"));

    const OptionPair type = optionPair(this, QStringLiteral("设备类型"), QStringLiteral("optType"),
                                       QStringLiteral("键盘接口"), QStringLiteral("串行接口"));
    // Only the serial option is kept; serialChosen reads it, and the keyboard choice is its
    // unchecked state.
    optSerial_ = type.second;
    chkKeyReturn_ = named<QCheckBox>(QStringLiteral("chkKeyReturn"), QStringLiteral("加回车换行"), this);
    chkKeyReturn_->setChecked(true);
    auto *left = new QVBoxLayout;
    left->addWidget(type.frame);
    left->addWidget(chkKeyReturn_);
    left->addStretch();

    panel_ = new SerialPanel(SerialPanel::Caption::Shown, this);

    auto *fraTest = named<QGroupBox>(QStringLiteral("fraTest"), QStringLiteral("测试区域"), this);
    txtBarcode_ = named<QPlainTextEdit>(QStringLiteral("txtBarcode"), fraTest);
    txtBarcode_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBarcode_->setMinimumHeight(120);
    (new QVBoxLayout(fraTest))->addWidget(txtBarcode_);

    auto *cmdTest = named<QPushButton>(QStringLiteral("cmdTest"), QStringLiteral("条码测试(&T)"), this);
    auto *cmdSave = named<QPushButton>(QStringLiteral("cmdSave"), QStringLiteral("保存(&S)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    auto *grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addWidget(panel_, 0, 1);
    grid->addWidget(fraTest, 1, 0, 1, 2);
    grid->addLayout(buttonRow({cmdTest, cmdSave, cmdExit}), 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    port_ = named<QSerialPort>(QStringLiteral("MSComm1"), this);
    timer_ = named<QTimer>(QStringLiteral("Timer1"), this);
    timer_->setInterval(PollMs);

    // The serial panel is enabled when the serial option becomes checked and disabled when it is
    // cleared.
    connect(optSerial_, &QRadioButton::toggled, panel_, &QWidget::setEnabled);
    connect(timer_, &QTimer::timeout, this, &Barcode::poll);
    connect(cmdTest, &QPushButton::clicked, this, &Barcode::test);
    connect(cmdSave, &QPushButton::clicked, this, &Barcode::save);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

Barcode::~Barcode() { closePort(); }

void Barcode::done(int result)
{
    // done runs on accept and on reject alike, so polling stops whenever the dialog closes, not
    // only when it is destroyed.
    closePort();
    QDialog::done(result);
}

bool Barcode::serialChosen() const { return optSerial_->isChecked(); }

void Barcode::save()
{
    // A keyboard reader needs no port: the serial columns keep what they hold.
    if (!serialChosen()) {
        // Only the port column is written, as KEYB; the line-end checkbox is saved only for a
        // serial reader.
        writeStationRow(this, QStringLiteral("条码设备"), {{QStringLiteral("端口"), QStringLiteral("KEYB")}});
        return;
    }
    writeStationRow(this, QStringLiteral("条码设备"),
                    {{QStringLiteral("端口"), panel_->portText()},
                     {QStringLiteral("初始参数"), panel_->settingsText()},
                     {QStringLiteral("数据流量"), panel_->handshakingDigit()},
                     {QStringLiteral("回车换行"), chkKeyReturn_->isChecked()}});
}

void Barcode::test()
{
    // Any earlier test is stopped first, so pressing Test again reopens the port with the panel's
    // current values.
    closePort();
    if (serialChosen()) {
        try {
            // The timer starts only once openPort has returned. When it throws, the message names
            // the port and gives the error detail, and no polling runs.
            serial::openPort(*port_, panel_->portDigit().toInt(), panel_->settingsText(), panel_->handshakingDigit());
            timer_->start();
        } catch (const serial::Error &e) {
            ui::message(this, QStringLiteral("串口%1不能打开，请检查串口设置！\r\n\r\n错误信息").arg(panel_->portText()) + errorDetail(e),
                        programTitle(), ui::Buttons::Ok, ui::Icon::Warning);
        }
    }
    // A keyboard reader types its codes into the box.
    txtBarcode_->setFocus();
}

void Barcode::poll()
{
    const QByteArray fresh = port_->readAll();
    // Example: a look that reads 123 followed by CR shows 123 and holds the CR; if the next read
    // brings LF then 456, the two join to CR LF 456 and 456 appears on a new line.
    QByteArray received = heldCr_ + fresh;
    heldCr_.clear();
    // A CR at the end may be the first half of a CR LF whose LF comes with the next look; a look
    // that brings nothing new lets it end the line.
    if (!fresh.isEmpty() && received.endsWith('\r')) {
        received.chop(1);
        heldCr_ = "\r";
    }
    if (received.isEmpty())
        return;
    // The reader's line end ends a line of the box.
    QString codes = text::fromGbk(received);
    // CR LF is replaced before a lone CR, so each line end gives one newline rather than two.
    codes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    codes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Inserts at the end wherever the caret is, then leaves the caret after the new text so the
    // box keeps following the input.
    QTextCursor end = txtBarcode_->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(codes);
    txtBarcode_->setTextCursor(end);
}

void Barcode::closePort()
{
    timer_->stop();
    // A CR held back during one test is dropped, so it cannot show up in the next.
    heldCr_.clear();
    if (port_->isOpen())
        port_->close();
}

} // namespace setvane
