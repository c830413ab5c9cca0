// 远程数据发送: the branch's closed day sent over the modem line to the head office, line by line,
// each acknowledged.
#pragma once

#include "management/storeops/batch/ModemTransfer.h"
#include "platform/serial/LineEvents.h"
#include "platform/db/Database.h"

#include <QDialog>

class QEventLoop;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSerialPort;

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
    // The port's events: the modem's words and the receiver's acknowledgements.
    void onComm();
    void onPortError();
    void onLineEvent(serial::LineEvent event);
    // Reads the port until `text` has come or the wait is over, handling the window's events.
    bool waitForReply(const QByteArray &text, int ms);
    // Waits for the "OK" of the line just sent: true when it came; false on "ERROR", a dropped line,
    // a hang-up or when the wait is over.
    bool waitForOk();
    bool sendBusinessDay(const storeops::modem::DayLines &day);
    void stopWaiting();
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
    QPushButton *cmdRemot_[5];
    storeops::modem::LineSplitter lines_;
    bool testing_ = false; // the test reads the port itself (receive threshold 0)
    bool acknowledged_ = false;
    bool refused_ = false;
    bool dropped_ = false;
    bool sending_ = false;
    QEventLoop *waiting_ = nullptr;
};
