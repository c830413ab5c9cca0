// 远程数据接收: the head office answers a branch's call and takes its day, replacing that shop-day.
#pragma once

#include "platform/db/Database.h"
#include "platform/serial/LineEvents.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QSerialPort;

namespace storeops::modem {
class Receiver;
}

class Remotjs : public QDialog {
    Q_OBJECT
public:
    explicit Remotjs(QWidget *parent = nullptr);
    ~Remotjs() override;

private:
    void testAndListen();
    void onComm();
    void onPortError();
    void onLineEvent(serial::LineEvent event);

    db::Database mis_;
    QString branch_;
    QLineEdit *status_;
    QSerialPort *comm1_;
    serial::LineWatcher *line_;
    std::unique_ptr<storeops::modem::Receiver> receiver_;
    bool listening_ = false;
};
