/*
 * Builds a group of six labelled drop-down lists, laid out in a two-column grid, for a serial
 * line's port, speed, parity, data bits, stop bits and handshaking, and disables the group until
 * its owner enables it. The getters read the lists' current text: the port as shown or its last
 * digit, the line settings joined by serial::settingsText (or with parity forced to none), and the
 * handshaking entry's leading digit.
 */
#include "settings/SerialPanel.h"

#include "platform/serial/Serial.h"
#include "settings/Station.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace setvane {
namespace {

// On a non-editable list, setCurrentText selects the item with that text. An initial value that is
// not among the items leaves the first added item selected.
QComboBox *dropDownList(QWidget *parent, const char *name, const QStringList &items, const QString &initial)
{
    auto *list = named<QComboBox>(QString::fromLatin1(name), parent);
    list->addItems(items);
    list->setCurrentText(initial);
    return list;
}

} // namespace

SerialPanel::SerialPanel(Caption caption, QWidget *parent)
    : QGroupBox(caption == Caption::Shown ? QStringLiteral("串口设置") : QString(), parent)
{
    setObjectName(QStringLiteral("fraSerial"));
    cboCk_ = dropDownList(this, "cboCk", {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")},
                          QStringLiteral("COM1"));
    cboPtl_ = dropDownList(this, "cboPtl",
                           {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                            QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                            QStringLiteral("115200"), QStringLiteral("230400")},
                           QStringLiteral("9600"));
    // Only the first three parity entries are offered, and the default 无 is selected only if it is
    // among them.
    cboXy_ = dropDownList(this, "cboXy", serial::parityEntries().mid(0, 3), QStringLiteral("无"));
    cboSjw_ = dropDownList(this, "cboSjw", {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                           QStringLiteral("8"));
    cboTzw_ = dropDownList(this, "cboTzw", {QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("1"));
    // The default handshaking entry begins with its digit 2, and that digit is what
    // handshakingDigit returns.
    cboLl_ = dropDownList(this, "cboLl", serial::handshakingEntries(), QStringLiteral("2 - RTS/CTS"));

    auto *grid = new QGridLayout(this);
    const std::pair<const char *, QComboBox *> rows[] = {{"串口", cboCk_},     {"波特率", cboPtl_}, {"奇偶校验", cboXy_},
                                                         {"数据位", cboSjw_}, {"停止位", cboTzw_}, {"流量控制", cboLl_}};
    int row = 0;
    for (const auto &[label, list] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        grid->addWidget(list, row, 1);
        ++row;
    }
    // The panel stays disabled until its owner enables it, as Printtest does while serial is
    // chosen.
    setEnabled(false);
}

QString SerialPanel::portText() const { return cboCk_->currentText(); }

// This is the last character of the port name, so COM3 gives 3.
QString SerialPanel::portDigit() const { return portText().right(1); }

QString SerialPanel::settingsText() const
{
    return serial::settingsText(cboPtl_->currentText(), cboXy_->currentText(), cboSjw_->currentText(), cboTzw_->currentText());
}

QString SerialPanel::settingsTextWithoutParity() const
{
    // The settings are the same as settingsText but with parity forced to 无, whatever the parity
    // list shows.
    return serial::settingsText(cboPtl_->currentText(), QStringLiteral("无"), cboSjw_->currentText(), cboTzw_->currentText());
}

QString SerialPanel::handshakingDigit() const { return cboLl_->currentText().left(1); }

} // namespace setvane
