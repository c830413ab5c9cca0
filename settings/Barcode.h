// 条码器设置: how the till's barcode reader is connected (keyboard wedge or serial port), written
// into the station's 条码设备 row, with a test area that shows what a serial reader sends.
#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QSerialPort;
class QTimer;

namespace setvane {

class SerialPanel;

class Barcode : public QDialog {
    Q_OBJECT
public:
    explicit Barcode(QWidget *parent = nullptr);
    ~Barcode() override;

    void done(int result) override;

private:
    bool serialChosen() const;
    void save();
    void test();
    // Appends what the reader has sent since the last look.
    void poll();
    void closePort();

    QRadioButton *optSerial_;
    SerialPanel *panel_;
    QCheckBox *chkKeyReturn_;
    QPlainTextEdit *txtBarcode_;
    QSerialPort *port_;
    QTimer *timer_;
    QByteArray heldCr_;
};

} // namespace setvane
