// 远程数据发送: the branch's closed day sent over the modem line to the head office, line by line,
// each acknowledged.
#pragma once

#include "management/storeops/batch/ModemTransfer.h"
#include "platform/serial/LineEvents.h"
#include "platform/db/Database.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSerialPort;

namespace storeops::modem {
class Sender;
}

class Remotfs : public QDialog {
    Q_OBJECT
public:
    explicit Remotfs(QWidget *parent = nullptr);
    ~Remotfs() override;

    // Esc and 退出 close the window, but not while a day is being sent (hang up first).
    void reject() override;

private:
    enum Button { Test = 0, Dial = 1, Send = 2, HangUp = 3, Exit = 4 };

    void test();
    void dial();
    void send();
    void hangUp();
    void dateLeft();
    void onPortError();
    void onLineEvent(serial::LineEvent event);
    void showButtons(std::initializer_list<Button> shown);
    void closePort();

    db::Database mis_;
    QString branch_;
    storeops::modem::PortSettings port_;
    QLineEdit *txtDate_;
    QLineEdit *txtTel_;
    QRadioButton *optT_;
    QRadioButton *optP_;
    QLineEdit *status_;
    QSerialPort *comm1_;
    serial::LineWatcher *line_;
    storeops::modem::Sender *sender_;
    QPushButton *cmdRemot_[5];
};
