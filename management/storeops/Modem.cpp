/*
 * Lets the operator choose the modem's port, speed, parity, data bits, stop bits and handshaking,
 * test them on the window's own QSerialPort with openPort and answersAt, and only then save them.
 * The save button stays hidden until a test passes and hides again after any failed test. save
 * writes the choices into three rows of the system parameters table in the main database. The
 * group box title shows the settings last tried.
 */
#include "management/storeops/Modem.h"

#include "management/records/MainDatabase.h"
#include "management/forms/Checks.h"
#include "management/forms/Widgets.h"
#include "management/storeops/batch/ModemPort.h"
#include "platform/serial/Serial.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSerialPort>
#include <QVBoxLayout>

using forms::named;
using namespace storeops::modem;

namespace {

const QString TestTitle = QStringLiteral("MODEM测试");

// Builds a named combo box with the entries and selects the start text; a start text not among the
// entries leaves the box's own selection.
QComboBox *list(const QString &name, const QStringList &entries, const QString &start)
{
    auto *box = named<QComboBox>(name);
    box->addItems(entries);
    box->setCurrentText(start);
    return box;
}

} // namespace

Modem::Modem(QWidget *parent)
    : QDialog(parent), fraPort_(named<QGroupBox>(QStringLiteral("fraPort"))),
      cmdSave_(named<QPushButton>(QStringLiteral("cmdSave"), QStringLiteral("保存(&S)"))), comCk_(new QSerialPort(this))
{
    setObjectName(QStringLiteral("Modem"));
    setWindowTitle(QStringLiteral("Modem管理"));
    comCk_->setObjectName(QStringLiteral("comCk"));
    QStringList ports;
    // Only COM1 to COM6 are listed, each ending in a single digit, which test and save rely on
    // when they keep only the last character.
    for (int i = 1; i <= 6; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    cboCk_ = list(QStringLiteral("cboCk"), ports, QStringLiteral("COM1"));
    cboPtl_ = list(QStringLiteral("cboPtl"),
                   {QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
                    QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("28800"),
                    QStringLiteral("38400"), QStringLiteral("56000"), QStringLiteral("128000"), QStringLiteral("256000")},
                   QStringLiteral("9600"));
    cboXy_ = list(QStringLiteral("cboXy"), serial::parityEntries(), QStringLiteral("无"));
    cboSjw_ = list(QStringLiteral("cboSjw"), {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                   QStringLiteral("8"));
    cboTzw_ = list(QStringLiteral("cboTzw"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, QStringLiteral("1"));
    // Handshaking entries begin with their code digit, as "2 - RTS/CTS" does; only that first
    // character is passed to the port and stored.
    cboLl_ = list(QStringLiteral("cboLl"), serial::handshakingEntries(), QStringLiteral("2 - RTS/CTS"));

    auto *form = new QFormLayout(fraPort_);
    form->addRow(QStringLiteral("串口"), cboCk_);
    form->addRow(QStringLiteral("波特率"), cboPtl_);
    form->addRow(QStringLiteral("奇偶校验"), cboXy_);
    form->addRow(QStringLiteral("数据位"), cboSjw_);
    form->addRow(QStringLiteral("停止位"), cboTzw_);
    form->addRow(QStringLiteral("通讯协议"), cboLl_);
    fraPort_->setTitle(QStringLiteral("串口：未打开 Set：未知 协议：未知"));

    auto *cmdTest = named<QPushButton>(QStringLiteral("cmdTest"), QStringLiteral("Modem测试(&T)"));
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"));
    for (QPushButton *b : {cmdTest, cmdSave_, cmdExit})
        b->setAutoDefault(false);
    // Saving is offered only after a successful test.
    cmdSave_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraPort_);
    layout->addLayout(forms::buttonRow({cmdTest, cmdSave_, cmdExit}));

    connect(cmdTest, &QPushButton::clicked, this, &Modem::test);
    connect(cmdSave_, &QPushButton::clicked, this, &Modem::save);
    connect(cmdExit, &QPushButton::clicked, this, &Modem::reject);
}

Modem::~Modem()
{
    // The port is closed here only if a test left it open.
    if (comCk_->isOpen())
        comCk_->close();
}

QString Modem::settingsText() const
{
    return serial::settingsText(cboPtl_->currentText(), cboXy_->currentText(), cboSjw_->currentText(), cboTzw_->currentText());
}

void Modem::test()
{
    PortSettings port;
    // For "COM3" the last character gives port 3, and for "2 - RTS/CTS" the handshaking becomes
    // "2".
    port.port = cboCk_->currentText().right(1).toInt();
    port.settings = settingsText();
    port.handshaking = cboLl_->currentText().left(1);
    fraPort_->setTitle(QStringLiteral("串口：%1 Set：%2 协议：%3").arg(cboCk_->currentText(), port.settings, cboLl_->currentText()));
    // A refusal to open ends the test with the save button hidden. Missing and busy ports get
    // their own words; any other refusal shows its number and message.
    if (const std::optional<PortRefusal> refusal = openPort(*comCk_, port)) {
        cmdSave_->hide();
        switch (refusal->kind) {
        case PortRefusal::Kind::Missing:
            ui::message(this, QStringLiteral("错误：为 Modem 指定的端口不存在，不能保存！"), TestTitle, ui::Buttons::Ok, ui::Icon::Information);
            break;
        case PortRefusal::Kind::InUse:
            ui::message(this, QStringLiteral("错误：为 Modem 指定的端口正在使用，不能保存！"), TestTitle, ui::Buttons::Ok, ui::Icon::Information);
            break;
        case PortRefusal::Kind::Other:
            ui::message(this, QStringLiteral("错误[%1][%2]，不能保存！").arg(refusal->number).arg(refusal->message), QStringLiteral("Lumora管理系统"));
            break;
        }
        return;
    }
    // The test waits for the modem without handling the window's events, as its operator expects.
    if (answersAt(*comCk_, waits().settingsTest, WhileWaiting::Block)) {
        ui::message(this, QStringLiteral("Modem测试成功！\r\n\r\n请注意保存！！！"), TestTitle, ui::Buttons::Ok, ui::Icon::Information);
        cmdSave_->show();
    } else {
        ui::message(this, QStringLiteral("Modem未准备好，不能保存！"), TestTitle, ui::Buttons::Ok, ui::Icon::Information);
        cmdSave_->hide();
    }
}

void Modem::save()
{
    try {
        db::Database mis = openMis();
        // The port is stored as its digit, the line settings as settingsText builds them, and the
        // handshaking as its code digit, each keyed by parameter code.
        const std::pair<const char *, QString> values[] = {{"COM", cboCk_->currentText().right(1)},
                                                           {"COMCSCS", settingsText()},
                                                           {"COMTXXY", cboLl_->currentText().left(1)}};
        // Each update only changes a row already holding that code; no row is added.
        for (const auto &[code, value] : values)
            mis.execute(QStringLiteral("update 系统参数信息 set 参数内容=? where 参数编码=?"), {value, QString::fromLatin1(code)});
    } catch (const db::Error &e) {
        forms::showError(this, e, QStringLiteral("MODEM管理"));
        return;
    }
    ui::message(this, QStringLiteral("Modem设置保存成功！"), QStringLiteral("MODEM管理"), ui::Buttons::Ok, ui::Icon::Information);
}
