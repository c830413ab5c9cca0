// The serial-port panel of the device dialogs: port, baud rate, parity, data bits, stop bits and
// handshaking as drop-down lists, read as the settings texts the till opens its ports with.
#pragma once

#include <QGroupBox>

class QComboBox;

namespace setvane {

class SerialPanel : public QGroupBox {
    Q_OBJECT
public:
    // A panel with the caption "串口设置", or without one; it starts disabled with the initial choices
    // COM1, 9600, 无, 8, 1 and "2 - RTS/CTS".
    enum class Caption { Shown, None };
    explicit SerialPanel(Caption caption, QWidget *parent = nullptr);

    // "COM1" ... "COM4".
    QString portText() const;
    // The port's number as one character, "1" ... "4".
    QString portDigit() const;
    // "<baud>,<parity letter>,<data bits>,<stop bits>", the parity letter N, E or O of the chosen entry.
    QString settingsText() const;
    // The same with parity N whatever the list shows: a scale always talks without parity.
    QString settingsTextWithoutParity() const;
    // "0" ... "3": the first character of the handshaking item.
    QString handshakingDigit() const;

private:
    QComboBox *cboCk_;
    QComboBox *cboPtl_;
    QComboBox *cboXy_;
    QComboBox *cboSjw_;
    QComboBox *cboTzw_;
    QComboBox *cboLl_;
};

} // namespace setvane
